#include "platform/widgets/lcd_line.h"

#include "tests/widgets/render_helpers.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QSet>

namespace {

// Every character that the program writes into its read-outs: digit counts, the speed in
// kbit/s and Mbit/s with either decimal separator, letters of the units.
const QString kProgramCharacters = QStringLiteral(
    "0123456789 ()%.,"
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
    "abcdefghijklmnopqrstuvwxyz");

QByteArray glyphBits(QChar c)
{
    unsigned char rows[LcdLine::kGlyphRows] = {};
    if (!LcdLine::glyphRows(c, rows))
        return {};
    return QByteArray(reinterpret_cast<const char*>(rows), LcdLine::kGlyphRows);
}

TEST(LcdLine, EveryCharacterTheProgramWritesHasItsOwnGlyph)
{
    QSet<QByteArray> seen;
    for (QChar c : kProgramCharacters) {
        EXPECT_TRUE(LcdLine::hasGlyph(c)) << "no glyph for '" << QString(c).toStdString() << "'";
        const QByteArray bits = glyphBits(c);
        if (c != QLatin1Char(' ')) {
            EXPECT_NE(bits, QByteArray(LcdLine::kGlyphRows, '\0')) << QString(c).toStdString();
            // No two characters look alike ('0' and 'O', ',' and '.' included).
            EXPECT_FALSE(seen.contains(bits)) << "duplicate glyph for '" << QString(c).toStdString() << "'";
            seen.insert(bits);
        }
        for (char row : bits)
            EXPECT_EQ(static_cast<unsigned char>(row) & ~0x1fu, 0u) << "row wider than five dots";
    }
    EXPECT_FALSE(LcdLine::hasGlyph(QChar(0x263A)));
}

TEST(LcdLine, NumberFormsOfOtherLocalesUseThePlainGlyphs)
{
    // Arabic-Indic seven, the Arabic decimal separator, a no-break space.
    struct Case { char16_t c; char plain; };
    for (const Case& k : {Case{0x0667, '7'}, Case{0x066B, ','}, Case{0x00A0, ' '}, Case{0x202F, ' '}}) {
        EXPECT_TRUE(LcdLine::hasGlyph(QChar(k.c)));
        EXPECT_EQ(glyphBits(QChar(k.c)), glyphBits(QLatin1Char(k.plain))) << int(k.c);
    }
    // Whatever the user's locale writes for the speed read-out has glyphs.
    for (const char* name : {"es_ES", "en_US", "de_DE", "fr_FR", "ar_EG", "fa_IR", "hi_IN"}) {
        const QLocale locale{QString::fromLatin1(name)};
        QLocale noGroups = locale;
        noGroups.setNumberOptions(QLocale::OmitGroupSeparator);
        const QString text = QStringLiteral("123456Kbps (") + noGroups.toString(123.456, 'f', 2) + QStringLiteral(" Mbps)");
        for (QChar c : text)
            EXPECT_TRUE(LcdLine::hasGlyph(c)) << name << ": U+" << std::hex << int(c.unicode());
    }
}

TEST(LcdLine, KeepsAtMost255Characters)
{
    LcdLine line;
    line.setText(QString(300, QLatin1Char('7')));
    EXPECT_EQ(line.text().size(), LcdLine::kMaxLength);
    line.setText(QStringLiteral("123456Kbps (123,46 Mbps)"));
    EXPECT_EQ(line.text(), QStringLiteral("123456Kbps (123,46 Mbps)"));
    line.setText(QString(255, QLatin1Char('x')));
    EXPECT_EQ(line.text().size(), 255);
}

bool isBlackDot(QColor c) { return c.lightness() < 40; }

TEST(LcdLine, DrawsBlackDotsOnWhiteWithoutFrame)
{
    LcdLine line;
    line.resize(447, 40);
    line.setText(QStringLiteral("0 Kbps (0.00 Mbps)"));
    const QColor behind(255, 0, 255);
    const QImage image = renderWidget(&line, behind);
    const PixelCount black = countPixels(image, isBlackDot);
    EXPECT_GT(black.count, 200);
    // White ground all round: no frame, nothing of the grey behind shows.
    for (int x = 0; x < image.width(); ++x) {
        EXPECT_EQ(image.pixelColor(x, 0), QColor(Qt::white));
        EXPECT_EQ(image.pixelColor(x, image.height() - 1), QColor(Qt::white));
    }
    const PixelCount through = countPixels(image, [](QColor c) { return c.red() > c.green() + 30; });
    EXPECT_EQ(through.count, 0);
}

TEST(LcdLine, LitDotsFollowTheGlyphs)
{
    LcdLine line;
    line.resize(100, 45);
    auto dots = [&line](const QString& text) {
        line.setText(text);
        return countPixels(renderWidget(&line), isBlackDot);
    };
    const PixelCount eight = dots(QStringLiteral("8"));
    const PixelCount one = dots(QStringLiteral("1"));
    const PixelCount blank = dots(QStringLiteral(" "));
    EXPECT_EQ(blank.count, 0);
    EXPECT_GT(one.count, 0);
    // '8' lights 17 dots, '1' 10.
    EXPECT_NEAR(double(eight.count) / one.count, 17.0 / 10.0, 0.15);
    // '.' sits on the last two rows; ',' starts a row higher and bends to the left.
    const PixelCount point = dots(QStringLiteral("."));
    const PixelCount comma = dots(QStringLiteral(","));
    EXPECT_GT(point.centre.y(), line.height() / 2.0);
    EXPECT_LT(comma.centre.y(), point.centre.y());
}

TEST(LcdLine, LongTextShrinksToFitTheWidth)
{
    LcdLine line;
    line.resize(670 * 2 / 3, 40);
    line.setText(QStringLiteral("18446744073709551615Kbps (18446744073709551,62 Mbps)"));
    const QImage image = renderWidget(&line);
    // The closing parenthesis, the last character, is still drawn inside the widget.
    const PixelCount black = countPixels(image, isBlackDot);
    ASSERT_GT(black.count, 0);
    int rightmost = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (isBlackDot(image.pixelColor(x, y)))
                rightmost = qMax(rightmost, x);
    EXPECT_LT(rightmost, image.width() - 1);
    EXPECT_GT(rightmost, image.width() * 9 / 10);
}

}  // namespace
