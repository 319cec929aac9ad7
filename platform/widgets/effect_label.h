#pragma once

#include <QString>
#include <QWidget>

// Title text drawn with a white outline and a soft black shadow. The label sizes itself to
// its text whenever the text or the font changes.
class EffectLabel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)

public:
    explicit EffectLabel(QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int outlineWidth() const;
    int shadowOffset() const;

    QString text_;
};
