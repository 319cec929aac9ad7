/*
 * Keeps a QTimer running while the widget is enabled. The constructor sets a one-second period and
 * calls follow(), and each EnabledChange calls it again, starting or stopping the timer.
 */
#include "platform/widgets/timer_component.h"

#include <QEvent>

TimerComponent::TimerComponent(QWidget* parent) : QWidget(parent)
{
    hide();
    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, &TimerComponent::timeout);
    follow();
}

void TimerComponent::setInterval(int ms)
{
    // QTimer::setInterval restarts a running timer with the new period.
    timer_.setInterval(ms);
}

void TimerComponent::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        follow();
    QWidget::changeEvent(event);
}

void TimerComponent::follow()
{
    if (isEnabled()) {
        // A running timer is left alone, so its period is not restarted.
        if (!timer_.isActive())
            timer_.start();
    } else {
        timer_.stop();
    }
}
