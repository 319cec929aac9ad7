// Runs one speed test in the real window, as a user would: picks the
// entry, clicks the start button, lets the 125 ms display run, and records
// what every tick left in the shared totals until the end-of-test report.
#pragma once

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

#include "bench/driver/process_stats.h"

class TForm1;

namespace bench {

struct TickRecord {
  std::int64_t t_us;           // since the click
  std::uint64_t total_kbps;    // VelocidadTotal after the tick
  std::uint64_t percent;       // PorcentajeMedio after the tick
  std::uint64_t active;        // HilosActivos after the tick
  std::uint64_t max_kbps;      // VelocidadMaxima after the tick
  std::array<std::int64_t, 5> worker_kbps;  // each VelocidadHilo just after; -1 once freed
};

struct RunOptions {
  int entry = 2;                // speed-test list entry
  int idleMs = 1000;            // idle window before the click
  int limitSeconds = 300;       // cancel the test after this long
  int callgrindTicks = 0;       // >0: count this many ticks under callgrind, then cancel
};

struct RunResult {
  bool reported = false;        // the end-of-test report was seen
  bool cancelled = false;       // the bench cancelled the test
  QString caption;
  QString text;
  std::uint64_t maxKbps = 0;    // VelocidadMaxima at the report
  std::vector<TickRecord> ticks;
  std::int64_t startReturnUs = 0;   // the click handler returned (size requests done)
  std::int64_t reportUs = 0;        // the report opened
  std::array<std::int64_t, 5> workerStartMs{};  // each TickInicio, ms after the click
  CpuTimes cpuAtClick, cpuAtReport;
  std::int64_t idleRssKiB = -1;     // resident set of the idle window
  std::int64_t testPeakKiB = -1;    // peak resident set from the click to the report
  bool peakReset = false;           // the peak was reset at the click
  int measuredTicks = 0;            // callgrind mode: ticks counted
};

class SpeedRun : public QObject {
  Q_OBJECT

 public:
  SpeedRun(TForm1* form, RunOptions options);
  // Runs the whole sequence in nested event loops and returns when the
  // report has been closed (or the limit struck).
  RunResult Run();

 private slots:
  void AfterTick();       // runs after the window's own tick handler
  void MeasuredTick();    // callgrind mode: stands in for the layout's binding

 private:
  void Click();
  void Finish();

  TForm1* form_;
  RunOptions options_;
  RunResult result_;
  std::int64_t clickUs_ = 0;
  std::int64_t clickTick_ = 0;
  bool done_ = false;
};

}  // namespace bench
