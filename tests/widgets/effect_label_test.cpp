/*
 * Checks that the effect label resizes itself to its text and font, and that its painting adds a
 * bright outline and a dark shadow set down and to the right. Both tests drive the label only
 * through setFont and setText. They then read back either its size or an image rendered on mid
 * grey by the shared render helpers.
 */
#include "platform/widgets/effect_label.h"

#include "tests/widgets/render_helpers.h"

#include <gtest/gtest.h>

namespace {

TEST(EffectLabel, SizesItselfToItsTextAndFont)
{
    EffectLabel label;
    QFont f = label.font();
    f.setPixelSize(20);
    f.setBold(true);
    label.setFont(f);
    label.setText(QStringLiteral("Versión: "));
    const QSize shortSize = label.size();
    label.setText(QStringLiteral("Versión: 10.0.1.552"));
    EXPECT_GT(label.width(), shortSize.width());
    EXPECT_EQ(label.height(), shortSize.height());
    // The label must be at least as wide as the font's advance for its whole text, so no glyph is
    // cut off at the right.
    EXPECT_GE(label.width(), QFontMetrics(f).horizontalAdvance(label.text()));

    const QSize before = label.size();
    f.setPixelSize(40);
    label.setFont(f);
    // Doubling the pixel size from 20 to 40 must grow both sides by more than half; the 3/2 bound
    // leaves room for rounding in the font metrics.
    EXPECT_GT(label.width(), before.width() * 3 / 2);
    EXPECT_GT(label.height(), before.height() * 3 / 2);
}

TEST(EffectLabel, WhiteOutlineAndDarkShadow)
{
    EffectLabel label;
    QFont f = label.font();
    f.setPixelSize(40);
    f.setBold(true);
    label.setFont(f);
    label.setText(QStringLiteral("Tarvex"));
    const QImage image = renderWidget(&label);  // on mid grey
    // Lightness above 245 counts as outline and below 60 as shadow or ink; the mid grey ground,
    // lightness 128, falls in neither band.
    const int white = countPixels(image, [](QColor c) { return c.lightness() > 245; }).count;
    const int dark = countPixels(image, [](QColor c) { return c.lightness() < 60; }).count;
    EXPECT_GT(white, 200);
    EXPECT_GT(dark, 200);
    // The shadow falls below and to the right of the text: more darkening there than above.
    const PixelCount shade = countPixels(image, [](QColor c) { return c.lightness() < 120 && c.lightness() > 60; });
    const PixelCount ink = countPixels(image, [](QColor c) { return c.lightness() < 60; });
    EXPECT_GT(shade.centre.y(), ink.centre.y());
    EXPECT_GT(shade.centre.x(), ink.centre.x());
}

}  // namespace
