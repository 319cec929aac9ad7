// The start-up's switch of Qt's own dpi scaling: in force while the
// application object is built, gone afterwards (programs we start must not
// inherit it), and never over the user's own setting.
#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>

#include <optional>

#include "app/startup.h"

namespace {

constexpr char kVariable[] = "QT_ENABLE_HIGHDPI_SCALING";

std::optional<QByteArray> variable() {
  if (!qEnvironmentVariableIsSet(kVariable)) return std::nullopt;
  return qgetenv(kVariable);
}

class ScreenScaling : public ::testing::Test {
 protected:
  void TearDown() override {
    if (saved) qputenv(kVariable, *saved);
    else qunsetenv(kVariable);
  }
  const std::optional<QByteArray> saved = variable();
};

TEST_F(ScreenScaling, OffForTheApplicationObjectOnlyWhenTheUserSetNothing) {
  qunsetenv(kVariable);
  prepareScreenScaling();
  EXPECT_EQ(variable(), QByteArray("0"));
  setUpApplication(*qApp);
  EXPECT_EQ(variable(), std::nullopt);
}

TEST_F(ScreenScaling, TheUsersOwnSettingStaysAsItIs) {
  for (const char* users : {"1", "0", ""}) {
    qputenv(kVariable, users);
    prepareScreenScaling();
    setUpApplication(*qApp);
    EXPECT_EQ(variable(), QByteArray(users)) << "user's value \"" << users << '"';
  }
}

}  // namespace
