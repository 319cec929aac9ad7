// Benchmark driver: runs one speed test of the real window off screen and
// prints what it measured as key=value lines; the tick series goes to a CSV
// file when asked. bench/bench.py runs it side by side with the peer tools.
//
//   tarvex_bench [--entry N] [--idle-ms MS] [--limit-s S] [--ticks-csv FILE]
//                [--callgrind-ticks N]
//   tarvex_bench --list-entries     (index and address of every list entry)
#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "app/startup.h"
#include "app/tform1.h"
#include "bench/driver/speed_run.h"
#include "speedtest/lista_tests.h"

namespace {

[[noreturn]] void Usage() {
  std::fprintf(stderr,
               "usage: tarvex_bench [--entry N] [--idle-ms MS] [--limit-s S]\n"
               "                    [--ticks-csv FILE] [--callgrind-ticks N]\n"
               "       tarvex_bench --list-entries\n");
  std::exit(2);
}

int IntArg(const char* text) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || v < 0 || v > 1000000) Usage();
  return static_cast<int>(v);
}

bool WriteTicks(const std::string& path, const bench::RunResult& r) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) return false;
  std::fprintf(f, "t_s,total_kbps,percent,active,max_kbps,w1_kbps,w2_kbps,w3_kbps,w4_kbps,w5_kbps\n");
  for (const auto& t : r.ticks) {
    std::fprintf(f, "%.6f,%llu,%llu,%llu,%llu", t.t_us / 1e6, (unsigned long long)t.total_kbps,
                 (unsigned long long)t.percent, (unsigned long long)t.active,
                 (unsigned long long)t.max_kbps);
    for (auto w : t.worker_kbps) std::fprintf(f, ",%lld", (long long)w);
    std::fprintf(f, "\n");
  }
  return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  bench::RunOptions options;
  std::string ticksCsv;
  if (argc == 2 && std::strcmp(argv[1], "--list-entries") == 0) {
    // The lab maps exactly the program's own hosts, read from its table.
    for (int i = 0; i < kNumeroTests; ++i) std::printf("%d %s\n", i, DireccionTestVelocidad(i).c_str());
    return 0;
  }
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) Usage();
    if (a == "--entry") options.entry = IntArg(argv[++i]);
    else if (a == "--idle-ms") options.idleMs = IntArg(argv[++i]);
    else if (a == "--limit-s") options.limitSeconds = IntArg(argv[++i]);
    else if (a == "--ticks-csv") ticksCsv = argv[++i];
    else if (a == "--callgrind-ticks") options.callgrindTicks = IntArg(argv[++i]);
    else Usage();
  }

  // No display needed: the window draws off screen, as in the tests.
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    setenv("QT_QPA_PLATFORM", "offscreen", 0);

  int qargc = 1;
  QApplication app(qargc, argv);
  setUpApplication(app);
  Form1 = new TForm1;

  bench::SpeedRun run(Form1, options);
  const bench::RunResult r = run.Run();

  const double user = r.cpuAtReport.user - r.cpuAtClick.user;
  const double sys = r.cpuAtReport.system - r.cpuAtClick.system;
  const std::uint64_t lastPercent = r.ticks.empty() ? 0 : r.ticks.back().percent;
  std::printf("reported=%d\n", r.reported ? 1 : 0);
  std::printf("cancelled=%d\n", r.cancelled ? 1 : 0);
  std::printf("caption=%s\n", r.caption.toUtf8().constData());
  std::printf("max_kbps=%llu\n", (unsigned long long)r.maxKbps);
  std::printf("ticks=%zu\n", r.ticks.size());
  std::printf("last_percent=%llu\n", (unsigned long long)lastPercent);
  std::printf("start_return_ms=%.3f\n", r.startReturnUs / 1e3);
  std::printf("report_ms=%.3f\n", r.reportUs / 1e3);
  std::printf("worker_start_ms=%lld,%lld,%lld,%lld,%lld\n", (long long)r.workerStartMs[0],
              (long long)r.workerStartMs[1], (long long)r.workerStartMs[2],
              (long long)r.workerStartMs[3], (long long)r.workerStartMs[4]);
  std::printf("cpu_user_s=%.6f\ncpu_sys_s=%.6f\n", user, sys);
  std::printf("idle_rss_kib=%lld\n", (long long)r.idleRssKiB);
  std::printf("test_peak_kib=%lld\n", (long long)r.testPeakKiB);
  std::printf("peak_reset=%d\n", r.peakReset ? 1 : 0);
  std::printf("measured_ticks=%d\n", r.measuredTicks);

  bool ok = r.reported;
  if (!ticksCsv.empty() && !WriteTicks(ticksCsv, r)) {
    std::fprintf(stderr, "tarvex_bench: cannot write %s\n", ticksCsv.c_str());
    ok = false;
  }
  // Workers are freed by now; leave without tearing the window down, as the
  // program does.
  std::fflush(nullptr);
  _exit(ok ? 0 : 1);
}
