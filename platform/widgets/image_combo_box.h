#pragma once

#include <QComboBox>
#include <QList>
#include <QPointer>
#include <QString>

#include "platform/widgets/image_list.h"

// Drop-down list that cannot be typed into, each entry with a picture from an image list.
class ImageComboBox : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(QString imageIndexes READ imageIndexes WRITE setImageIndexes)
    Q_PROPERTY(int entryHeight READ entryHeight WRITE setEntryHeight)

public:
    explicit ImageComboBox(QWidget* parent = nullptr);

    // One image index per entry, e.g. "0,1,6,7,8,9".
    QString imageIndexes() const { return imageIndexes_; }
    void setImageIndexes(const QString& indexes);
    int imageIndexOf(int entry) const;

    void setImageList(ImageList* list);
    ImageList* imageList() const { return imageList_; }

    // Height of a list entry in 144-dpi layout pixels.
    int entryHeight() const { return entryHeight_; }
    void setEntryHeight(int height);
    int scaledEntryHeight() const;

private:
    void applyIcons();

    QString imageIndexes_;
    QList<int> indexes_;
    QPointer<ImageList> imageList_;
    int entryHeight_ = 75;
};
