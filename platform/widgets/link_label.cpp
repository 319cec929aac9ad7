/*
 * A clickable underlined text label. Press, move and release share the pressed_ flag, which turns
 * the text red and decides the click. A left press sets it, each move with the left button held
 * sets it to whether the pointer is inside, and the release clears it, emitting clicked() only if
 * the flag was still set and the pointer is inside. Other buttons go to QWidget's handling.
 */
#include "platform/widgets/link_label.h"

#include "platform/widgets/widget_accessibility.h"

#include <QMouseEvent>
#include <QPainter>

LinkLabel::LinkLabel(QWidget* parent) : QWidget(parent)
{
    installWidgetAccessibility();
    setCursor(Qt::PointingHandCursor);
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
}

void LinkLabel::setText(const QString& text)
{
    if (text == text_)
        return;
    text_ = text;
    // sizeHint depends on the text width, so the layout must re-read it.
    updateGeometry();
    update();
    notifyAccessibleName(this);
}

QSize LinkLabel::sizeHint() const
{
    const QFontMetrics fm(font());
    return QSize(fm.horizontalAdvance(text_) + 2, fm.height());
}

void LinkLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QFont f = font();
    f.setUnderline(true);
    p.setFont(f);
    p.setPen(pressed_ ? QColor(Qt::red) : QColor(Qt::blue));
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text_);
}

void LinkLabel::setPressed(bool pressed)
{
    if (pressed == pressed_)
        return;
    pressed_ = pressed;
    update();
}

void LinkLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        setPressed(true);
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void LinkLabel::mouseMoveEvent(QMouseEvent* event)
{
    // Red only while the held button is over the label.
    if (event->buttons() & Qt::LeftButton)
        setPressed(rect().contains(event->position().toPoint()));
    QWidget::mouseMoveEvent(event);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // The flag reflects the last move only; the containment test also catches a release
        // outside with no move after leaving.
        const bool click = pressed_ && rect().contains(event->position().toPoint());
        setPressed(false);
        event->accept();
        if (click)
            emit clicked();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}
