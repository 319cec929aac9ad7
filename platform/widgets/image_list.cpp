#include "platform/widgets/image_list.h"

#include <QIconEngine>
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

namespace {

QPixmap draw(QSvgRenderer& renderer, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();
    return QPixmap::fromImage(image);
}

// An icon drawn from its picture at the size asked for; it keeps the last one drawn.
class DrawnIcon : public QIconEngine {
public:
    explicit DrawnIcon(std::shared_ptr<QSvgRenderer> renderer) : renderer_(std::move(renderer)) {}

    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        if (size.isEmpty())
            return {};
        if (last_.size() != size)
            last_ = draw(*renderer_, size);
        return last_;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap pm = pixmap(rect.size() * ratio, mode, state);
        pm.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect.topLeft(), pm);
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    QIconEngine* clone() const override { return new DrawnIcon(renderer_); }
    QString key() const override { return QStringLiteral("DrawnIcon"); }

private:
    std::shared_ptr<QSvgRenderer> renderer_;
    QPixmap last_;
};

}  // namespace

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
        renderers_.push_back(std::make_shared<QSvgRenderer>(path));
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
    const QPixmap result = draw(*renderer, size);
    if (drawn_.size() > 64)
        drawn_.clear();
    drawn_.insert(key, result);
    return result;
}

QIcon ImageList::icon(int index) const
{
    if (index < 0 || index >= count() || !renderers_[static_cast<size_t>(index)]->isValid())
        return {};
    return QIcon(new DrawnIcon(renderers_[static_cast<size_t>(index)]));
}
