#include "platform/widgets/image_list.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

// The pictures live in a resource file of this static library. Nothing refers to its
// registration code, so the linker would leave it out; calling it here keeps it in for
// every program that uses the image list (the window's other pictures come with it).
static int registerArtwork()
{
    Q_INIT_RESOURCE(artwork);
    return 0;
}
static const int artworkRegistered = registerArtwork();

ImageList::ImageList(QWidget* parent) : QWidget(parent)
{
    (void)artworkRegistered;
    hide();
}

ImageList::~ImageList() = default;

void ImageList::setSources(const QStringList& sources)
{
    sources_ = sources;
    renderers_.clear();
    drawn_.clear();
    for (const QString& path : sources_)
        renderers_.push_back(std::make_unique<QSvgRenderer>(path));
    emit changed();
}

QPixmap ImageList::pixmap(int index, QSize size) const
{
    if (index < 0 || index >= count() || size.isEmpty())
        return {};
    const quint64 key = (quint64(index) << 40) | (quint64(size.width() & 0xfffff) << 20) | quint64(size.height() & 0xfffff);
    if (const auto it = drawn_.constFind(key); it != drawn_.constEnd())
        return *it;
    QSvgRenderer* renderer = renderers_[static_cast<size_t>(index)].get();
    if (!renderer->isValid())
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer->render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();
    const QPixmap result = QPixmap::fromImage(image);
    if (drawn_.size() > 64)
        drawn_.clear();
    drawn_.insert(key, result);
    return result;
}

QIcon ImageList::icon(int index) const
{
    QIcon result;
    // A few sizes so the icon stays sharp in lists and on high-density screens.
    for (int side : {kImageSize, kImageSize * 2, kImageSize * 3}) {
        const QPixmap pm = pixmap(index, QSize(side, side));
        if (pm.isNull())
            return {};
        // The same picture when selected: styles would otherwise tint it with the highlight.
        result.addPixmap(pm, QIcon::Normal);
        result.addPixmap(pm, QIcon::Selected);
    }
    return result;
}
