#pragma once

#include <QImage>
#include <QWidget>

// Lime bar on a dark-grey, randomly textured ground. The stored value always lies within
// minValue()..maxValue(): a value outside is kept as the nearest limit.
class FlashProgressBar : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int minValue READ minValue WRITE setMinValue)
    Q_PROPERTY(int maxValue READ maxValue WRITE setMaxValue)
    Q_PROPERTY(int value READ value WRITE setValue)

public:
    explicit FlashProgressBar(QWidget* parent = nullptr);

    int minValue() const { return min_; }
    int maxValue() const { return max_; }
    int value() const { return value_; }
    void setMinValue(int min);
    void setMaxValue(int max);
    void setValue(int value);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyValue(int value);
    const QImage& ground(QSize pixelSize);

    int min_ = 0;
    int max_ = 100;
    int value_ = 0;
    QImage ground_;
};
