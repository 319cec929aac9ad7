#pragma once

#include <QSpinBox>

// Spin box in which a typed integer beyond a limit counts as that limit (3 or 11 into 4..10
// give 4 and 10), and text that is not a number leaves the previous value. QSpinBox refuses
// the keystroke that leaves the range instead, so "70" in 24..64 would stay "7".
class LimitSpinBox : public QSpinBox {
    Q_OBJECT

public:
    explicit LimitSpinBox(QWidget* parent = nullptr);

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    int valueFromText(const QString& text) const override;

private:
    // The number in the text limited to the range; false when the text is no integer.
    bool limitedNumber(const QString& text, int* value) const;
};
