#include "platform/widgets/image_combo_box.h"

#include "platform/widgets/image_list.h"
#include "platform/widgets/layout_scale.h"

#include <QAbstractItemView>
#include <QStyledItemDelegate>

namespace {

// Gives every entry of the drop-down list the combo box's entry height, and
// draws the highlighted entry as a single block.
class EntryDelegate : public QStyledItemDelegate {
public:
    explicit EntryDelegate(ImageComboBox* box) : QStyledItemDelegate(box), box_(box) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The highlight already marks the current entry; the style's focus
        // frame would outline only its caption, a line between picture and text.
        QStyleOptionViewItem entry(option);
        entry.state &= ~QStyle::State_HasFocus;
        QStyledItemDelegate::paint(painter, entry, index);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(box_->scaledEntryHeight());
        return size;
    }

private:
    ImageComboBox* box_;
};

}  // namespace

ImageComboBox::ImageComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    setItemDelegate(new EntryDelegate(this));
    const int side = qRound(ImageList::kImageSize * layoutScale(this));
    setIconSize(QSize(side, side));
    // Entries added after the pictures are known (the layout adds them late) get theirs too.
    connect(model(), &QAbstractItemModel::rowsInserted, this, [this] { applyIcons(); });
}

void ImageComboBox::setImageIndexes(const QString& indexes)
{
    imageIndexes_ = indexes;
    indexes_.clear();
    for (const QString& part : indexes.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int i = part.trimmed().toInt(&ok);
        indexes_.append(ok ? i : -1);
    }
    applyIcons();
}

int ImageComboBox::imageIndexOf(int entry) const
{
    return entry >= 0 && entry < indexes_.size() ? indexes_.at(entry) : -1;
}

void ImageComboBox::setImageList(ImageList* list)
{
    if (imageList_)
        disconnect(imageList_, nullptr, this, nullptr);
    imageList_ = list;
    if (list)
        connect(list, &ImageList::changed, this, [this] { applyIcons(); });
    applyIcons();
}

void ImageComboBox::setEntryHeight(int height)
{
    entryHeight_ = height;
    view()->doItemsLayout();
}

int ImageComboBox::scaledEntryHeight() const
{
    return qMax(1, qRound(entryHeight_ * layoutScale(this)));
}

void ImageComboBox::applyIcons()
{
    for (int entry = 0; entry < count(); ++entry) {
        const int index = imageIndexOf(entry);
        setItemIcon(entry, imageList_ && index >= 0 ? imageList_->icon(index) : QIcon());
    }
}
