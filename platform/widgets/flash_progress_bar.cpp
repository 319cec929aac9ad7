/*
 * Holds minimum, maximum and value, and paints a cached textured ground, a lime gradient bar for
 * the value's share of the range, and a one-pixel dark border. The limit setters pull the other
 * limit along so the minimum never exceeds the maximum, then clamp the value again through
 * applyValue. applyValue is the only place the value changes and the only place accessibility is
 * notified. The ground image is rebuilt only when the widget's device-pixel size changes.
 */
#include "platform/widgets/flash_progress_bar.h"

#include "platform/widgets/widget_accessibility.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>

namespace {
// The ground's texture is random but the same at every run and size change.
constexpr quint32 kTextureSeed = 0x7a4e51u;
}

FlashProgressBar::FlashProgressBar(QWidget* parent) : QWidget(parent)
{
    installWidgetAccessibility();
}

void FlashProgressBar::setMinValue(int min)
{
    // For example, with min 0, max 100 and value 50, setMinValue(150) raises the maximum to 150
    // and the value to 150.
    min_ = min;
    if (max_ < min_)
        max_ = min_;
    applyValue(value_);
    update();
}

void FlashProgressBar::setMaxValue(int max)
{
    max_ = max;
    if (min_ > max_)
        min_ = max_;
    applyValue(value_);
    update();
}

void FlashProgressBar::setValue(int value)
{
    applyValue(value);
}

void FlashProgressBar::applyValue(int value)
{
    const int limited = qBound(min_, value, max_);
    // When the clamped value is unchanged, no repaint or accessibility notification is sent.
    if (limited == value_)
        return;
    value_ = limited;
    update();
    notifyAccessibleValue(this, value_);
}

QSize FlashProgressBar::sizeHint() const
{
    return QSize(448, 26);
}

const QImage& FlashProgressBar::ground(QSize pixelSize)
{
    // The cache is keyed only by size; each rebuild restarts the generator from the same seed, so
    // a given size always gets the same grain.
    if (ground_.size() == pixelSize)
        return ground_;
    ground_ = QImage(pixelSize, QImage::Format_RGB32);
    QRandomGenerator random(kTextureSeed);
    const int h = pixelSize.height();
    for (int y = 0; y < h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(ground_.scanLine(y));
        // Slightly lighter towards the middle, as if lit from above.
        const int base = 58 - qAbs(2 * y - h) * 14 / qMax(1, h);
        for (int x = 0; x < pixelSize.width(); ++x) {
            // bounded(25) yields 0 to 24, so the grain ranges from -12 to 12.
            const int grain = static_cast<int>(random.bounded(25u)) - 12;
            const int v = qBound(0, base + grain, 255);
            line[x] = qRgb(v, v, v + 2);
        }
    }
    return ground_;
}

void FlashProgressBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const qreal dpr = devicePixelRatioF();
    const QSize pixels(qMax(1, qRound(width() * dpr)), qMax(1, qRound(height() * dpr)));
    QImage texture = ground(pixels);
    // The ratio is set on the local image so that drawImage maps the device-pixel texture onto the
    // logical widget size.
    texture.setDevicePixelRatio(dpr);
    p.drawImage(QPointF(0, 0), texture);

    // An empty range shows no bar instead of dividing by zero. The difference is taken in floating
    // point so a range wider than int cannot overflow. With min 0, max 200 and value 50, the span
    // is 0.25 of the inner width.
    const qreal span = max_ > min_ ? qreal(value_ - min_) / (qreal(max_) - min_) : 0.0;
    const QRectF inner = QRectF(rect()).adjusted(1, 1, -1, -1);
    const QRectF bar(inner.left(), inner.top(), inner.width() * span, inner.height());
    if (bar.width() > 0) {
        QLinearGradient lime(bar.topLeft(), bar.bottomLeft());
        lime.setColorAt(0.0, QColor(0xd4, 0xff, 0x8a));
        lime.setColorAt(0.45, QColor(0x8c, 0xf0, 0x1e));
        lime.setColorAt(0.55, QColor(0x6e, 0xd6, 0x0a));
        lime.setColorAt(1.0, QColor(0x5a, 0xb8, 0x06));
        p.fillRect(bar, lime);
    }
    p.setPen(QColor(0x1c, 0x1c, 0x1c));
    // The half-pixel inset puts the one-pixel pen exactly on the outermost pixel row and column.
    p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}
