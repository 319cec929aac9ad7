// The portal's host name is one value: every place that shows it, and both
// links, carry the same text.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QTest>
#include <QUrl>

#include "app/portal.h"
#include "platform/widgets/image_combo_box.h"
#include "platform/widgets/link_label.h"
#include "tests/window/window_test_support.h"

namespace {

// Receives the URLs that QDesktopServices passes on once it is registered as the http handler, so
// clicking a link records the address instead of opening a browser.
class UrlRecorder : public QObject {
  Q_OBJECT
 public:
  // Holds every URL passed to open, in click order, so index 0 is plURLLabel1's link and index 1
  // is plURLLabel2's.
  QList<QUrl> opened;
 public slots:
  // It has to be a slot because setUrlHandler calls it by the name "open".
  void open(const QUrl& url) { opened.append(url); }
};

TEST(PortalHost, EveryPlaceCarriesTheOneHostName) {
  const QString host = QString::fromLatin1(kPortalHost);
  // ASSERT stops the test here if the constant differs, since every later check compares against
  // host.
  ASSERT_EQ(host, QStringLiteral("www.quelmar.es"));
  EXPECT_EQ(QString::fromLatin1(kSearchHost), QStringLiteral("google.com"));

  TForm1 form;
  // In both combo boxes the portal host is item 0 and the text shown, and the search host is item
  // 1.
  EXPECT_EQ(form.ComboBox1->itemText(0), host);
  EXPECT_EQ(form.ComboBox1->currentText(), host);
  EXPECT_EQ(form.ComboBox2->itemText(0), host);
  EXPECT_EQ(form.ComboBox2->currentText(), host);
  EXPECT_EQ(form.ComboBox1->itemText(1), QString::fromLatin1(kSearchHost));
  EXPECT_EQ(form.ComboBox2->itemText(1), QString::fromLatin1(kSearchHost));
  EXPECT_EQ(form.plURLLabel2->text(), host);
  EXPECT_EQ(form.Label3->text(), QStringLiteral("Portal de tecnología ") + host);
  EXPECT_EQ(form.ComboBoxEx1->itemText(1), QStringLiteral("Test de velocidad desde ") + host);
  EXPECT_EQ(form.plURLLabel1->text(), host + QStringLiteral("/foros/comunidad/herramientas/tarvex"));

  UrlRecorder recorder;
  // The handler is unset before any assertion runs, so a failing check cannot leave it installed
  // for later tests.
  QDesktopServices::setUrlHandler(QStringLiteral("http"), &recorder, "open");
  QTest::mouseClick(form.plURLLabel1, Qt::LeftButton);
  QTest::mouseClick(form.plURLLabel2, Qt::LeftButton);
  QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
  ASSERT_EQ(recorder.opened.size(), 2);
  for (const QUrl& url : recorder.opened) {
    EXPECT_EQ(url.scheme(), QStringLiteral("http"));
    EXPECT_EQ(url.host(), host);
  }
  // The forum link's text is its address without the scheme.
  EXPECT_EQ(recorder.opened[0].toString(), QStringLiteral("http://") + form.plURLLabel1->text());
  EXPECT_EQ(recorder.opened[1].toString(), QStringLiteral("http://") + form.plURLLabel2->text());
}

}  // namespace

#include "portal_host_test.moc"
