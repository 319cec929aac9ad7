/*
 * Draws one line of text as a painter path: a blurred black copy offset down and right as the
 * shadow, a white stroke, then a fill in the palette's text colour. Outline width and shadow
 * offset come from the font's pixel size. sizeHint and paintEvent use the same margin, outline
 * plus twice the offset, on every side, so the path origin matches the reserved space. Text and
 * font changes call adjustSize, so the widget follows its sizeHint. The shadow is rendered into a
 * device-pixel image and softened by blurAlpha, which rewrites every pixel as black with a blurred
 * alpha.
 */
#include "platform/widgets/effect_label.h"

#include "platform/widgets/widget_accessibility.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <vector>

namespace {

// Three box-blur passes over the alpha channel come close to a Gaussian shadow.
void blurAlpha(QImage& image, int radius)
{
    // A radius below 1 leaves the image as it is.
    if (radius < 1)
        return;
    const int w = image.width(), h = image.height();
    // Writes overwrite the pixels still to be read, so each row or column is first copied into
    // this buffer, sized for the longer side.
    std::vector<int> line(static_cast<size_t>(qMax(w, h)));
    for (int pass = 0; pass < 3; ++pass) {
        for (int horizontal = 0; horizontal < 2; ++horizontal) {
            const int outer = horizontal ? h : w;
            const int inner = horizontal ? w : h;
            for (int o = 0; o < outer; ++o) {
                // Maps the position along the current line to a pixel. It reads 32 bits per pixel,
                // matching the ARGB32 premultiplied image paintEvent passes.
                auto at = [&](int i) -> QRgb& {
                    const int x = horizontal ? i : o, y = horizontal ? o : i;
                    return reinterpret_cast<QRgb*>(image.scanLine(y))[x];
                };
                for (int i = 0; i < inner; ++i)
                    line[static_cast<size_t>(i)] = qAlpha(at(i));
                int sum = 0;
                // A running sum over a window of 2 * radius + 1 samples, with samples outside the
                // image counted as zero, so the edges fade. With radius 1, the line [0, 90, 0]
                // becomes [30, 30, 30].
                for (int i = -radius; i <= radius; ++i)
                    sum += (i >= 0 && i < inner) ? line[static_cast<size_t>(i)] : 0;
                for (int i = 0; i < inner; ++i) {
                    const int a = sum / (2 * radius + 1);
                    // Colour is zeroed and only alpha kept; in premultiplied format, black at any
                    // alpha is valid.
                    at(i) = qRgba(0, 0, 0, a);
                    const int leaving = i - radius, entering = i + radius + 1;
                    if (leaving >= 0)
                        sum -= line[static_cast<size_t>(leaving)];
                    if (entering < inner)
                        sum += line[static_cast<size_t>(entering)];
                }
            }
        }
    }
}

}  // namespace

EffectLabel::EffectLabel(QWidget* parent) : QWidget(parent)
{
    installWidgetAccessibility();
}

void EffectLabel::setText(const QString& text)
{
    if (text == text_)
        return;
    text_ = text;
    updateGeometry();
    // updateGeometry tells any layout the hint changed; adjustSize resizes the widget to the new
    // hint.
    adjustSize();
    update();
    notifyAccessibleName(this);
}

int EffectLabel::outlineWidth() const
{
    // For example, a 48 px font gives an outline of 3 and a shadow offset of 4, so the margin is 3
    // + 2 * 4 = 11. A 24 px font gives 1 and 2.
    return qMax(1, QFontInfo(font()).pixelSize() / 16);
}

int EffectLabel::shadowOffset() const
{
    return qMax(2, QFontInfo(font()).pixelSize() / 12);
}

QSize EffectLabel::sizeHint() const
{
    const QFontMetricsF fm(font());
    const int margin = outlineWidth() + 2 * shadowOffset();
    return QSize(qCeil(fm.horizontalAdvance(text_)) + 2 * margin, qCeil(fm.height()) + 2 * margin);
}

void EffectLabel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
        adjustSize();
        update();
    }
    QWidget::changeEvent(event);
}

void EffectLabel::paintEvent(QPaintEvent*)
{
    if (text_.isEmpty())
        return;
    const QFontMetricsF fm(font());
    const int outline = outlineWidth();
    const int offset = shadowOffset();
    const int margin = outline + 2 * offset;
    QPainterPath path;
    // addText puts the baseline at the given point, so adding the ascent places the top of the
    // text at the margin.
    path.addText(QPointF(margin, margin + fm.ascent()), font(), text_);

    // Shadow: the outlined text in black, blurred, moved down and right.
    const qreal dpr = devicePixelRatioF();
    QImage shadow(size() * dpr, QImage::Format_ARGB32_Premultiplied);
    // While painting and blurring, the image is treated as plain device pixels, so the explicit
    // scale(dpr) is the only mapping and the blur radius counts device pixels.
    shadow.setDevicePixelRatio(1);
    shadow.fill(Qt::transparent);
    {
        QPainter sp(&shadow);
        sp.setRenderHint(QPainter::Antialiasing);
        sp.scale(dpr, dpr);
        sp.translate(offset, offset);
        sp.setPen(QPen(Qt::black, 2.0 * outline, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        sp.setBrush(Qt::black);
        sp.drawPath(path);
    }
    // The radius is half the offset in device pixels, at least 1. For example, offset 2 at ratio 2
    // gives radius 2.
    blurAlpha(shadow, qMax(1, qRound(offset * dpr / 2)));
    // Restoring the ratio makes drawImage map the device-pixel image back onto the logical widget
    // area.
    shadow.setDevicePixelRatio(dpr);

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(0.75);
    p.drawImage(QPointF(0, 0), shadow);
    p.setOpacity(1.0);
    p.setPen(QPen(Qt::white, 2.0 * outline, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    // The stroke is centred on the path and is 2 * outline wide. The fill drawn after it covers
    // the inner half, so outline pixels of white stay visible outside the glyphs.
    p.fillPath(path, palette().color(QPalette::WindowText));
}
