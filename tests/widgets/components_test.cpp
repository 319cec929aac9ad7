/*
 * Tests the non-visual and list components. ImageList renders SVG sources to pixmaps and icons at
 * each requested size. ImageComboBox pairs its entries with list pictures through a
 * comma-separated index string, in either setup order, and scales its entry height with the
 * screen's dpi. TimerComponent ticks only while enabled, and VersionInfo reads version strings
 * from JSON files. The pictures come from Qt resources at ":/images/…", and files for VersionInfo
 * are written to a temporary directory.
 */
#include "platform/widgets/image_combo_box.h"
#include "platform/widgets/image_list.h"
#include "platform/widgets/timer_component.h"
#include "platform/widgets/version_info.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <QFile>
#include <QPainter>

namespace {

QStringList programImages()
{
    QStringList list;
    // List index follows this order from 0 to 9; index 5 is the cancel picture.
    for (const char* name : {"00-vodafone", "01-portal", "02-speedometer", "03-computer-globe", "04-network-tree",
                             "05-cancel", "06-tele2", "07-microsoft", "08-softlayer", "09-linode"})
        list << QStringLiteral(":/images/%1.svg").arg(QLatin1String(name));
    return list;
}

TEST(ImageList, TenDistinctPicturesWithTransparency)
{
    ImageList list;
    list.setSources(programImages());
    ASSERT_EQ(list.count(), 10);
    QList<QImage> seen;
    for (int i = 0; i < list.count(); ++i) {
        const QImage image = list.pixmap(i, QSize(32, 32)).toImage();
        ASSERT_FALSE(image.isNull()) << i;
        EXPECT_EQ(image.size(), QSize(32, 32));
        // A transparent corner and an opaque centre show the alpha channel survives rendering.
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "corner of picture " << i << " not transparent";
        EXPECT_GT(qAlpha(image.pixel(16, 16)), 200) << i;
        // QImage equality compares pixels, so two identical pictures would fail here.
        EXPECT_FALSE(seen.contains(image)) << "picture " << i << " repeats another";
        seen << image;
        EXPECT_FALSE(list.icon(i).isNull());
    }
    // Indexes outside 0..count−1 give a null pixmap at both ends.
    EXPECT_TRUE(list.pixmap(10, QSize(32, 32)).isNull());
    EXPECT_TRUE(list.pixmap(-1, QSize(32, 32)).isNull());
    EXPECT_TRUE(list.icon(10).isNull());
    // Larger sizes are drawn from the vector source, not blown up.
    EXPECT_EQ(list.pixmap(5, QSize(96, 96)).size(), QSize(96, 96));

    ImageList broken;
    broken.setSources({QStringLiteral(":/images/none.svg")});
    // A source that cannot be loaded still takes slot 0 but yields a null pixmap.
    EXPECT_TRUE(broken.pixmap(0, QSize(32, 32)).isNull());
}

// At 96 dpi the list shows its badges at 21 px: drawn at that size, not
// shrunk from a 32 px picture, which blurs their letters; the same picture
// when highlighted.
TEST(ImageList, IconsAreDrawnAtTheSizeShown)
{
    ImageList list;
    list.setSources(programImages());
    for (int i = 0; i < list.count(); ++i) {
        const QIcon icon = list.icon(i);
        for (int side : {21, 32, 43, 64}) {
            const QSize size(side, side);
            const QImage drawn = list.pixmap(i, size).toImage();
            for (QIcon::Mode mode : {QIcon::Normal, QIcon::Selected})
                EXPECT_EQ(icon.pixmap(size, mode).toImage(), drawn) << "picture " << i << " at " << side << " px";
        }
    }
}

TEST(ImageList, ProgramPictureIs256SquareWithTransparency)
{
    QSvgRenderer renderer(QStringLiteral(":/images/tarvex.svg"));
    ASSERT_TRUE(renderer.isValid());
    // The picture is rendered directly with QSvgRenderer at its 256×256 default size.
    EXPECT_EQ(renderer.defaultSize(), QSize(256, 256));
    QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    renderer.render(&p);
    p.end();
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(255, 0)), 0);
    EXPECT_GT(qAlpha(image.pixel(128, 200)), 200);
}

TEST(ImageComboBox, EntriesGetTheirPicturesWhicheverComesFirst)
{
    ImageList list;
    list.setSources(programImages());
    ImageComboBox box;
    // Entry i gets the i-th number: entry 2 shows picture 6, and entry 6 lies beyond the six
    // numbers, so it gets −1.
    box.setImageIndexes(QStringLiteral("0,1,6,7,8,9"));
    box.setImageList(&list);
    for (int i = 0; i < 6; ++i)
        box.addItem(QStringLiteral("entry %1").arg(i));  // entries after the pictures
    EXPECT_FALSE(box.isEditable());
    EXPECT_EQ(box.currentIndex(), 0);
    EXPECT_EQ(box.imageIndexOf(2), 6);
    EXPECT_EQ(box.imageIndexOf(6), -1);
    const QSize s(32, 32);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(box.itemIcon(i).pixmap(s).toImage(), list.icon(box.imageIndexOf(i)).pixmap(s).toImage()) << i;

    ImageComboBox late;
    late.addItem(QStringLiteral("a"));
    late.addItem(QStringLiteral("b"));
    late.setImageList(&list);
    // Here the entries and the list come first and the indexes last: entry 1 gets picture 2.
    late.setImageIndexes(QStringLiteral("5,2"));
    EXPECT_EQ(late.itemIcon(1).pixmap(s).toImage(), list.icon(2).pixmap(s).toImage());
}

// The highlighted entry of the open list is a single block: with the keyboard's
// focus on it, no frame outlines its caption apart from its picture.
TEST(ImageComboBox, HighlightedEntryLooksTheSameWithKeyboardFocus)
{
    ImageList list;
    list.setSources(programImages());
    ImageComboBox box;
    box.setImageIndexes(QStringLiteral("0"));
    box.setImageList(&list);
    box.addItem(QStringLiteral("Test de velocidad desde Vodafone"));
    QAbstractItemView* view = box.view();
    const QRect rect(0, 0, 445, box.scaledEntryHeight());
    auto paint = [&](QStyle::State extra) {
        // As the combo box's list sets up its entries.
        QStyleOptionViewItem option;
        option.initFrom(view);
        option.widget = view;
        option.font = box.font();
        option.showDecorationSelected = true;
        option.decorationSize = box.iconSize();
        option.rect = rect;
        option.state |= QStyle::State_Selected | QStyle::State_Active | extra;
        QImage image(rect.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        view->itemDelegate()->paint(&painter, option, box.model()->index(0, 0));
        return image;
    };
    const QImage plain = paint({});
    const QColor highlight = view->palette().color(QPalette::Active, QPalette::Highlight);
    // A pixel near the right edge has the highlight colour, showing the whole row is filled.
    ASSERT_EQ(plain.pixelColor(rect.width() - 2, rect.height() / 2), highlight) << "no highlight drawn";
    // Adding keyboard-focus flags must not change a single pixel, so no focus frame is drawn.
    EXPECT_EQ(paint(QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange), plain);
}

TEST(ImageComboBox, EntryHeightScalesWithTheScreen)
{
    ImageComboBox box;
    box.addItem(QStringLiteral("a"));
    EXPECT_EQ(box.entryHeight(), 75);
    box.setEntryHeight(75);
    // Worked example: at 96 dpi, 75 × 96 / 144 = 50; at 144 dpi it stays 75.
    const int expected = qRound(75 * box.logicalDpiY() / 144.0);
    EXPECT_EQ(box.scaledEntryHeight(), expected);
    const QModelIndex first = box.model()->index(0, 0);
    // The open list's row height matches the scaled value.
    EXPECT_EQ(box.view()->sizeHintForRow(0), expected);
    (void)first;
}

TEST(TimerComponent, RunsExactlyWhileEnabled)
{
    TimerComponent timer;
    timer.setEnabled(false);
    EXPECT_FALSE(timer.isRunning());
    // Setting the interval while disabled must not start the timer.
    timer.setInterval(10);
    EXPECT_EQ(timer.interval(), 10);
    EXPECT_FALSE(timer.isRunning());

    QSignalSpy ticks(&timer, &TimerComponent::timeout);
    timer.setEnabled(true);
    EXPECT_TRUE(timer.isRunning());
    EXPECT_TRUE(timer.isEnabled());
    // Waits up to two seconds for at least one 10 ms tick.
    EXPECT_TRUE(ticks.wait(2000));
    timer.setEnabled(false);
    EXPECT_FALSE(timer.isRunning());
    const int count = static_cast<int>(ticks.count());
    QTest::qWait(50);
    // 50 ms spans five intervals; no new tick after disabling shows the timer really stopped.
    EXPECT_EQ(ticks.count(), count);  // stopped means no further ticks
}

TEST(VersionInfo, ReadsTheVersionStrings)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto write = [&dir](const char* name, const QByteArray& content) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return f.fileName();
    };
    const QString nested = write("nested.json",
        R"({"FixedFileInfo": {"FileVersion": "1.1.1.1"},
            "StringFileInfo": {"FileVersion": "10.0.1.552", "ProductVersion": "10.0.0.0", "ProductName": "Tarvex"}})");
    // Version keys at the top level are read as well.
    const QString flat = write("flat.json", R"({"FileVersion": "2.0", "ProductVersion": "3.0"})");
    const QString noFileVersion = write("partial.json", R"({"StringFileInfo": {"ProductVersion": "10.0.0.0"}})");
    const QString garbage = write("garbage.json", "not json at all");

    VersionInfo a(nested, nullptr);
    EXPECT_EQ(a.fileVersion(), QStringLiteral("10.0.1.552"));
    EXPECT_EQ(a.productVersion(), QStringLiteral("10.0.0.0"));
    EXPECT_EQ(a.value(QStringLiteral("ProductName")), QStringLiteral("Tarvex"));
    EXPECT_EQ(VersionInfo(flat, nullptr).fileVersion(), QStringLiteral("2.0"));
    // A missing key gives an empty string rather than another key's value.
    EXPECT_EQ(VersionInfo(noFileVersion, nullptr).fileVersion(), QString());
    // Unparseable content leaves no info at all.
    EXPECT_FALSE(VersionInfo(garbage, nullptr).hasInfo());
    // A file that does not exist also gives an empty version.
    EXPECT_EQ(VersionInfo(dir.filePath(QStringLiteral("missing.json")), nullptr).fileVersion(), QString());
    // This test binary has no version resource.
    EXPECT_EQ(VersionInfo().fileVersion(), QString());
}

}  // namespace
