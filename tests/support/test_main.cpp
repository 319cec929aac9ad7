// GoogleTest main for tests that need Qt: one QApplication for the whole
// binary, set up the way the program sets itself up.
#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>

#include "app/startup.h"

int main(int argc, char** argv) {
  // Without a display QApplication aborts; tests then draw off screen.
  if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr &&
      std::getenv("QT_QPA_PLATFORM") == nullptr)
    setenv("QT_QPA_PLATFORM", "offscreen", 1);

  testing::InitGoogleTest(&argc, argv);
  prepareScreenScaling();
  QApplication app(argc, argv);
  setUpApplication(app);
  return RUN_ALL_TESTS();
}
