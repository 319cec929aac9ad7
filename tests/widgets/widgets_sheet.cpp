// Draws every painted control as the window shows it, on one sheet image, so their look can
// be checked by eye: widgets_sheet OUTPUT.png [scale]
#include "platform/widgets/analog_gauge.h"
#include "platform/widgets/effect_label.h"
#include "platform/widgets/flash_progress_bar.h"
#include "platform/widgets/gradient_button.h"
#include "platform/widgets/image_combo_box.h"
#include "platform/widgets/image_list.h"
#include "platform/widgets/lcd_line.h"
#include "platform/widgets/link_label.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <QEnterEvent>
#include <QMouseEvent>

#include <cstdio>
#include <cstdlib>

namespace {

QStringList imageSources()
{
    return {":/images/00-vodafone.svg",      ":/images/01-portal.svg",       ":/images/02-speedometer.svg",
            ":/images/03-computer-globe.svg", ":/images/04-network-tree.svg", ":/images/05-cancel.svg",
            ":/images/06-tele2.svg",          ":/images/07-microsoft.svg",    ":/images/08-softlayer.svg",
            ":/images/09-linode.svg"};
}

}  // namespace

int main(int argc, char** argv)
{
    // Without an X display, Qt is told to use the offscreen platform; this must happen before
    // QApplication is built, since the platform is chosen then.
    if (!std::getenv("DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    // Only argv[1], the output path, is read below.
    if (argc < 2) {
        std::fprintf(stderr, "usage: widgets_sheet OUTPUT.png\n");
        return 2;
    }
    // Layout pixels at 96 dpi: 144-dpi sizes times 2/3.
    const double k = 2.0 / 3.0;
    // Rounds to the nearest pixel: px(1280) is 853 and px(20) is 13.
    auto px = [k](int v) { return static_cast<int>(v * k + 0.5); };

    QWidget sheet;
    sheet.setAutoFillBackground(true);
    QPalette pal = sheet.palette();
    pal.setColor(QPalette::Window, Qt::white);
    sheet.setPalette(pal);
    // The extra 130 pixels under the scaled height hold the picture strip placed at px(880), which
    // is 124 high.
    sheet.resize(px(1280), px(880) + 130);
    QFont base(QStringLiteral("DejaVu Sans"));
    base.setPixelSize(px(20));
    sheet.setFont(base);

    // One image list, parented to the sheet, feeds the combo box, the buttons and the picture
    // strip below, so it lives as long as they do.
    auto* images = new ImageList(&sheet);
    images->setSources(imageSources());

    auto* gauge = new AnalogGauge(&sheet);
    // The negative x places the gauge partly past the sheet's left edge.
    gauge->setGeometry(px(-24), px(36), px(592), px(480));
    gauge->setPosition(347);

    auto* combo = new ImageComboBox(&sheet);
    QFont comboFont = base;
    comboFont.setPixelSize(px(24));
    comboFont.setBold(true);
    combo->setFont(comboFont);
    combo->setGeometry(px(590), px(84), px(668), px(81));
    for (const char* entry : {"Test de velocidad desde Vodafone", "Test de velocidad desde portal"})
        combo->addItem(QString::fromUtf8(entry));
    // Picture indexes for the two entries are given as a comma-separated string before the image
    // list is attached.
    combo->setImageIndexes("0,1");
    combo->setImageList(images);

    auto* button = new GradientButton(&sheet);
    button->setGeometry(px(590), px(204), px(672), px(80));
    button->setCaption(QString::fromUtf8("Comenzar test de velocidad"));
    button->setImageList(images);
    button->setImageIndex(2);

    auto* bar = new FlashProgressBar(&sheet);
    bar->setGeometry(px(590), px(363), px(672), px(39));
    bar->setValue(62);
    // The percent text is a separate white label laid over the bar, not something the bar draws
    // itself.
    auto* percent = new QLabel(QStringLiteral("62%"), &sheet);
    QFont bold = base;
    bold.setBold(true);
    percent->setFont(bold);
    QPalette white = percent->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    percent->setPalette(white);
    percent->move(px(912), px(368));

    auto* lcd2 = new LcdLine(&sheet);
    lcd2->setGeometry(px(1228), px(312), px(33), px(44));
    lcd2->setText("5");
    auto* lcd1 = new LcdLine(&sheet);
    lcd1->setGeometry(px(586), px(480), px(670), px(60));
    lcd1->setText("123456Kbps (123,46 Mbps)");

    // The ping and traceroute pages use a smaller font than the speed-test page.
    QFont pageFont(QStringLiteral("Tahoma"));
    pageFont.setPixelSize(px(17));
    auto* hovered = new GradientButton(&sheet);
    hovered->setFont(pageFont);
    hovered->setGeometry(px(24), px(560), px(336), px(84));
    hovered->setCaption(QString::fromUtf8("Cancelar test de ping"));
    hovered->setImageList(images);
    hovered->setImageIndex(5);
    // A synthetic enter event puts this button in its hover state for the grab, beside the idle
    // one that follows.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(hovered, &enter);

    auto* idle = new GradientButton(&sheet);
    idle->setFont(pageFont);
    idle->setGeometry(px(400), px(560), px(336), px(84));
    idle->setCaption(QString::fromUtf8("Comenzar test de tracert"));
    idle->setImageList(images);
    idle->setImageIndex(4);

    auto* title = new EffectLabel(&sheet);
    QFont big = base;
    big.setBold(true);
    big.setPixelSize(px(56));
    title->setFont(big);
    title->move(px(24), px(670));
    title->setText(QStringLiteral("Tarvex v10 O.S.E."));
    auto* version = new EffectLabel(&sheet);
    QFont mid = base;
    mid.setBold(true);
    mid.setPixelSize(px(23));
    version->setFont(mid);
    version->move(px(24), px(770));
    version->setText(QString::fromUtf8("Versión: 10.0.1.552"));

    auto* link = new LinkLabel(&sheet);
    link->setGeometry(px(24), px(836), px(449), px(25));
    link->setFont(pageFont);
    link->setText(QStringLiteral("www.portal.es/foros/tarvex"));
    auto* held = new LinkLabel(&sheet);
    held->setGeometry(px(500), px(836), px(200), px(25));
    held->setFont(pageFont);
    held->setText(QStringLiteral("www.portal.es"));
    // A left-button press with no release leaves this link label in its pressed look when the
    // sheet is grabbed.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(held, &press);  // shown while the button is held on it

    // The ten pictures at their own size and larger, and the program's picture.
    auto* strip = new QLabel(&sheet);
    // The height of 124 fits a row of 32-pixel icons at y 10 and a row of 64-pixel ones at y 50,
    // ending at 114.
    QPixmap icons(px(1280), 124);
    icons.fill(Qt::transparent);
    {
        QPainter p(&icons);
        for (int i = 0; i < images->count(); ++i) {
            // Small icons step 40 across and large ones 72, so the tenth large icon ends at 10 + 9
            // × 72 + 64 = 722, inside the 853-pixel width.
            p.drawPixmap(10 + i * 40, 10, images->pixmap(i, QSize(32, 32)));
            p.drawPixmap(10 + i * 72, 50, images->pixmap(i, QSize(64, 64)));
        }
    }
    strip->setPixmap(icons);
    strip->setGeometry(0, px(880), px(1280), 124);
    auto* picture = new QLabel(&sheet);
    QPixmap logo(256, 256);
    logo.fill(Qt::transparent);
    {
        QPainter p(&logo);
        // The SVG is drawn onto the transparent 256-pixel square at that full size; this picture
        // is not scaled by k.
        QSvgRenderer(QStringLiteral(":/images/tarvex.svg")).render(&p);
    }
    picture->setPixmap(logo);
    picture->setGeometry(px(860), px(560), 256, 256);

    sheet.show();
    // grab paints the sheet and its children into one pixmap; save picks the image format from the
    // file suffix.
    const QPixmap shot = sheet.grab();
    if (!shot.save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        // Exit codes: 2 for a missing argument, 1 for a failed write, 0 on success.
        return 1;
    }
    return 0;
}
