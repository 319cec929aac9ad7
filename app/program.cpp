#include "app/program.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>
#include <unistd.h>

#include "app/startup.h"
#include "app/tform1.h"

namespace {

// Closing the window ends the program at once, whatever runs. A normal
// return would run the destructors of the window and of the worker table,
// which wait for worker threads (a download, or a ping or traceroute worker
// blocked in a call to the main thread that will never be served). So leave
// through _exit, after flushing what was written to stdout/stderr.
[[noreturn]] void endProgram() {
  std::fflush(nullptr);
  _exit(0);
}

}  // namespace

void runProgram(int argc, char** argv) {
  prepareScreenScaling();
  // The window's layout is compiled into the program (uic), so a window
  // without its layout cannot be built at all, let alone at run time.
  QApplication app(argc, argv);
  setUpApplication(app);
  // The program's picture, as the Windows build's MAINICON is; the desktop
  // entry installed on Linux carries the same name.
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/images/tarvex.svg")));
  QGuiApplication::setDesktopFileName(QStringLiteral("tarvex"));

  Form1 = new TForm1;
  // End right inside the close, even if a nested event loop is running.
  QObject::connect(&app, &QGuiApplication::lastWindowClosed, &app, [] { endProgram(); });
  Form1->show();
  app.exec();
  endProgram();
}
