// The version label, written at every activation of the window.
#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>

#include "app/shared_state.h"
#include "platform/widgets/effect_label.h"
#include "platform/widgets/version_info.h"
#include "tests/window/window_test_support.h"

namespace {

// Shows and activates the widget, then waits for the window system to report it active. It returns
// false if that wait times out, so callers assert on it before checking anything activation should
// have changed.
bool activate(QWidget* w) {
  w->show();
  w->activateWindow();
  return QTest::qWaitForWindowActive(w);
}

TEST(Activation, VersionLabelReadsTheFileVersionAtEveryActivation) {
  TForm1 form;
  EXPECT_EQ(form.BGRALabelFX3->text(), QStringLiteral("BGRALabelFX3"));
  ASSERT_TRUE(activate(&form));
  EXPECT_EQ(form.BGRALabelFX3->text(), QStringLiteral("Versión: 10.0.1.552"));
  EXPECT_EQ(form.BGRALabelFX3->size(), form.BGRALabelFX3->sizeHint()) << "fits the new text";

  QWidget other;
  other.resize(100, 100);
  // Activating the other window first takes focus from the form, so each pass makes the form's
  // next activation a new one rather than a repeat on a window that is already active.
  for (int i = 0; i < 25; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(activate(&other));
    EXPECT_FALSE(form.isActiveWindow());
    form.BGRALabelFX3->setText(QStringLiteral("-"));  // shows whether the next activation writes
    ASSERT_TRUE(activate(&form));
    EXPECT_EQ(form.BGRALabelFX3->text(), QStringLiteral("Versión: 10.0.1.552"));
  }
}

TEST(Activation, WithoutVersionInformationTheLabelReadsVersionAlone) {
  TForm1 form;
  // A version component built on a resource that does not exist has no information, so the label
  // gets its prefix with nothing after it.
  form.RxVersionInfo1 = new VersionInfo(QStringLiteral(":/no/such/version.json"), &form);
  ASSERT_TRUE(activate(&form));
  EXPECT_EQ(form.BGRALabelFX3->text(), QStringLiteral("Versión: "));
}

TEST(Activation, LeavesARunningSpeedTestMarkedRunning) {
  TForm1 form;
  TestVelocidadActivo = true;
  const bool activated = activate(&form);
  // The flag is copied before it is reset, so the shared global is cleared even when an assertion
  // below fails and returns early.
  const bool stillRunning = TestVelocidadActivo;
  TestVelocidadActivo = false;
  ASSERT_TRUE(activated);
  EXPECT_TRUE(stillRunning);
}

}  // namespace
