/*
 * Drives the real main window from the tests. Window lazily creates the global Form1 and installs
 * a message-box observer that records each box, runs the test's hook and then accepts it, so no
 * dialog blocks a run. WaitUntil polls a condition while pumping the event loop, which is what
 * lets the workers' synchronised steps execute on the main thread. The idle checks, grid readers
 * and row hooks all build on that. Their state lives in function-local statics shared by every
 * test of the binary.
 */
#include "window_harness.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMessageBox>
#include <QMetaObject>
#include <QThread>

#include <map>

#include "app/shared_state.h"
#include "platform/widgets/gradient_button.h"
#include "platform/widgets/message_box.h"
#include "platform/widgets/string_grid.h"

namespace harness {
namespace {

std::vector<Box>& boxes() {
  static std::vector<Box> b;
  return b;
}

std::function<void(const Box&)>& boxHook() {
  static std::function<void(const Box&)> h;
  return h;
}

std::map<StringGrid*, QMetaObject::Connection>& rowHooks() {
  static std::map<StringGrid*, QMetaObject::Connection> m;
  return m;
}

}  // namespace

TForm1* Window() {
  if (Form1 == nullptr) {
    Form1 = new TForm1;
    Form1->show();
    SetMessageBoxObserver([](const MessageBoxRequest& r, QMessageBox* box) {
      const Box b{r.text, r.caption, r.flags};
      boxes().push_back(b);
      // The hook runs before accept, inside the box's modal loop, so a test can act while the box
      // is still open.
      if (boxHook()) boxHook()(b);
      box->accept();
    });
  }
  return Form1;
}

std::vector<Box> Boxes() { return boxes(); }
void ClearBoxes() { boxes().clear(); }
void OnBox(std::function<void(const Box&)> onBox) { boxHook() = std::move(onBox); }

bool WaitUntil(const std::function<bool()>& done, int ms) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    // The deadline is checked only after done() fails, so a condition that already holds returns
    // true even with ms of 0.
    if (t.elapsed() > ms) return false;
    // Pumping posted events is what delivers the queued calls from worker threads. The 1 ms sleep
    // keeps the loop from spinning hot.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(1);
  }
  return true;
}

void Spin(int ms) {
  // A condition that never holds makes WaitUntil run the full ms; its false result is discarded.
  WaitUntil([] { return false; }, ms);
}

// Idle needs the flag cleared and the button restored to image 3 with its start caption, since the
// flag alone does not prove that the window reset the button.
bool PingIdle() {
  return !PingActivo && Form1->BCButton2->imageIndex() == 3 &&
         Form1->BCButton2->caption() == QStringLiteral("Comenzar test de ping");
}

bool TracertIdle() {
  return !TracertActivo && Form1->BCButton3->imageIndex() == 4 &&
         Form1->BCButton3->caption() == QStringLiteral("Comenzar test de tracert");
}

bool WaitPingIdle(int ms) { return WaitUntil(PingIdle, ms); }
bool WaitTracertIdle(int ms) { return WaitUntil(TracertIdle, ms); }

std::vector<std::vector<QString>> Cells(const StringGrid* grid) {
  // Rows are sized to include fixed row 0, and row 0 and column 0 stay empty, so indexes equal
  // grid coordinates; cell takes the column first.
  std::vector<std::vector<QString>> cells(static_cast<std::size_t>(grid->rowCountWithFixed()));
  for (int r = 1; r < grid->rowCountWithFixed(); ++r) {
    cells[static_cast<std::size_t>(r)].resize(static_cast<std::size_t>(grid->colCount()));
    for (int c = 1; c < grid->colCount(); ++c)
      cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = grid->cell(c, r);
  }
  return cells;
}

int FilledRows(const StringGrid* grid) {
  int n = 0;
  for (int r = 1; r < grid->rowCountWithFixed(); ++r) {
    for (int c = 1; c < grid->colCount(); ++c) {
      if (!grid->cell(c, r).isEmpty()) {
        ++n;
        break;
      }
    }
  }
  return n;
}

void OnRow(StringGrid* grid, std::function<void(int row)> onRow) {
  auto& hooks = rowHooks();
  // Any earlier connection for this grid is dropped first, so each grid has at most one hook.
  if (auto it = hooks.find(grid); it != hooks.end()) {
    QObject::disconnect(it->second);
    hooks.erase(it);
  }
  if (!onRow) return;
  hooks[grid] = QObject::connect(
      grid->model(), &QAbstractItemModel::dataChanged, grid,
      [grid, onRow](const QModelIndex& from, const QModelIndex& to) {
        // The last column is never empty in a written row ("*" or digits).
        const int last = grid->colCount() - 1;
        for (int r = from.row(); r <= to.row(); ++r)
          if (from.column() <= last - 1 && to.column() >= last - 1 && !grid->cell(last, r + 1).isEmpty())
            onRow(r + 1);
      });
}

void Click(QWidget* gradientButton) {
  auto* button = qobject_cast<GradientButton*>(gradientButton);
  // Emitting clicked runs the connected slots directly, whether or not the button is enabled,
  // unlike a simulated mouse press.
  emit button->clicked();
}

}  // namespace harness
