#include "app/tform1.h"

#include <QDesktopServices>
#include <QEvent>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <QUrl>

#include "app/layout_scaling.h"
#include "app/portal.h"
#include "platform/widgets/desktop_centre.h"
#include "platform/widgets/layout_scale.h"

TForm1* Form1 = nullptr;

namespace {

// Draws the picture named by the label's "picture" property at the label's
// size, sharp at the screen's pixel ratio.
void paintPicture(QLabel* label) {
  const QString source = label->property("picture").toString();
  QSvgRenderer svg(source);
  if (!svg.isValid()) return;
  const qreal ratio = label->devicePixelRatioF();
  QPixmap pixmap(label->size() * ratio);
  pixmap.fill(Qt::transparent);
  {
    QPainter painter(&pixmap);
    svg.render(&painter);
  }
  pixmap.setDevicePixelRatio(ratio);
  label->setPixmap(pixmap);
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
  setupUi(this);

  // Single border: minimise and close, no maximise; the size is fixed below.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

  // The layout is drawn at 144 dpi.
  scaleLayout(this, layoutScale(this));
  paintPicture(Image1);

  BCButton1->setImageList(ImageList1);
  BCButton2->setImageList(ImageList1);
  BCButton3->setImageList(ImageList1);
  ComboBoxEx1->setImageList(ImageList1);

  // Centred on the desktop when first shown: the frame, title bar included.
  centreOnDesktop(this);
}

TForm1::~TForm1() = default;

void TForm1::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) emit activated();
}

// Runs at every activation. It leaves TestVelocidadActivo alone: clearing it
// while a speed test runs would let the next click start a second test over
// the running one instead of cancelling it.
void TForm1::FormActivate() {
  BGRALabelFX3->setText(QStringLiteral("Versión: ") + RxVersionInfo1->fileVersion());
}

// Whether the browser could be started is not our concern: nothing is shown.
void TForm1::AbreForoOficial() { QDesktopServices::openUrl(QUrl(QString::fromLatin1(kForumUrl))); }

void TForm1::AbreQuelmar() { QDesktopServices::openUrl(QUrl(QString::fromLatin1(kPortalUrl))); }
