#pragma once

#include <QString>
#include <QWidget>

// Blue underlined text with a hand cursor, red while the left button is held on it. A click
// only emits clicked(); what it opens is the handler's business.
class LinkLabel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)

public:
    explicit LinkLabel(QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);

    bool isPressed() const { return pressed_; }

    QSize sizeHint() const override;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void setPressed(bool pressed);

    QString text_;
    bool pressed_ = false;
};
