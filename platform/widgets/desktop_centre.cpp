#include "platform/widgets/desktop_centre.h"

#include <QEvent>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "platform/widgets/frame_extents.h"

namespace {

QPoint centredFramePlace(const QWidget* window, QSize frame)
{
    const QScreen* screen = window->screen();
    if (screen == nullptr)
        return window->pos();
    const QRect desk = screen->availableGeometry();
    return {desk.x() + (desk.width() - frame.width()) / 2, desk.y() + (desk.height() - frame.height()) / 2};
}

// Watches the window until it has been placed once.
class Centring : public QObject {
public:
    explicit Centring(QWidget* window) : QObject(window), window_(window) { window->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != window_)
            return false;
        if (event->type() == QEvent::Show && !shown_) {
            // Sent before the window maps: its native window exists, the
            // window manager has not framed it yet.
            shown_ = true;
            const QMargins frame = requestFrameExtents(window_->windowHandle());
            const QSize outer = window_->size().grownBy(frame);
            window_->windowHandle()->setFramePosition(centredFramePlace(window_, outer));
        } else if (event->type() == QEvent::WindowActivate && shown_) {
            // Now the window manager has framed and placed the window. Where it
            // did not tell the frame in advance, or took the place asked for as
            // the client's (seen under load), this is the one correction.
            const QRect frame = window_->frameGeometry();
            const QPoint place = centredFramePlace(window_, frame.size());
            if (frame.topLeft() != place)
                window_->move(place);
            deleteLater();
        }
        return false;
    }

private:
    QWidget* window_;
    bool shown_ = false;
};

}  // namespace

void centreOnDesktop(QWidget* window)
{
    if (window != nullptr && window->isWindow())
        new Centring(window);
}
