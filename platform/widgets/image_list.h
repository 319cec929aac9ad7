#pragma once

// The program's pictures, in the order the window uses them (index: Qt resource path):
//   0 ":/images/00-vodafone.svg"     provider badge of speed test 0
//   1 ":/images/01-portal.svg"       the technology portal's badge
//   2 ":/images/02-speedometer.svg"  speed-test button
//   3 ":/images/03-computer-globe.svg"  ping button
//   4 ":/images/04-network-tree.svg" traceroute button
//   5 ":/images/05-cancel.svg"       every button while its test runs
//   6 ":/images/06-tele2.svg"        provider badge of speed test 2
//   7 ":/images/07-microsoft.svg"    provider badge of speed test 3
//   8 ":/images/08-softlayer.svg"    provider badge of speed test 4
//   9 ":/images/09-linode.svg"       provider badge of speed test 5
// The program's own picture is ":/images/tarvex.svg" (256 x 256).

#include <QHash>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

class QSvgRenderer;

// Non-visual component kept as a hidden widget in the layout: a list of 32 x 32 pictures
// drawn from SVG resources, so they stay sharp at any size and screen scale.
class ImageList : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QStringList sources READ sources WRITE setSources)

public:
    static constexpr int kImageSize = 32;

    explicit ImageList(QWidget* parent = nullptr);
    ~ImageList() override;

    QStringList sources() const { return sources_; }
    void setSources(const QStringList& sources);

    int count() const { return static_cast<int>(sources_.size()); }
    // Null icon / pixmap for an index out of range or a picture that cannot be read.
    // The icon draws its picture afresh at whatever size it is shown, so small
    // pictures (the list's badges at 96 dpi) stay sharp instead of being shrunk
    // from a larger one; selected or not, it is the same picture.
    QIcon icon(int index) const;
    QPixmap pixmap(int index, QSize size) const;

signals:
    void changed();

private:
    QStringList sources_;
    // Shared with the icons handed out, which may outlive a change of sources.
    std::vector<std::shared_ptr<QSvgRenderer>> renderers_;
    // Drawn pictures by index and size: buttons repaint on every hover change.
    mutable QHash<quint64, QPixmap> drawn_;
};
