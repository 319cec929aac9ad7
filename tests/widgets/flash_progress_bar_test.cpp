/*
 * Checks the progress bar's value clamping, the width of its lime fill and its dark textured
 * ground, reading rendered images pixel by pixel. The value goes in through setValue and the
 * limits through setMinValue and setMaxValue. Whenever either side changes, the stored value is
 * expected to be pulled back into range.
 */
#include "platform/widgets/flash_progress_bar.h"

#include "tests/widgets/render_helpers.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

TEST(FlashProgressBar, ValueOutsideTheRangeIsTheNearestLimit)
{
    FlashProgressBar bar;
    EXPECT_EQ(bar.minValue(), 0);
    EXPECT_EQ(bar.maxValue(), 100);
    struct Case { int set, kept; };
    // INT_MAX and INT_MIN check that clamping holds at the extremes of int.
    for (const Case& c : {Case{0, 0}, Case{37, 37}, Case{100, 100}, Case{101, 100}, Case{-1, 0},
                          Case{INT_MAX, 100}, Case{INT_MIN, 0}}) {
        bar.setValue(c.set);
        EXPECT_EQ(bar.value(), c.kept) << c.set;
    }
    bar.setValue(80);
    // Lowering the maximum below the stored value drags the value down with it, here from 80 to
    // 50. Raising the minimum to 60 then pushes it back up.
    bar.setMaxValue(50);
    EXPECT_EQ(bar.value(), 50);
    bar.setMinValue(60);
    EXPECT_EQ(bar.value(), 60);
    EXPECT_GE(bar.maxValue(), bar.minValue());
}

bool isLime(QColor c) { return c.green() > 150 && c.red() < c.green() && c.blue() < 120; }

TEST(FlashProgressBar, LimeBarCoversItsShareOfTheWidth)
{
    FlashProgressBar bar;
    bar.resize(448, 26);
    for (int v : {0, 25, 62, 100, 250}) {
        bar.setValue(v);
        const QImage image = renderWidget(&bar);
        int limeColumns = 0;
        for (int x = 0; x < image.width(); ++x)
            if (isLime(image.pixelColor(x, image.height() / 2)))
                ++limeColumns;
        // Expected lime columns are the inner width, two pixels less than the widget, times the
        // clamped share. At width 448 and value 62 that is 446 × 0.62 ≈ 276.5, and within two
        // columns either way passes. A value of 250 is capped at 100 and fills all 446.
        const double expected = (bar.width() - 2) * qMin(v, 100) / 100.0;
        EXPECT_NEAR(limeColumns, expected, 2.0) << v;
    }
}

TEST(FlashProgressBar, GroundIsDarkGreyRandomTexture)
{
    FlashProgressBar bar;
    bar.resize(300, 20);
    bar.setValue(0);
    const QImage first = renderWidget(&bar);
    QSet<int> levels;
    // Two rows and columns at each edge are left out, so only the inner ground is sampled.
    for (int y = 2; y < first.height() - 2; ++y)
        for (int x = 2; x < first.width() - 2; ++x) {
            const QColor c = first.pixelColor(x, y);
            EXPECT_LT(c.lightness(), 100);
            EXPECT_LT(qAbs(c.red() - c.green()), 8);
            levels.insert(c.lightness());
        }
    EXPECT_GT(levels.size(), 10);  // textured, not flat
    // A second render must give an identical image, so the texture cannot be drawn from fresh
    // randomness at each paint.
    EXPECT_EQ(renderWidget(&bar), first);  // the same texture at every paint
}

}  // namespace
