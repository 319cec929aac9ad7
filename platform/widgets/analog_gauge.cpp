/*
 * Draws a round dial with a needle and holds the three properties that drive it. Each setter
 * ignores an unchanged value; otherwise it stores the value and schedules a repaint, and
 * setPosition also reports the new value to accessibility. paintEvent works in a 480-unit logical
 * square, centred and scaled to the widget's smaller side. It paints bezel, face, optional
 * coloured bands, ticks, numbers, needle and hub in that order, so each later part covers the
 * earlier ones. Bands, ticks, numbers and the needle angle all come from the same start angle and
 * sweep.
 */
#include "platform/widgets/analog_gauge.h"

#include "platform/widgets/widget_accessibility.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

namespace {

// The dial is drawn in a 480 x 480 logical square centred in the widget.
constexpr qreal kLogicalSide = 480.0;
// An angle is this minus kSweepDegrees times the scale fraction, so the scale runs clockwise from
// 240 at zero down to -60 at the maximum.
constexpr qreal kStartAngle = 240.0;  // 0 on the scale, degrees counter-clockwise from 3 o'clock

const QColor kFace(0x33, 0x33, 0x36);
const QColor kGold(0xd4, 0xaf, 0x37);
const QColor kTeal(0x8f, 0xe3, 0xe0);
const QColor kNeedle(0xe0, 0x1b, 0x1b);

// Screen y grows downward, so the sine is negated to keep angles counter-clockwise. For example,
// polar(10, 90) gives (0, -10), straight above the centre.
QPointF polar(qreal radius, qreal degrees)
{
    const qreal a = qDegreesToRadians(degrees);
    return QPointF(radius * qCos(a), -radius * qSin(a));
}

}  // namespace

AnalogGauge::AnalogGauge(QWidget* parent) : QWidget(parent)
{
    installWidgetAccessibility();
}

void AnalogGauge::setPosition(int position)
{
    if (position == position_)
        return;
    position_ = position;
    update();
    notifyAccessibleValue(this, position_);
}

void AnalogGauge::setMaximum(int maximum)
{
    if (maximum == maximum_)
        return;
    maximum_ = maximum;
    update();
}

void AnalogGauge::setRangeIndicator(bool shown)
{
    if (shown == rangeIndicator_)
        return;
    rangeIndicator_ = shown;
    update();
}

double AnalogGauge::needleAngle() const
{
    double fraction = 0.0;
    // A maximum of zero or below leaves the fraction at 0, so the needle rests at zero and nothing
    // divides by zero. With maximum 1000, position 500 gives 0.5 and an angle of 240 - 150 = 90,
    // straight up. Position 1500 is clamped to 1, which gives -60.
    if (maximum_ > 0)
        fraction = qBound(0.0, static_cast<double>(position_) / maximum_, 1.0);
    return kStartAngle - kSweepDegrees * fraction;
}

QSize AnalogGauge::sizeHint() const
{
    return QSize(395, 320);
}

void AnalogGauge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const qreal side = qMin(width(), height());
    // A zero-sized widget would make the scale factor zero, so nothing is drawn.
    if (side <= 0)
        return;
    p.translate(width() / 2.0, height() / 2.0);
    // The origin sits at the centre and 480 units span the smaller side. For example, a 395 x 320
    // widget scales by 320 / 480, about 0.667.
    p.scale(side / kLogicalSide, side / kLogicalSide);

    // Bezel and face.
    QRadialGradient bezel(QPointF(0, 0), 236);
    bezel.setColorAt(0.90, QColor(0x6a, 0x6a, 0x70));
    bezel.setColorAt(0.97, QColor(0x2a, 0x2a, 0x2e));
    bezel.setColorAt(1.00, QColor(0x18, 0x18, 0x1a));
    p.setPen(Qt::NoPen);
    p.setBrush(bezel);
    p.drawEllipse(QPointF(0, 0), 236, 236);
    // The gradient centre lies above the middle, so the upper part of the face comes out lighter
    // than the lower.
    QRadialGradient face(QPointF(0, -60), 260);
    face.setColorAt(0.0, kFace.lighter(125));
    face.setColorAt(1.0, kFace.darker(130));
    p.setBrush(face);
    p.drawEllipse(QPointF(0, 0), 218, 218);

    // Range indicator: green, yellow and red bands along the inside of the scale.
    if (rangeIndicator_) {
        struct Band { qreal from, to; QColor color; };
        const Band bands[] = {{0.0, 0.6, QColor(0x3c, 0xb3, 0x4a)},
                              {0.6, 0.85, QColor(0xf2, 0xc2, 0x1b)},
                              {0.85, 1.0, QColor(0xe0, 0x3a, 0x2a)}};
        const QRectF arcRect(-172, -172, 344, 344);
        for (const Band& band : bands) {
            p.setPen(QPen(band.color, 10, Qt::SolidLine, Qt::FlatCap));
            p.setBrush(Qt::NoBrush);
            const qreal start = kStartAngle - kSweepDegrees * band.from;
            const qreal span = -kSweepDegrees * (band.to - band.from);
            // drawArc takes sixteenths of a degree, counter-clockwise positive, so the negative
            // span runs clockwise toward the maximum. For the yellow band: start 240 - 180 = 60,
            // span -75.
            p.drawArc(arcRect, qRound(start * 16), qRound(span * 16));
        }
    }

    // Ticks: the main ones with their numbers, the sub-ticks between them.
    const int steps = kMainTicks * (kSubTicks + 1);
    // There are 10 * 6 = 60 steps, and the inclusive bound gives 61 marks, so both ends of the
    // scale get one. Every sixth mark is a main tick, 11 in all, drawn longer (from radius 182)
    // and thicker than the sub-ticks (from radius 194).
    for (int i = 0; i <= steps; ++i) {
        const qreal angle = kStartAngle - kSweepDegrees * i / steps;
        const bool main = i % (kSubTicks + 1) == 0;
        p.setPen(QPen(kGold, main ? 5 : 2.2, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(polar(main ? 182 : 194, angle), polar(208, angle));
    }
    QFont numbers = font();
    numbers.setPixelSize(22);
    numbers.setBold(true);
    p.setFont(numbers);
    p.setPen(kTeal);
    for (int i = 0; i <= kMainTicks; ++i) {
        const qreal angle = kStartAngle - kSweepDegrees * i / kMainTicks;
        // The product is taken in 64 bits so a large maximum cannot overflow int. Integer division
        // truncates: maximum 25 labels 0, 2, 5, 7, 10 and so on.
        const qint64 value = static_cast<qint64>(maximum_) * i / kMainTicks;
        const QPointF c = polar(146, angle);
        // Each number is centred in an 80 x 28 box at radius 146, inside the bands at radius 172.
        const QRectF box(c.x() - 40, c.y() - 14, 80, 28);
        p.drawText(box, Qt::AlignCenter, QString::number(value));
    }

    // Needle with a short tail, then the hub over it.
    p.save();
    // With y pointing down, rotate() turns clockwise, so the counter-clockwise needle angle is
    // negated. The needle path is built along +x, tip at 200, tail to -38.
    p.rotate(-needleAngle());
    QPainterPath needle;
    needle.moveTo(200, 0);
    needle.lineTo(-10, -7);
    needle.lineTo(-38, -4);
    needle.lineTo(-38, 4);
    needle.lineTo(-10, 7);
    needle.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 90));
    // This translation applies in the rotated frame, so the shadow's offset turns with the needle.
    // It is undone before the red needle is drawn over the shadow.
    p.translate(3, 4);
    p.drawPath(needle);
    p.translate(-3, -4);
    p.setBrush(kNeedle);
    p.drawPath(needle);
    // Restoring drops the rotation, so the hub's highlight at (-4, -4) stays at the upper left
    // whatever the needle angle.
    p.restore();
    QRadialGradient hub(QPointF(-4, -4), 22);
    hub.setColorAt(0.0, QColor(0x90, 0x90, 0x96));
    hub.setColorAt(1.0, QColor(0x20, 0x20, 0x22));
    p.setBrush(hub);
    p.setPen(QPen(QColor(0x10, 0x10, 0x10), 1.5));
    p.drawEllipse(QPointF(0, 0), 18, 18);
}
