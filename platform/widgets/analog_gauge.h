#pragma once

#include <QWidget>

// Needle on a dial. The scale runs from 0 to maximum() over a 300 degree sweep with ten
// numbered divisions. The position is stored exactly as set; only the drawing pins a value
// beyond the scale to its nearer end.
class AnalogGauge : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int position READ position WRITE setPosition)
    Q_PROPERTY(int maximum READ maximum WRITE setMaximum)
    Q_PROPERTY(bool rangeIndicator READ rangeIndicator WRITE setRangeIndicator)

public:
    static constexpr int kMainTicks = 10;      // numbered divisions of the scale
    static constexpr int kSubTicks = 5;        // marks between two main ticks
    static constexpr double kSweepDegrees = 300.0;

    explicit AnalogGauge(QWidget* parent = nullptr);

    int position() const { return position_; }
    void setPosition(int position);

    int maximum() const { return maximum_; }
    void setMaximum(int maximum);

    bool rangeIndicator() const { return rangeIndicator_; }
    void setRangeIndicator(bool shown);

    // Angle of the needle in degrees, counter-clockwise from 3 o'clock: 240 at 0,
    // -60 at the maximum; positions outside the scale give the nearer end.
    double needleAngle() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int position_ = 0;
    int maximum_ = 1000;
    bool rangeIndicator_ = true;
};
