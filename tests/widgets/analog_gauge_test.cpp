/*
 * Tests AnalogGauge's stored position, its needle-angle mapping and its drawn face. The position
 * is kept exactly even outside 0..maximum. needleAngle maps that range linearly from 240 down to
 * -60 degrees and pins at both ends. The drawing tests render the widget through render_helpers,
 * then find the red needle or sample colours and compare them with the expected angle and palette.
 */
#include "platform/widgets/analog_gauge.h"

#include "tests/widgets/render_helpers.h"

#include <gtest/gtest.h>

#include <QtMath>

namespace {

TEST(AnalogGauge, KeepsAPositionOutsideItsScale)
{
    AnalogGauge gauge;
    EXPECT_EQ(gauge.maximum(), 1000);
    EXPECT_EQ(gauge.position(), 0);
    for (int p : {0, 999, 1000, 1001, 2000000, -5}) {
        gauge.setPosition(p);
        EXPECT_EQ(gauge.position(), p);
    }
    gauge.setMaximum(250);
    EXPECT_EQ(gauge.maximum(), 250);
}

TEST(AnalogGauge, NeedleSweeps300DegreesAndPinsAtTheEnds)
{
    AnalogGauge gauge;
    struct Case { int position; double angle; };
    // Each 1/1000 of the scale turns the needle 0.3 degrees: 100 gives 240 − 0.1 × 300 = 210.
    // Positions of 5000 and −40 pin to −60 and 240.
    for (const Case& c : {Case{0, 240}, Case{500, 90}, Case{1000, -60}, Case{100, 210},
                          Case{5000, -60}, Case{-40, 240}}) {
        gauge.setPosition(c.position);
        EXPECT_DOUBLE_EQ(gauge.needleAngle(), c.angle) << c.position;
    }
    // With a maximum of 0 there is no range to divide by, and the needle rests at its 240-degree
    // start.
    gauge.setMaximum(0);  // no scale: the needle rests at its start
    gauge.setPosition(10);
    EXPECT_DOUBLE_EQ(gauge.needleAngle(), 240);
}

// Direction from the dial's centre to the red needle, in degrees counter-clockwise from
// 3 o'clock.
double drawnNeedleAngle(AnalogGauge& gauge)
{
    const QImage image = renderWidget(&gauge);
    const PixelCount red = countPixels(image, isStrongRed);
    EXPECT_GT(red.count, 300);
    const QPointF d = red.centre - QPointF(gauge.width() / 2.0, gauge.height() / 2.0);
    // y is negated because image rows grow downward; atan2 then yields degrees counter-clockwise
    // from 3 o'clock, in −180..180.
    return qRadiansToDegrees(std::atan2(-d.y(), d.x()));
}

TEST(AnalogGauge, DrawnNeedleFollowsThePosition)
{
    AnalogGauge gauge;
    gauge.resize(395, 320);
    gauge.setRangeIndicator(false);  // its red band would mix with the needle
    gauge.setPosition(0);
    // 240 degrees falls outside atan2's range and appears as −120; each check allows 12 degrees
    // for the needle's width.
    EXPECT_NEAR(drawnNeedleAngle(gauge), -120, 12);  // lower left: 240 degrees
    gauge.setPosition(500);
    EXPECT_NEAR(drawnNeedleAngle(gauge), 90, 12);
    gauge.setPosition(1000);
    EXPECT_NEAR(drawnNeedleAngle(gauge), -60, 12);
    gauge.setPosition(2000000);
    EXPECT_NEAR(drawnNeedleAngle(gauge), -60, 12);
}

TEST(AnalogGauge, FaceIsDarkGreyWithGoldTicksAndTealNumbers)
{
    AnalogGauge gauge;
    gauge.resize(395, 320);
    const QImage image = renderWidget(&gauge, Qt::white);
    // Sampled 60 px below the centre, a spot on the face clear of the needle.
    const QColor face = image.pixelColor(gauge.width() / 2, gauge.height() / 2 + 60);
    EXPECT_LT(face.lightness(), 90);
    // Red and blue within 20 of each other means grey, not a tinted face.
    EXPECT_LT(qAbs(face.red() - face.blue()), 20);
    const PixelCount gold = countPixels(image, [](QColor c) {
        return c.red() > 170 && c.green() > 140 && c.blue() < 90 && c.red() > c.green();
    });
    const PixelCount teal = countPixels(image, [](QColor c) {
        return c.green() > 180 && c.blue() > 170 && c.red() < 170;
    });
    EXPECT_GT(gold.count, 200);
    EXPECT_GT(teal.count, 150);
}

}  // namespace
