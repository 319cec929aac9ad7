#include "platform/widgets/lcd_line.h"

#include "platform/widgets/lcd_font.h"
#include "platform/widgets/widget_accessibility.h"

#include <QPainter>

#include <cstring>

namespace {

constexpr int kCellColumns = LcdLine::kGlyphColumns + 1;  // one dark column between characters
constexpr qreal kDotFill = 0.82;                          // share of the pitch a dot covers

const QColor kLit(0x00, 0x00, 0x00);
const QColor kUnlit(0xf1, 0xf1, 0xf1);

// A character without a glyph shows as a hollow box, so a gap in the font is visible.
constexpr unsigned char kMissing[LcdLine::kGlyphRows] = {0x1f, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1f};

// The plain character drawn for c.
QChar drawnAs(QChar c)
{
    if (c.unicode() < 0x80)
        return c;
    if (c.isDigit() && c.digitValue() >= 0)
        return QLatin1Char(static_cast<char>('0' + c.digitValue()));
    if (c.isSpace())
        return QLatin1Char(' ');
    if (c.unicode() == 0x066B)  // Arabic decimal separator
        return QLatin1Char(',');
    return c;
}

}  // namespace

LcdLine::LcdLine(QWidget* parent) : QWidget(parent)
{
    installWidgetAccessibility();
    setAutoFillBackground(false);
}

void LcdLine::setText(const QString& text)
{
    const QString cut = text.left(kMaxLength);
    if (cut == text_)
        return;
    text_ = cut;
    update();
    notifyAccessibleName(this);
}

bool LcdLine::hasGlyph(QChar c)
{
    return findLcdGlyph(drawnAs(c)) != nullptr;
}

bool LcdLine::glyphRows(QChar c, unsigned char rows[kGlyphRows])
{
    const LcdGlyph* glyph = findLcdGlyph(drawnAs(c));
    if (!glyph)
        return false;
    std::memcpy(rows, glyph->rows, kGlyphRows);
    return true;
}

QSize LcdLine::sizeHint() const
{
    return QSize(447, 40);
}

void LcdLine::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const int n = static_cast<int>(text_.size());
    if (n == 0)
        return;

    // One dot pitch of margin all round; the dots are as large as the height allows, and
    // smaller when a long text would not fit the width otherwise.
    const qreal byHeight = height() / qreal(kGlyphRows + 2);
    const qreal byWidth = width() / qreal(n * kCellColumns - 1 + 2);
    const qreal pitch = qMin(byHeight, byWidth);
    if (pitch <= 0)
        return;
    const qreal dot = pitch * kDotFill;
    const qreal top = (height() - kGlyphRows * pitch) / 2;
    const qreal left = pitch;

    p.setRenderHint(QPainter::Antialiasing, pitch >= 3);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < n; ++i) {
        unsigned char rows[kGlyphRows];
        if (!glyphRows(text_.at(i), rows))
            std::memcpy(rows, kMissing, kGlyphRows);
        const qreal x0 = left + i * kCellColumns * pitch;
        for (int r = 0; r < kGlyphRows; ++r) {
            for (int c = 0; c < kGlyphColumns; ++c) {
                const bool lit = rows[r] & (0x10 >> c);
                p.setBrush(lit ? kLit : kUnlit);
                p.drawRect(QRectF(x0 + c * pitch, top + r * pitch, dot, dot));
            }
        }
    }
}
