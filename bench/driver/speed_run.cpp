#include "bench/driver/speed_run.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
// Without valgrind's header the counting brackets do nothing.
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_TOGGLE_COLLECT
#define CALLGRIND_DUMP_STATS_AT(x)
#endif

#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>
#include <QtTest/QTest>

#include "app/shared_state.h"
#include "app/tform1.h"
#include "platform/threads/tick.h"
#include "platform/widgets/message_box.h"
#include "speedtest/tdescarga.h"

namespace bench {
namespace {

// A worker's fields may be plain or atomic; read either whole.
template <class T>
auto Load(const T& value) {
  if constexpr (requires { value.load(); })
    return value.load();
  else
    return value;
}

// Spins the event loop for a while, timers and painting included.
void Idle(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

QEventLoop* g_loop = nullptr;

}  // namespace

SpeedRun::SpeedRun(TForm1* form, RunOptions options) : form_(form), options_(options) {}

RunResult SpeedRun::Run() {
  form_->show();
  Idle(options_.idleMs);
  result_.idleRssKiB = ResidentKiB();

  form_->ComboBoxEx1->setCurrentIndex(options_.entry);

  if (options_.callgrindTicks > 0) {
    // The same handler on the same timer, only bracketed for counting.
    QObject::disconnect(form_->Timer1, SIGNAL(timeout()), form_, SLOT(MuestraDatos()));
    connect(form_->Timer1, SIGNAL(timeout()), this, SLOT(MeasuredTick()));
  } else {
    // Connected after the layout's binding, so it runs after each tick.
    connect(form_->Timer1, SIGNAL(timeout()), this, SLOT(AfterTick()));
  }

  SetMessageBoxObserver([this](const MessageBoxRequest& request, QMessageBox* box) {
    result_.reportUs = NowMicros() - clickUs_;
    result_.cpuAtReport = ProcessCpu();
    result_.testPeakKiB = PeakResidentKiB();
    result_.caption = request.caption;
    result_.text = request.text;
    result_.maxKbps = VelocidadMaxima;
    result_.reported = true;
    box->accept();
    QTimer::singleShot(0, this, [this] { Finish(); });
  });

  QEventLoop loop;
  g_loop = &loop;
  QTimer limit;
  limit.setSingleShot(true);
  connect(&limit, &QTimer::timeout, this, [this] {
    if (result_.reported || done_) return;
    result_.cancelled = true;
    Click();
    // A cancel that brings no report within a while: give up on this run.
    QTimer::singleShot(30000, this, [this] { Finish(); });
  });
  limit.start(options_.limitSeconds * 1000);

  result_.peakReset = ResetPeakResident();
  result_.cpuAtClick = ProcessCpu();
  clickUs_ = NowMicros();
  clickTick_ = platform::GetTickCount64();
  Click();
  result_.startReturnUs = NowMicros() - clickUs_;
  for (int i = 1; i <= 5; ++i) {
    if (Hilos[i]) result_.workerStartMs[i - 1] = Load(Hilos[i]->TickInicio) - clickTick_;
    else result_.workerStartMs[i - 1] = -1;
  }
  if (!done_) loop.exec();
  g_loop = nullptr;
  SetMessageBoxObserver(nullptr);
  return result_;
}

void SpeedRun::Click() { QTest::mouseClick(form_->BCButton1, Qt::LeftButton); }

void SpeedRun::AfterTick() {
  TickRecord t{NowMicros() - clickUs_, VelocidadTotal, PorcentajeMedio, HilosActivos.load(),
               VelocidadMaxima, {}};
  // Read again just after the tick (not the tick's own reads): enough to see
  // how the sum splits between the workers.
  for (int i = 1; i <= 5; ++i) t.worker_kbps[i - 1] = Hilos[i] ? Load(Hilos[i]->VelocidadHilo) : -1;
  result_.ticks.push_back(t);
}

void SpeedRun::MeasuredTick() {
  // Counted: ticks with all five transfers under way, from the third such
  // tick on (the first ones still meet text caches being filled).
  static int liveSeen = 0;
  const bool live = HilosActivos.load() == 5 && result_.measuredTicks < options_.callgrindTicks;
  if (live && ++liveSeen > 2) {
    if (result_.measuredTicks == 0) CALLGRIND_START_INSTRUMENTATION;
    CALLGRIND_ZERO_STATS;
    CALLGRIND_TOGGLE_COLLECT;
    form_->MuestraDatos();
    CALLGRIND_TOGGLE_COLLECT;
    if (HilosActivos.load() == 5 && VelocidadTotal > 0) {
      CALLGRIND_DUMP_STATS_AT("one display tick");
      ++result_.measuredTicks;
    }
    if (result_.measuredTicks == options_.callgrindTicks) {
      CALLGRIND_STOP_INSTRUMENTATION;
      QTimer::singleShot(0, this, [this] {
        if (!result_.reported) {
          result_.cancelled = true;
          Click();
        }
      });
    }
  } else {
    form_->MuestraDatos();
  }
  AfterTick();
}

void SpeedRun::Finish() {
  if (done_) return;
  done_ = true;
  if (g_loop) g_loop->quit();
}

}  // namespace bench
