// The ping and traceroute pages against the network lab: the real window,
// the real workers and echo client, lab routers and server. Each group runs
// in a lab of its own (see CMakeLists.txt for the lab options per group).
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QString>
#include <QTimer>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "app/shared_state.h"
#include "tests/lab/lab_env.h"
#include "platform/widgets/gradient_button.h"
#include "platform/widgets/limit_spin_box.h"
#include "platform/widgets/string_grid.h"
#include "window_harness.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// A name the lab's hosts files do not hold (and the lab resolves only from
// its files), so it resolves to nothing at once.
const QString kNoName = QStringLiteral("sin-nombre.invalid");

const QString kCancelTracert = QStringLiteral("El test de tracert ha sido cancelado por el usuario.");

int Ms(const QString& cell) {
  bool ok = false;
  const int v = cell.toInt(&ok);
  return ok ? v : -100;
}

class Lab : public ::testing::Test {
 protected:
  void SetUp() override {
    TARVEX_REQUIRE_LAB_OR_SKIP();
    lab = lab::Env::fromEnvironment();
    w = harness::Window();
    ASSERT_TRUE(harness::PingIdle());
    ASSERT_TRUE(harness::TracertIdle());
    harness::ClearBoxes();
    harness::OnBox(nullptr);
    w->CheckBox1->setChecked(false);
    w->CheckBox2->setChecked(false);
  }
  void TearDown() override {
    if (w == nullptr) return;
    harness::OnRow(w->StringGrid1, nullptr);
    harness::OnRow(w->StringGrid2, nullptr);
    EXPECT_TRUE(harness::WaitPingIdle());
    EXPECT_TRUE(harness::WaitTracertIdle());
    if (delayMs > 0) {
      EXPECT_EQ(lab.control("delay off"), 0);
    }
  }

  void Ping(const QString& server, int count, bool names) {
    w->ComboBox1->setCurrentText(server);
    w->SpinEdit1->setValue(count);
    w->CheckBox1->setChecked(names);
    harness::Click(w->BCButton2);
  }
  void Tracert(const QString& server, int maxHops, bool names) {
    w->ComboBox2->setCurrentText(server);
    w->SpinEdit2->setValue(maxHops);
    w->CheckBox2->setChecked(names);
    harness::Click(w->BCButton3);
  }
  QString PingCell(int col, int row) const { return w->StringGrid1->cell(col, row); }
  QString HopCell(int col, int row) const { return w->StringGrid2->cell(col, row); }

  int Routers() const { return static_cast<int>(lab.routers.size()); }
  QString Router4(int i) const { return Q(lab.routers.at(static_cast<std::size_t>(i - 1)).addr4); }
  QString Router6(int i) const { return Q(lab.routers.at(static_cast<std::size_t>(i - 1)).addr6); }
  QString RouterName(int i) const { return Q(lab.routers.at(static_cast<std::size_t>(i - 1)).name); }

  // Every round trip gains ms from now on (0: none).
  void Delay(int ms) {
    ASSERT_EQ(lab.control(ms > 0 ? "delay " + std::to_string(ms) : std::string("delay off")), 0);
    delayMs = ms;
  }
  int DelayMs() const { return delayMs; }

  // The hop addresses from the client to the server.
  std::vector<QString> RouteAddresses(bool v6) const {
    std::vector<QString> hops;
    for (int i = 1; i <= Routers(); ++i) hops.push_back(v6 ? Router6(i) : Router4(i));
    hops.push_back(v6 ? Q(lab.server6) : Q(lab.server4));
    return hops;
  }

  void ExpectTimes(int row, int firstCol, int lastCol, const StringGrid* grid) const {
    for (int c = firstCol; c <= lastCol; ++c) {
      const int ms = Ms(grid->cell(c, row));
      EXPECT_GE(ms, DelayMs()) << "row " << row << " col " << c << ": " << grid->cell(c, row).toStdString();
      EXPECT_LT(ms, 2000) << "row " << row << " col " << c;
    }
  }

  TForm1* w = nullptr;
  lab::Env lab;
  int delayMs = 0;
};

// --- ping -------------------------------------------------------------------

using LabPing = Lab;

TEST_F(LabPing, RowsPerProbeWithAndWithoutNames) {
  Delay(30);
  const QString server = Q(lab.serverName);
  Ping(server, 10, false);
  ASSERT_TRUE(harness::WaitPingIdle());
  for (int r = 1; r <= 10; ++r) {
    EXPECT_EQ(PingCell(1, r), "---") << r;
    EXPECT_EQ(PingCell(2, r), Q(lab.server4)) << r;  // a name's IPv4 address first
  }
  for (int r = 1; r <= 10; ++r) ExpectTimes(r, 3, 3, w->StringGrid1);

  // A new run starts at row 1 on an emptied grid.
  Ping(server, 4, true);
  ASSERT_TRUE(harness::WaitPingIdle());
  EXPECT_EQ(harness::FilledRows(w->StringGrid1), 4);
  for (int r = 1; r <= 4; ++r) {
    EXPECT_EQ(PingCell(1, r), server) << r;
    EXPECT_EQ(PingCell(2, r), Q(lab.server4)) << r;
    ExpectTimes(r, 3, 3, w->StringGrid1);
  }
  // An address without a name shows the address as its name.
  Ping(Q(lab.noname4), 4, true);
  ASSERT_TRUE(harness::WaitPingIdle());
  EXPECT_EQ(PingCell(1, 1), Q(lab.noname4));
  EXPECT_EQ(PingCell(2, 4), Q(lab.noname4));
  EXPECT_TRUE(harness::Boxes().empty());
}

TEST_F(LabPing, OnlyThePingBoxDecidesOnNames) {
  w->CheckBox1->setChecked(false);
  w->CheckBox2->setChecked(true);
  EXPECT_FALSE(ObtieneNombre.load());
  w->CheckBox1->setChecked(true);
  EXPECT_TRUE(ObtieneNombre.load());
  w->CheckBox2->setChecked(false);
  EXPECT_TRUE(ObtieneNombre.load());
  w->CheckBox2->setChecked(true);
  EXPECT_TRUE(ObtieneNombre.load());
  w->CheckBox1->setChecked(false);
  EXPECT_FALSE(ObtieneNombre.load());

  // The traceroute's box does not name the ping's rows.
  w->CheckBox2->setChecked(true);
  Ping(Q(lab.server4), 4, false);
  ASSERT_TRUE(harness::WaitPingIdle());
  EXPECT_EQ(PingCell(1, 1), "---");
}

TEST_F(LabPing, SilentTargetGivesRowsAboutTwoSecondsApart) {
  std::vector<qint64> at(11, -1);
  QElapsedTimer clock;
  harness::OnRow(w->StringGrid1, [&](int row) { at[static_cast<std::size_t>(row)] = clock.elapsed(); });
  clock.start();
  Ping(Q(lab.blackhole4), 4, true);
  ASSERT_TRUE(harness::WaitPingIdle());
  for (int r = 1; r <= 4; ++r) {
    EXPECT_EQ(PingCell(1, r), "No Responde") << r;
    EXPECT_EQ(PingCell(2, r), "") << r;
    EXPECT_EQ(PingCell(3, r), "*") << r;
    const qint64 gap = at[static_cast<std::size_t>(r)] - (r == 1 ? 0 : at[static_cast<std::size_t>(r - 1)]);
    EXPECT_GE(gap, 1900) << r;  // each probe waits out its 2000 ms
    EXPECT_LT(gap, 5000) << r;
  }
  EXPECT_EQ(harness::FilledRows(w->StringGrid1), 4);
  EXPECT_TRUE(harness::Boxes().empty());
}

TEST_F(LabPing, NameThatDoesNotResolveGivesEmptyRows) {
  for (bool names : {false, true}) {
    Ping(kNoName, 4, names);
    ASSERT_TRUE(harness::WaitPingIdle());
    for (int r = 1; r <= 4; ++r) {
      EXPECT_EQ(PingCell(1, r), names ? "No Responde" : "---") << r;
      EXPECT_EQ(PingCell(2, r), "") << r;
      EXPECT_EQ(PingCell(3, r), "*") << r;
    }
  }
  EXPECT_TRUE(harness::Boxes().empty());
}

TEST_F(LabPing, ErrorAnswerShowsTheFailureMessage) {
  for (const std::string& target : {lab.unreach4, lab.prohibit4, lab.unreach6, lab.prohibit6}) {
    SCOPED_TRACE(target);
    harness::ClearBoxes();
    Ping(Q(target), 10, false);
    ASSERT_TRUE(harness::WaitPingIdle());
    EXPECT_EQ(harness::FilledRows(w->StringGrid1), 0);  // the failing probe gets no row
    const auto boxes = harness::Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Error en test de ping");
    EXPECT_EQ(boxes[0].flags, 0x10u);
    EXPECT_TRUE(w->ComboBox1->isEnabled());
    EXPECT_TRUE(w->SpinEdit1->isEnabled());
    EXPECT_TRUE(w->CheckBox1->isEnabled());
  }
}

// An international name, handed over in UTF-8 from the server box, and
// its name found back in UTF-8 for the grids, with the program in the C
// locale (a user without LANG), where the resolver converts nothing.
TEST_F(LabPing, InternationalNameInBothGrids) {
  const std::string before = setlocale(LC_ALL, nullptr);
  setlocale(LC_ALL, "C");
  struct Restore {
    std::string locale;
    ~Restore() { setlocale(LC_ALL, locale.c_str()); }
  } restore{before};
  const QString name = QStringLiteral("se\u00f1or.lab.test");
  ASSERT_EQ(name, Q(lab.idnName));
  Ping(name, 4, true);
  ASSERT_TRUE(harness::WaitPingIdle());
  for (int r = 1; r <= 4; ++r) {
    EXPECT_EQ(PingCell(1, r), name) << r;
    EXPECT_EQ(PingCell(2, r), Q(lab.idn4)) << r;
  }
  Tracert(name, 24, true);
  ASSERT_TRUE(harness::WaitTracertIdle());
  const int last = Routers() + 1;
  ASSERT_EQ(harness::FilledRows(w->StringGrid2), last);
  EXPECT_EQ(HopCell(1, last), name);
  EXPECT_EQ(HopCell(2, last), Q(lab.idn4));
  EXPECT_TRUE(harness::Boxes().empty());
}

// With a long added delay every probe takes a while: a click a third of
// the way into it lands inside it, with room to spare on both sides.
using LabPingCancel = Lab;

TEST_F(LabPingCancel, ClickDuringAProbeStillShowsItsRow) {
  Delay(900);
  const QString server = Q(lab.server4);
  // Click during probe 2 of 4: rows 1 and 2, then the cancel message.
  harness::OnRow(w->StringGrid1, [&](int row) {
    if (row == 1) QTimer::singleShot(DelayMs() / 3, w, [&] { harness::Click(w->BCButton2); });
  });
  Ping(server, 4, false);
  ASSERT_TRUE(harness::WaitPingIdle());
  EXPECT_EQ(harness::FilledRows(w->StringGrid1), 2);
  auto boxes = harness::Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Test de ping cancelado por el usuario.");
  EXPECT_EQ(boxes[0].caption, "Test de ping cancelado");
  EXPECT_EQ(boxes[0].flags, 0x10u);

  // Click during the last probe: its row, and no message.
  harness::ClearBoxes();
  harness::OnRow(w->StringGrid1, [&](int row) {
    if (row == 3) QTimer::singleShot(DelayMs() / 3, w, [&] { harness::Click(w->BCButton2); });
  });
  Ping(server, 4, false);
  ASSERT_TRUE(harness::WaitPingIdle());
  EXPECT_EQ(harness::FilledRows(w->StringGrid1), 4);
  EXPECT_TRUE(harness::Boxes().empty());
  EXPECT_FALSE(CancelaPing.load());
}

// --- traceroute ---------------------------------------------------------------

using LabTracert = Lab;

// The hop addresses that `traceroute -I -n` finds on the same lab.
std::vector<QString> SystemTraceroute(const QString& target) {
  std::vector<QString> hops;
  const std::string cmd = "traceroute -I -n -q 1 -w 2 -m 24 '" + target.toStdString() + "' 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return hops;
  char line[512];
  bool header = true;
  while (std::fgets(line, sizeof line, p) != nullptr) {
    if (header) {  // "traceroute to ..."
      header = false;
      continue;
    }
    std::istringstream in(line);
    std::string number, address;
    in >> number >> address;
    hops.push_back(address == "*" ? QString() : QString::fromStdString(address));
  }
  pclose(p);
  return hops;
}

TEST_F(LabTracert, RouteToTheServerWithAndWithoutNames) {
  Delay(30);
  const std::vector<QString> route = RouteAddresses(false);
  for (bool names : {false, true}) {
    SCOPED_TRACE(names ? "names on" : "names off");
    Tracert(Q(lab.serverName), 24, names);
    ASSERT_TRUE(harness::WaitTracertIdle());
    ASSERT_EQ(harness::FilledRows(w->StringGrid2), static_cast<int>(route.size()));
    for (int h = 1; h <= static_cast<int>(route.size()); ++h) {
      EXPECT_EQ(HopCell(2, h), route[static_cast<std::size_t>(h - 1)]) << h;
      const QString name = h <= Routers() ? RouterName(h) : Q(lab.serverName);
      EXPECT_EQ(HopCell(1, h), names ? name : QStringLiteral("---")) << h;
      ExpectTimes(h, 3, 5, w->StringGrid2);
    }
  }
  EXPECT_TRUE(harness::Boxes().empty());

  // The same hop list as the system's traceroute.
  const std::vector<QString> system = SystemTraceroute(Q(lab.server4));
  EXPECT_EQ(system, route);
}

TEST_F(LabTracert, SilentRouterGivesARowWithoutAddress) {
  // Names on: the silent hop has no address to look up, so no name either.
  ASSERT_EQ(lab.control("silence 2 on"), 0);
  Tracert(Q(lab.server4), 24, true);
  ASSERT_TRUE(harness::WaitTracertIdle());
  EXPECT_EQ(lab.control("silence 2 off"), 0);
  EXPECT_EQ(harness::FilledRows(w->StringGrid2), Routers() + 1);
  EXPECT_EQ(HopCell(1, 2), "");
  EXPECT_EQ(HopCell(2, 2), "");
  for (int c = 3; c <= 5; ++c) EXPECT_EQ(HopCell(c, 2), "*");
  EXPECT_EQ(HopCell(1, 1), RouterName(1));
  EXPECT_EQ(HopCell(2, 1), Router4(1));
  EXPECT_EQ(HopCell(2, 3), Router4(3));
  EXPECT_EQ(HopCell(2, Routers() + 1), Q(lab.server4));
  EXPECT_TRUE(harness::Boxes().empty());
}

TEST_F(LabTracert, TargetThatDoesNotAnswerFails) {
  for (const QString& target : {Q(lab.unreach4), Q(lab.blackhole4), kNoName}) {
    SCOPED_TRACE(target.toStdString());
    harness::ClearBoxes();
    Tracert(target, 24, false);
    ASSERT_TRUE(harness::WaitTracertIdle());
    EXPECT_EQ(harness::FilledRows(w->StringGrid2), 0);
    const auto boxes = harness::Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Fallo al acceder al dominio en test de tracert");
    EXPECT_EQ(boxes[0].flags, 0x10u);
    EXPECT_TRUE(boxes[0].text.startsWith("Se ha producido un fallo al acceder al dominio\r"));
  }
}

TEST_F(LabTracert, ClickAfterTheLastRowCountsAsACancel) {
  const int last = Routers() + 1;
  // The click comes inside the step that writes the last row: after the
  // row, before the end step.
  harness::OnRow(w->StringGrid2, [&](int row) {
    if (row == last) harness::Click(w->BCButton3);
  });
  Tracert(Q(lab.server4), 24, false);
  ASSERT_TRUE(harness::WaitTracertIdle());
  EXPECT_EQ(harness::FilledRows(w->StringGrid2), last);
  const auto boxes = harness::Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, kCancelTracert);
  EXPECT_EQ(boxes[0].caption, "Test cancelado por el usuario");
  EXPECT_EQ(boxes[0].flags, 0x40u);
}

TEST_F(LabTracert, ChangesDuringARunCountFromTheNextRun) {
  harness::OnRow(w->StringGrid2, [&](int row) {
    if (row != 1) return;
    // The page's controls stay enabled while the test runs.
    EXPECT_TRUE(w->ComboBox2->isEnabled());
    EXPECT_TRUE(w->SpinEdit2->isEnabled());
    EXPECT_TRUE(w->CheckBox2->isEnabled());
    w->ComboBox2->setCurrentText(Router4(1));
    w->SpinEdit2->setValue(64);
    w->CheckBox2->setChecked(true);
  });
  Tracert(Q(lab.server4), 24, false);
  ASSERT_TRUE(harness::WaitTracertIdle());
  harness::OnRow(w->StringGrid2, nullptr);
  EXPECT_EQ(harness::FilledRows(w->StringGrid2), Routers() + 1);
  EXPECT_EQ(HopCell(1, Routers() + 1), "---");

  harness::Click(w->BCButton3);  // the changed values now
  ASSERT_TRUE(harness::WaitTracertIdle());
  EXPECT_EQ(harness::FilledRows(w->StringGrid2), 1);
  EXPECT_EQ(HopCell(1, 1), RouterName(1));
  EXPECT_EQ(HopCell(2, 1), Router4(1));
  EXPECT_TRUE(harness::Boxes().empty());
}

// Likewise for the probes of a hop.
using LabTracertCancel = Lab;

TEST_F(LabTracertCancel, ClickDuringAHopDropsItsRow) {
  Delay(900);
  harness::OnRow(w->StringGrid2, [&](int row) {
    if (row == 1) QTimer::singleShot(DelayMs() / 3, w, [&] { harness::Click(w->BCButton3); });
  });
  Tracert(Q(lab.server4), 24, false);
  ASSERT_TRUE(harness::WaitTracertIdle());
  EXPECT_EQ(harness::FilledRows(w->StringGrid2), 1);
  EXPECT_EQ(HopCell(2, 1), Router4(1));
  const auto boxes = harness::Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, kCancelTracert);

  // The next run is not cancelled.
  harness::ClearBoxes();
  harness::OnRow(w->StringGrid2, nullptr);
  Delay(0);
  Tracert(Q(lab.server4), 24, false);
  ASSERT_TRUE(harness::WaitTracertIdle());
  EXPECT_EQ(harness::FilledRows(w->StringGrid2), Routers() + 1);
  EXPECT_TRUE(harness::Boxes().empty());
}

// A forger in router 1 answers every echo request at once with an echo
// reply from router 2's address, ahead of any real answer. The trace must
// not take it for the target (and stop at hop 2): it goes on to the real
// server; a blackholed target, which only the forger answers, fails.
using LabForged = Lab;

TEST_F(LabForged, TracertDoesNotStopAtTheForger) {
  ASSERT_EQ(lab.control("forge reply-from " + lab.routers.at(1).addr4 + " " + lab.routers.at(1).addr6), 0);
  for (bool v6 : {false, true}) {
    SCOPED_TRACE(v6 ? "IPv6" : "IPv4");
    const std::vector<QString> route = RouteAddresses(v6);
    Tracert(v6 ? Q(lab.server6) : Q(lab.server4), 24, false);
    ASSERT_TRUE(harness::WaitTracertIdle());
    ASSERT_EQ(harness::FilledRows(w->StringGrid2), static_cast<int>(route.size()));
    for (int h = 1; h <= static_cast<int>(route.size()); ++h)
      EXPECT_EQ(HopCell(2, h), route[static_cast<std::size_t>(h - 1)]) << h;
    EXPECT_TRUE(harness::Boxes().empty());
  }

  Tracert(Q(lab.blackhole4), 24, false);
  ASSERT_TRUE(harness::WaitTracertIdle());
  EXPECT_EQ(lab.control("forge off"), 0);
  EXPECT_EQ(harness::FilledRows(w->StringGrid2), 0);
  const auto boxes = harness::Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Fallo al acceder al dominio en test de tracert");
}

// A chain of lab routers longer than the hop limit.
using LabTracertLong = Lab;

TEST_F(LabTracertLong, StopsAtTheHopLimit) {
  ASSERT_GT(Routers(), 24);
  Tracert(Q(lab.server4), 24, false);
  ASSERT_TRUE(harness::WaitTracertIdle());
  EXPECT_EQ(harness::FilledRows(w->StringGrid2), 24);
  for (int h = 1; h <= 24; ++h) EXPECT_EQ(HopCell(2, h), Router4(h)) << h;
  EXPECT_TRUE(harness::Boxes().empty());
}

// --- IPv6 ---------------------------------------------------------------------

using LabIPv6 = Lab;

TEST_F(LabIPv6, PingAndTracertToTheServersIPv6AddressAndName) {
  Delay(30);
  for (const QString& target : {Q(lab.server6), Q(lab.server6Name)}) {
    SCOPED_TRACE(target.toStdString());
    Ping(target, 4, true);
    ASSERT_TRUE(harness::WaitPingIdle());
    for (int r = 1; r <= 4; ++r) {
      EXPECT_EQ(PingCell(2, r), Q(lab.server6)) << r;
      EXPECT_TRUE(PingCell(1, r) == Q(lab.serverName) || PingCell(1, r) == Q(lab.server6Name))
          << PingCell(1, r).toStdString();
      ExpectTimes(r, 3, 3, w->StringGrid1);
    }

    Tracert(target, 24, true);
    ASSERT_TRUE(harness::WaitTracertIdle());
    const std::vector<QString> route = RouteAddresses(true);
    ASSERT_EQ(harness::FilledRows(w->StringGrid2), static_cast<int>(route.size()));
    for (int h = 1; h <= static_cast<int>(route.size()); ++h) {
      EXPECT_EQ(HopCell(2, h), route[static_cast<std::size_t>(h - 1)]) << h;
      if (h <= Routers()) {
        EXPECT_EQ(HopCell(1, h), RouterName(h)) << h;
      }
      ExpectTimes(h, 3, 5, w->StringGrid2);
    }
  }
  EXPECT_TRUE(harness::Boxes().empty());
}

// --- all at once ----------------------------------------------------------------

using LabTogether = Lab;

bool SpeedIdle() { return !TestVelocidadActivo && Form1->BCButton1->imageIndex() == 2; }

// The three tests at the same time: a slow ping (silent target), a
// traceroute that gets cancelled and, when the lab maps the speed-test
// list's hosts (TARVEX_DIAG_SPEED=1), a speed test. Each keeps its own
// look, flags, grid and messages.
TEST_F(LabTogether, ThreeTestsRunSideBySide) {
  const bool speed = std::getenv("TARVEX_DIAG_SPEED") != nullptr;
  Delay(300);  // every test lasts long enough to overlap the others
  if (speed) {
    harness::Click(w->BCButton1);  // its size requests run here, on the main thread
    ASSERT_TRUE(TestVelocidadActivo);
  }
  Ping(Q(lab.blackhole4), 4, true);
  harness::OnRow(w->StringGrid2, [&](int row) {
    if (row == 2) harness::Click(w->BCButton3);
  });
  Tracert(Q(lab.server4), 24, true);
  // All at once, each with its own button look.
  EXPECT_TRUE(PingActivo);
  EXPECT_TRUE(TracertActivo);
  EXPECT_EQ(w->BCButton2->imageIndex(), 5);
  EXPECT_EQ(w->BCButton3->imageIndex(), 5);
  if (speed) {
    EXPECT_TRUE(TestVelocidadActivo);
    EXPECT_EQ(w->BCButton1->imageIndex(), 5);
  }

  ASSERT_TRUE(harness::WaitTracertIdle());
  // The ping is still running, untouched by the traceroute's cancel.
  EXPECT_TRUE(PingActivo);
  EXPECT_FALSE(CancelaPing.load());
  EXPECT_EQ(w->BCButton2->imageIndex(), 5);
  EXPECT_FALSE(w->ComboBox1->isEnabled());
  ASSERT_TRUE(harness::WaitPingIdle());
  if (speed) {
    ASSERT_TRUE(harness::WaitUntil(SpeedIdle, 60000));
  }

  EXPECT_EQ(harness::FilledRows(w->StringGrid2), 2);
  EXPECT_EQ(HopCell(1, 1), RouterName(1));
  EXPECT_EQ(HopCell(2, 2), Router4(2));
  EXPECT_EQ(harness::FilledRows(w->StringGrid1), 4);
  EXPECT_EQ(PingCell(1, 4), "No Responde");
  std::vector<QString> captions;
  for (const harness::Box& b : harness::Boxes()) captions.push_back(b.caption);
  std::sort(captions.begin(), captions.end());
  std::vector<QString> expected = {QStringLiteral("Test cancelado por el usuario")};
  if (speed) expected.push_back(QStringLiteral("Test de velocidad finalizado"));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(captions, expected);
  EXPECT_FALSE(TracertActivo);
}

}  // namespace
