// The layout's event bindings: each one of the window's events reaches its
// handler. Bindings whose handlers start network tests are checked without
// running them: disconnect() succeeds only for a connection that exists.
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include "app/shared_state.h"
#include "tests/window/window_test_support.h"

namespace {

struct Binding {
  const char* sender;  // control name, or "" for the window itself
  const char* signal;  // SIGNAL() text
  const char* slot;    // SLOT() text
};

TEST(Bindings, EveryEventOfTheLayoutIsBoundToItsHandler) {
  const std::vector<Binding> bindings = {
      {"", SIGNAL(activated()), SLOT(FormActivate())},
      {"BCButton1", SIGNAL(clicked()), SLOT(TestVelocidad())},
      {"BCButton2", SIGNAL(clicked()), SLOT(TestPing())},
      {"BCButton3", SIGNAL(clicked()), SLOT(TestTracert())},
      {"CheckBox1", SIGNAL(toggled(bool)), SLOT(CambiaNombreServidor())},
      {"CheckBox2", SIGNAL(toggled(bool)), SLOT(CambiaNombreServidor())},
      {"plURLLabel1", SIGNAL(clicked()), SLOT(AbreForoOficial())},
      {"plURLLabel2", SIGNAL(clicked()), SLOT(AbreQuelmar())},
      {"Timer1", SIGNAL(timeout()), SLOT(MuestraDatos())},
  };
  TForm1 form;
  for (const Binding& b : bindings) {
    SCOPED_TRACE(std::string(b.sender) + " " + b.signal);
    QObject* sender = *b.sender ? form.findChild<QObject*>(QString::fromLatin1(b.sender)) : &form;
    ASSERT_NE(sender, nullptr);
    EXPECT_TRUE(QObject::disconnect(sender, b.signal, &form, b.slot));
    // Bound once: a second binding would run the handler twice.
    EXPECT_FALSE(QObject::disconnect(sender, b.signal, &form, b.slot));
  }
}

class UrlRecorder : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> opened;
 public slots:
  void open(const QUrl& url) { opened.append(url); }
};

// Every test here routes http:// to the recorder: no browser is started.
class LinkClicks : public ::testing::Test {
 protected:
  void SetUp() override { QDesktopServices::setUrlHandler(QStringLiteral("http"), &recorder, "open"); }
  void TearDown() override { QDesktopServices::unsetUrlHandler(QStringLiteral("http")); }
  UrlRecorder recorder;
  TForm1 form;
};

TEST_F(LinkClicks, EachClickOpensItsAddressOnce) {
  struct Case {
    QWidget* link;
    QUrl url;
  };
  const std::vector<Case> cases = {
      {form.plURLLabel1, QUrl(QStringLiteral("http://www.quelmar.es/foros/comunidad/herramientas/tarvex"))},
      {form.plURLLabel2, QUrl(QStringLiteral("http://www.quelmar.es"))}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link->objectName().toStdString());
    recorder.opened.clear();
    QTest::mouseClick(c.link, Qt::LeftButton);
    ASSERT_EQ(recorder.opened.size(), 1);
    EXPECT_EQ(recorder.opened[0], c.url);
    EXPECT_EQ(recorder.opened[0].toString(), c.url.toString());
    QTest::mouseClick(c.link, Qt::LeftButton);
    QTest::mouseClick(c.link, Qt::LeftButton);
    EXPECT_EQ(recorder.opened.size(), 3) << "every further click opens the page again";
  }
}

TEST_F(LinkClicks, ClickingAnythingElseOpensNothing) {
  QTest::mouseClick(form.Label2, Qt::LeftButton);
  QTest::mouseClick(form.Label3, Qt::LeftButton);
  QTest::mouseClick(form.Image1, Qt::LeftButton);
  // Pressed on the link but released elsewhere: no click.
  QTest::mousePress(form.plURLLabel2, Qt::LeftButton);
  QTest::mouseRelease(form.plURLLabel2, Qt::LeftButton, {}, QPoint(-50, -50));
  EXPECT_TRUE(recorder.opened.isEmpty());
}

TEST(Bindings, TimerTicksOnlyWhileEnabled) {
  TForm1 form;
  QSignalSpy ticks(form.Timer1, SIGNAL(timeout()));
  QTest::qWait(300);
  EXPECT_EQ(ticks.count(), 0);
  // The handler bound to the tick is the speed test's; keep it out of this test.
  ASSERT_TRUE(QObject::disconnect(form.Timer1, SIGNAL(timeout()), &form, SLOT(MuestraDatos())));
  form.Timer1->setEnabled(true);
  EXPECT_TRUE(ticks.wait(2000));
  form.Timer1->setEnabled(false);
}

}  // namespace

#include "bindings_test.moc"
