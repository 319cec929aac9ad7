#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include "platform/widgets/image_list.h"

// Start/cancel button: a dark-blue gradient with rounded corners, a picture from an image
// list and a bold light caption with a shadow. Mouse only: it never takes keyboard focus,
// so clicking it leaves the focus where the user was typing.
class GradientButton : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
    Q_PROPERTY(int imageIndex READ imageIndex WRITE setImageIndex)

public:
    explicit GradientButton(QWidget* parent = nullptr);

    QString caption() const { return caption_; }
    void setCaption(const QString& caption);

    int imageIndex() const { return imageIndex_; }
    void setImageIndex(int index);

    ImageList* imageList() const { return imageList_; }
    void setImageList(ImageList* list);

    bool isHovered() const { return hovered_; }
    bool isPressed() const { return pressed_; }

    QSize sizeHint() const override;

signals:
    // Left button pressed and released inside the button.
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString caption_;
    int imageIndex_ = -1;
    QPointer<ImageList> imageList_;
    bool hovered_ = false;
    bool pressed_ = false;
};
