#pragma once

#include <QTimer>
#include <QWidget>

// Non-visual component kept as a hidden widget: a timer that runs exactly while the widget
// is enabled, so setEnabled(true/false) starts and stops it.
class TimerComponent : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int interval READ interval WRITE setInterval)

public:
    explicit TimerComponent(QWidget* parent = nullptr);

    int interval() const { return timer_.interval(); }
    void setInterval(int ms);
    bool isRunning() const { return timer_.isActive(); }

signals:
    void timeout();

protected:
    void changeEvent(QEvent* event) override;

private:
    void follow();

    QTimer timer_;
};
