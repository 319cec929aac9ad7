/*
 * A push button painted by hand: a rounded gradient body, a gloss, an optional picture from an
 * ImageList, and a bold caption with a drop shadow. The mouse handlers maintain hovered_ and
 * pressed_, and the body colour comes from those flags and the enabled state. clicked is emitted
 * only on a left release inside an enabled button. Sizes, corner radius and gaps are multiplied by
 * layoutScale. The button takes no keyboard focus.
 */
#include "platform/widgets/gradient_button.h"

#include "platform/widgets/image_list.h"
#include "platform/widgets/layout_scale.h"
#include "platform/widgets/widget_accessibility.h"

#include <QEnterEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr qreal kCornerRadius = 12.0;  // layout pixels
}

GradientButton::GradientButton(QWidget* parent) : QWidget(parent)
{
    installWidgetAccessibility();
    setFocusPolicy(Qt::NoFocus);
    // Asks Qt for hover updates in addition to the enter and leave events that set hovered_.
    setAttribute(Qt::WA_Hover);
}

void GradientButton::setCaption(const QString& caption)
{
    if (caption == caption_)
        return;
    caption_ = caption;
    update();
    notifyAccessibleName(this);
}

void GradientButton::setImageIndex(int index)
{
    if (index == imageIndex_)
        return;
    imageIndex_ = index;
    update();
}

void GradientButton::setImageList(ImageList* list)
{
    // Dropping every connection from the old list means its changes no longer trigger repaints
    // here.
    if (imageList_)
        disconnect(imageList_, nullptr, this, nullptr);
    imageList_ = list;
    if (list)
        connect(list, &ImageList::changed, this, qOverload<>(&QWidget::update));
    update();
}

QSize GradientButton::sizeHint() const
{
    const qreal s = layoutScale(this);
    return QSize(qRound(336 * s), qRound(84 * s));
}

void GradientButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const qreal s = layoutScale(this);
    const QRectF body = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // The radius is capped at half the smaller side, so a short button gets round ends instead of
    // overlapping corners. For example, a 19-unit-high body allows at most 9.5.
    const qreal radius = qMin(kCornerRadius * s, qMin(body.width(), body.height()) / 2);

    QPainterPath shape;
    shape.addRoundedRect(body, radius, radius);

    // Dark blue at rest, brighter under the mouse, deepest while held down.
    QColor top(0x2b, 0x4c, 0x8f), bottom(0x0b, 0x1e, 0x4a);
    // The pressed colours show only while the pointer is still inside, matching the rule that a
    // release outside does not click. The disabled colours override both states.
    if (pressed_ && hovered_) {
        top = QColor(0x12, 0x2d, 0x66);
        bottom = QColor(0x24, 0x4a, 0x96);
    } else if (hovered_) {
        top = QColor(0x4a, 0x7d, 0xd9);
        bottom = QColor(0x17, 0x3f, 0x8c);
    }
    if (!isEnabled()) {
        top = QColor(0x70, 0x78, 0x88);
        bottom = QColor(0x48, 0x4e, 0x5a);
    }
    QLinearGradient fill(body.topLeft(), body.bottomLeft());
    fill.setColorAt(0.0, top);
    fill.setColorAt(1.0, bottom);
    p.fillPath(shape, fill);

    // A faint gloss over the upper half.
    QPainterPath gloss;
    const QRectF upper(body.left() + 2 * s, body.top() + 2 * s, body.width() - 4 * s, body.height() * 0.45);
    gloss.addRoundedRect(upper, radius * 0.8, radius * 0.8);
    QLinearGradient sheen(upper.topLeft(), upper.bottomLeft());
    // The gloss is dimmer while the button is held down.
    sheen.setColorAt(0.0, QColor(255, 255, 255, pressed_ ? 20 : 60));
    sheen.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.fillPath(gloss, sheen);

    p.setPen(QPen(QColor(0x06, 0x12, 0x30), 1.0));
    p.drawPath(shape);

    // Picture and caption, centred together; the caption is bold whatever font is set.
    QFont captionFont = font();
    captionFont.setBold(true);
    p.setFont(captionFont);
    const QFontMetricsF fm(captionFont);
    // The picture is a square half the button's height; a height of 84 gives 42.
    const qreal side = qRound(height() * 0.5);
    const qreal gap = 10 * s;
    // The pixmap is requested in device pixels. Its ratio is set before drawing, so it covers side
    // x side logical units.
    const QPixmap pm = imageList_ ? imageList_->pixmap(imageIndex_, QSize(side, side) * devicePixelRatioF())
                                  : QPixmap();
    const qreal pictureWidth = pm.isNull() ? 0 : side + gap;
    // A caption too long for the button is cut with an ellipsis rather than run off its edge.
    const qreal padding = qMax(radius, 6 * s);
    // The available width excludes padding on both sides and the picture with its gap. Eliding
    // happens only when the caption is wider than that, and the width is floored at zero.
    const qreal room = width() - 2 * padding - pictureWidth;
    const QString shownCaption = fm.horizontalAdvance(caption_) <= room
                                     ? caption_ : fm.elidedText(caption_, Qt::ElideRight, qMax<qreal>(0, room));
    const qreal groupWidth = fm.horizontalAdvance(shownCaption) + pictureWidth;
    // x starts where the picture plus caption group is centred; the picture is drawn first and x
    // moves past it.
    qreal x = (width() - groupWidth) / 2;
    const qreal shift = (pressed_ && hovered_) ? 1 * s : 0;
    if (!pm.isNull()) {
        QPixmap shown = pm;
        shown.setDevicePixelRatio(devicePixelRatioF());
        p.drawPixmap(QPointF(x + shift, (height() - side) / 2 + shift), shown);
        x += side + gap;
    }
    // This baseline puts the midpoint between ascent top and descent bottom at half the height,
    // centring the text vertically.
    const qreal baseline = (height() + fm.ascent() - fm.descent()) / 2 + shift;
    // The shadow text is offset at least one pixel even at small scales.
    const qreal off = qMax(1.0, 2 * s);
    p.setPen(QColor(0, 0, 0, 170));
    p.drawText(QPointF(x + shift + off, baseline + off), shownCaption);
    p.setPen(isEnabled() ? QColor(0xf2, 0xf6, 0xff) : QColor(0xd0, 0xd0, 0xd0));
    p.drawText(QPointF(x + shift, baseline), shownCaption);
}

void GradientButton::enterEvent(QEnterEvent* event)
{
    hovered_ = true;
    update();
    QWidget::enterEvent(event);
}

void GradientButton::leaveEvent(QEvent* event)
{
    hovered_ = false;
    update();
    QWidget::leaveEvent(event);
}

void GradientButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        pressed_ = true;
        // A press records whether the pointer is inside, so the held look shows at once.
        hovered_ = rect().contains(event->position().toPoint());
        update();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void GradientButton::mouseMoveEvent(QMouseEvent* event)
{
    // Keeps hovered_ in step with the pointer, so dragging out while holding restores the rest
    // look and dragging back in restores the pressed look.
    const bool inside = rect().contains(event->position().toPoint());
    if (inside != hovered_) {
        hovered_ = inside;
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void GradientButton::mouseReleaseEvent(QMouseEvent* event)
{
    // A release counts only when this button saw the press. The state is cleared and repainted
    // before clicked is emitted.
    if (event->button() == Qt::LeftButton && pressed_) {
        pressed_ = false;
        const bool inside = rect().contains(event->position().toPoint());
        hovered_ = inside;
        update();
        event->accept();
        if (inside && isEnabled())
            emit clicked();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void GradientButton::changeEvent(QEvent* event)
{
    // Colours and the caption font depend on these changes, so the button repaints.
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange)
        update();
    QWidget::changeEvent(event);
}
