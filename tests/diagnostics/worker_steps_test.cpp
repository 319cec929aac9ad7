// The ping and traceroute workers with a scripted echo client: the order of
// their steps, what each probe asks for, cancels at exact moments, errors
// that escape a probe, and a worker that cannot be started. The window is
// the real one; only the network is replaced.
#include <gtest/gtest.h>

#include <QString>

#include "app/shared_state.h"
#include "platform/widgets/gradient_button.h"
#include "platform/widgets/limit_spin_box.h"
#include "platform/widgets/string_grid.h"
#include "scripted_echo.h"
#include "window_harness.h"

using platform::TICMPError;
using scripted::Answer;
using scripted::Probe;
using Steps = std::vector<std::string>;

namespace {

// These are compared exactly, \r breaks included, with the text the window gives its message box.
const QString kFalloPing = QStringLiteral(
    "Se ha producido un fallo al intentar medir el ping\r"
    "del servidor. Compruebe que el dominio está bien\r"
    "escrito y que el dominio existe, está activo y no está\r"
    "filtrado contra ataques de paquetes ICMP.");
const QString kFalloTracert = QStringLiteral(
    "Se ha producido un fallo al acceder al dominio\r"
    "seleccionado en el test de tracert.\r"
    "Es posible que sea un fallo temporal del dominio\r"
    "en cuyo caso se podrá realizar el test más tarde\r"
    "o bien el dominio no permite realizar test de\r"
    "tracert con lo que no será posible realizar ningún\r"
    "test de tracert hacia ese dominio.");

// Reply is a successful echo and TimeExceeded a router's TTL-exceeded answer with its address.
// Silence is the default Answer: time -1, no address, IE_Other.
Answer Reply(int time, const std::string& from) { return {time, from, TICMPError::IE_NoError}; }
Answer TimeExceeded(int time, const std::string& from) { return {time, from, TICMPError::IE_TTLExceed}; }
Answer Silence() { return {}; }

// The window is shared by every test. SetUp asserts both pages are idle before resetting, so a run
// left going fails the next test at once.
class WorkerSteps : public ::testing::Test {
 protected:
  void SetUp() override {
    w = harness::Window();
    ASSERT_TRUE(harness::PingIdle());
    ASSERT_TRUE(harness::TracertIdle());
    scripted::Reset();
    harness::ClearBoxes();
    harness::OnBox(nullptr);
    // Names are off on both pages by default, and tests that need them turn them on.
    w->CheckBox1->setChecked(false);
    w->CheckBox2->setChecked(false);
  }
  void TearDown() override {
    // Any worker still parked is released first; otherwise the idle waits below would time out.
    scripted::Release();
    EXPECT_TRUE(harness::WaitPingIdle(10000));
    EXPECT_TRUE(harness::WaitTracertIdle(10000));
    // Every worker releases its echo client before it is freed.
    EXPECT_TRUE(harness::WaitUntil([] { return scripted::LiveClients() == 0; }, 10000));
    // Row hooks are removed so a lambda capturing this test cannot fire in the next one.
    harness::OnRow(w->StringGrid1, nullptr);
    harness::OnRow(w->StringGrid2, nullptr);
  }

  // Setting the text and count and then clicking is the whole user action. Click returns without
  // waiting for the run.
  void StartPing(const QString& server, int count) {
    w->ComboBox1->setCurrentText(server);
    w->SpinEdit1->setValue(count);
    harness::Click(w->BCButton2);
  }
  void StartTracert(const QString& server, int maxHops, bool names) {
    w->ComboBox2->setCurrentText(server);
    w->SpinEdit2->setValue(maxHops);
    w->CheckBox2->setChecked(names);
    harness::Click(w->BCButton3);
  }
  static bool WaitHeld() { return harness::WaitUntil(scripted::Held, 10000); }

  TForm1* w = nullptr;
};

// --- ping ---------------------------------------------------------------

TEST_F(WorkerSteps, PingProbesTheServerTextWithItsSettingsAndWritesOneRowEach) {
  // Probe 2 answers in 0 ms and the others in 10 + n, giving rows 11, 0, 13, 14. The 0 checks that
  // a zero time shows as "0" and not as silence.
  scripted::SetResponder([](const Probe&, int n) { return Reply(n == 2 ? 0 : 10 + n, "198.18.9.9"); });
  StartPing(QStringLiteral(" Host.Example "), 4);
  ASSERT_TRUE(harness::WaitPingIdle());

  EXPECT_EQ(scripted::Steps(), (Steps{"MuestraPing", "MuestraPing", "MuestraPing", "MuestraPing", "FinTestPing"}));
  EXPECT_TRUE(scripted::StepsOnMainThread());
  const auto probes = scripted::Probes();
  ASSERT_EQ(probes.size(), 4u);
  for (const Probe& p : probes) {
    EXPECT_EQ(p.host, " Host.Example ");  // unaltered, resolved anew each time
    // TTL, timeout and packet size are fixed by the worker; no control on the page sets them.
    EXPECT_EQ(p.ttl, 128);
    EXPECT_EQ(p.timeout, 2000);
    EXPECT_EQ(p.packetSize, 32);
  }
  const auto cells = harness::Cells(w->StringGrid1);
  // Entry 0 is unused so that times[r] lines up with grid row r.
  const char* times[] = {"", "11", "0", "13", "14"};
  for (int r = 1; r <= 4; ++r) {
    // "---" because the names box is off.
    EXPECT_EQ(cells[r][1], "---");
    EXPECT_EQ(cells[r][2], "198.18.9.9");
    EXPECT_EQ(cells[r][3], times[r]);
  }
  EXPECT_EQ(harness::FilledRows(w->StringGrid1), 4);
  EXPECT_TRUE(harness::Boxes().empty());
  EXPECT_TRUE(scripted::Lookups().empty());  // names off: no lookups
}

TEST_F(WorkerSteps, PingErrorAnswerKeepsEarlierRowsAndEndsWithTheFailureMessage) {
  // The third probe is answered by a router's unreachable message.
  scripted::SetResponder([](const Probe&, int n) {
    // Probes 1 and 2 succeed, and probe 3 gets an unreachable answer. The run stops there, with
    // two rows and FalloPing, although six probes were asked for.
    return n < 3 ? Reply(7, "198.18.9.9") : Answer{5, "198.18.1.2", TICMPError::IE_UnreachAddr};
  });
  w->CheckBox1->setChecked(true);
  scripted::SetNames([](const std::string&) { return "destino.lab"; });
  StartPing(QStringLiteral("destino.lab"), 6);
  ASSERT_TRUE(harness::WaitPingIdle());

  EXPECT_EQ(scripted::Steps(), (Steps{"MuestraPing", "MuestraPing", "FalloPing", "FinTestPing"}));
  EXPECT_EQ(scripted::Probes().size(), 3u);
  // Lookups are of each reply's address, only for the two answered probes, and never of the host
  // text.
  EXPECT_EQ(scripted::Lookups(), (Steps{"198.18.9.9", "198.18.9.9"}));
  EXPECT_EQ(harness::FilledRows(w->StringGrid1), 2);
  EXPECT_EQ(w->StringGrid1->cell(1, 2), "destino.lab");
  const auto boxes = harness::Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, kFalloPing);
  EXPECT_EQ(boxes[0].caption, "Error en test de ping");
  EXPECT_EQ(boxes[0].flags, 0x10u);
}

TEST_F(WorkerSteps, PingWithoutAnswerIsARowNotAFailure) {
  w->CheckBox1->setChecked(true);
  // With no responder every probe gets the silent default answer, and each one still becomes a row
  // with "*".
  StartPing(QStringLiteral("nadie.lab"), 4);  // every probe: no answer
  ASSERT_TRUE(harness::WaitPingIdle());
  EXPECT_EQ(scripted::Steps().size(), 5u);
  for (int r = 1; r <= 4; ++r) {
    EXPECT_EQ(w->StringGrid1->cell(1, r), "No Responde");
    EXPECT_EQ(w->StringGrid1->cell(2, r), "");
    EXPECT_EQ(w->StringGrid1->cell(3, r), "*");
  }
  EXPECT_TRUE(scripted::Lookups().empty());  // nothing to look up without an address
  EXPECT_TRUE(harness::Boxes().empty());
}

TEST_F(WorkerSteps, PingCancelBeforeTheFirstProbeSendsNothing) {
  // The worker parks inside the echo client's constructor, before any probe is sent.
  scripted::HoldCreation();  // the worker waits before its probe loop
  StartPing(QStringLiteral("198.18.9.9"), 4);
  ASSERT_TRUE(WaitHeld());
  // The first click during a run requests the cancel and switches the button to image 5.
  harness::Click(w->BCButton2);
  harness::Click(w->BCButton2);  // a second click changes nothing
  EXPECT_EQ(w->BCButton2->imageIndex(), 5);
  scripted::Release();
  ASSERT_TRUE(harness::WaitPingIdle());

  EXPECT_TRUE(scripted::Probes().empty());
  // No MuestraPing: the cancel is seen before the first probe.
  EXPECT_EQ(scripted::Steps(), (Steps{"CancelaTestPing", "FinTestPing"}));
  const auto boxes = harness::Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Test de ping cancelado por el usuario.");
  EXPECT_EQ(boxes[0].caption, "Test de ping cancelado");
  EXPECT_EQ(boxes[0].flags, 0x10u);
  EXPECT_EQ(harness::FilledRows(w->StringGrid1), 0);
  // A finished ping run clears CancelaPing, unlike CancelaTracert further down.
  EXPECT_FALSE(CancelaPing.load());
}

TEST_F(WorkerSteps, PingCancelWhileAProbeIsUnderWayStillShowsItsRow) {
  scripted::SetResponder([](const Probe&, int) { return Reply(3, "198.18.9.9"); });
  // Probe 2 is held. Its answer is still written after Release, which gives two rows.
  scripted::HoldProbe(2);
  StartPing(QStringLiteral("198.18.9.9"), 4);
  ASSERT_TRUE(WaitHeld());
  // While the run lasts its three controls are disabled.
  EXPECT_FALSE(w->ComboBox1->isEnabled());
  EXPECT_FALSE(w->SpinEdit1->isEnabled());
  EXPECT_FALSE(w->CheckBox1->isEnabled());
  harness::Click(w->BCButton2);
  // The click only sets the flag; the worker acts on it after the held probe returns.
  EXPECT_TRUE(CancelaPing.load());
  scripted::Release();
  ASSERT_TRUE(harness::WaitPingIdle());

  EXPECT_EQ(scripted::Steps(), (Steps{"MuestraPing", "MuestraPing", "CancelaTestPing", "FinTestPing"}));
  EXPECT_EQ(scripted::Probes().size(), 2u);
  EXPECT_EQ(harness::FilledRows(w->StringGrid1), 2);
  EXPECT_EQ(harness::Boxes().size(), 1u);
  EXPECT_TRUE(w->ComboBox1->isEnabled());
  EXPECT_TRUE(w->SpinEdit1->isEnabled());
  EXPECT_TRUE(w->CheckBox1->isEnabled());
  EXPECT_FALSE(CancelaPing.load());
}

TEST_F(WorkerSteps, PingCancelDuringTheLastProbeEndsWithoutMessage) {
  scripted::SetResponder([](const Probe&, int) { return Reply(3, "198.18.9.9"); });
  // The cancel arrives during the last probe, when nothing is left to skip. The run ends normally
  // with four rows and no box, and the flag is cleared.
  scripted::HoldProbe(4);
  StartPing(QStringLiteral("198.18.9.9"), 4);
  ASSERT_TRUE(WaitHeld());
  harness::Click(w->BCButton2);
  scripted::Release();
  ASSERT_TRUE(harness::WaitPingIdle());
  EXPECT_EQ(harness::FilledRows(w->StringGrid1), 4);
  EXPECT_TRUE(harness::Boxes().empty());
  EXPECT_FALSE(CancelaPing.load());
}

TEST_F(WorkerSteps, PingErrorEscapingAProbeStillEndsTheRunOnce) {
  scripted::SetResponder([](const Probe&, int n) {
    Answer a = Reply(3, "198.18.9.9");
    // Probe 2 throws inside Ping. Only row 1 is shown, then FinTestPing, with neither FalloPing
    // nor a box.
    a.throws = n == 2;
    return a;
  });
  StartPing(QStringLiteral("198.18.9.9"), 4);
  ASSERT_TRUE(harness::WaitPingIdle());
  EXPECT_EQ(scripted::Steps(), (Steps{"MuestraPing", "FinTestPing"}));
  EXPECT_EQ(harness::FilledRows(w->StringGrid1), 1);
  EXPECT_TRUE(harness::Boxes().empty());

  // The page is usable again: a new run starts at row 1 on an emptied grid.
  scripted::Reset();
  scripted::SetResponder([](const Probe&, int) { return Reply(1, "198.18.7.7"); });
  StartPing(QStringLiteral("198.18.7.7"), 4);
  ASSERT_TRUE(harness::WaitPingIdle());
  EXPECT_EQ(w->StringGrid1->cell(2, 1), "198.18.7.7");
  EXPECT_EQ(harness::FilledRows(w->StringGrid1), 4);
}

TEST_F(WorkerSteps, PingWorkerThatCannotStartLeavesThePageIdle) {
  // The start fails inside the click, so the page must be idle again by the time Click returns.
  scripted::FailNextStart();
  StartPing(QStringLiteral("198.18.9.9"), 4);
  // Back to idle within the click itself, with no message and no probe.
  EXPECT_TRUE(harness::PingIdle());
  EXPECT_TRUE(w->ComboBox1->isEnabled());
  EXPECT_TRUE(w->SpinEdit1->isEnabled());
  EXPECT_TRUE(w->CheckBox1->isEnabled());
  EXPECT_FALSE(CancelaPing.load());
  // Spinning lets any queued event run, to show that nothing arrives later.
  harness::Spin(200);
  EXPECT_TRUE(scripted::Probes().empty());
  EXPECT_TRUE(scripted::Steps().empty());
  EXPECT_TRUE(harness::Boxes().empty());
}

// --- traceroute -----------------------------------------------------------

// A route of routers 10.0.0.h before the target 198.18.9.9 at hop `target`.
scripted::Responder Route(int target) {
  // Probes with a TTL at or beyond target are answered by the target. Lower TTLs get a
  // TTL-exceeded answer from 10.0.0.<ttl> with the TTL as the time. The first probe, at TTL 128,
  // reaches the target for any target up to 128.
  return [target](const Probe& p, int) {
    if (p.ttl >= target) return Reply(4, "198.18.9.9");
    return TimeExceeded(p.ttl, "10.0.0." + std::to_string(p.ttl));
  };
}

TEST_F(WorkerSteps, TracertProbesEachHopThreeTimesWithItsNumberAsTTL) {
  scripted::SetResponder(Route(3));
  scripted::SetNames([](const std::string& a) { return a == "10.0.0.2" ? std::string("r2.lab") : a; });
  StartTracert(QStringLiteral("destino.lab"), 24, true);
  ASSERT_TRUE(harness::WaitTracertIdle());

  EXPECT_EQ(scripted::Steps(), (Steps{"MuestraTracert", "MuestraTracert", "MuestraTracert", "FinTestTracert"}));
  EXPECT_TRUE(scripted::StepsOnMainThread());
  const auto probes = scripted::Probes();
  // One first probe at TTL 128, plus three probes for each of hops 1 to 3: 1 + 9 = 10.
  ASSERT_EQ(probes.size(), 10u);
  EXPECT_EQ(probes[0].ttl, 128);
  for (std::size_t i = 0; i < probes.size(); ++i) {
    EXPECT_EQ(probes[i].host, "destino.lab") << i;  // never the address learnt
    EXPECT_EQ(probes[i].timeout, 2000);
    EXPECT_EQ(probes[i].packetSize, 32);
    if (i > 0) {
      // Probes 1–3 use TTL 1, probes 4–6 TTL 2 and probes 7–9 TTL 3, which is (i - 1) / 3 + 1.
      EXPECT_EQ(probes[i].ttl, static_cast<int>((i - 1) / 3 + 1)) << i;
    }
  }
  const auto c = harness::Cells(w->StringGrid2);
  EXPECT_EQ(c[1][1], "10.0.0.1");
  // Names are on: hop 2 shows r2.lab from the names function, and the other addresses map to
  // themselves.
  EXPECT_EQ(c[2][1], "r2.lab");
  EXPECT_EQ(c[3][1], "198.18.9.9");
  EXPECT_EQ(c[1][2], "10.0.0.1");
  EXPECT_EQ(c[3][2], "198.18.9.9");
  // Columns 3 to 5 hold the three times. Hop 2's time is its TTL, 2, and the target's third reply
  // time is 4.
  EXPECT_EQ(c[2][3], "2");
  EXPECT_EQ(c[3][5], "4");
  EXPECT_EQ(harness::FilledRows(w->StringGrid2), 3);
  EXPECT_TRUE(harness::Boxes().empty());
}

TEST_F(WorkerSteps, TracertHopAddressComesFromItsOwnAnswers) {
  // Hop 1: no answer, then "0.0.0.0", then a router; hop 2: silent;
  // hop 3: the target. The earlier run below left the target's address in
  // the hop values: a silent hop must neither show it nor stop there.
  scripted::SetResponder(Route(1));
  // Route(1) makes every probe reach the target, so this run ends at hop 1 with the target's
  // address.
  StartTracert(QStringLiteral("198.18.9.9"), 24, false);
  ASSERT_TRUE(harness::WaitTracertIdle());
  ASSERT_EQ(w->StringGrid2->cell(2, 1), "198.18.9.9");

  for (bool names : {false, true}) {
    SCOPED_TRACE(names ? "names on" : "names off");
    scripted::Reset();
    scripted::SetResponder([](const Probe& p, int n) {
      if (p.ttl == 128 || p.ttl >= 3) return Reply(2, "198.18.9.9");
      if (p.ttl == 2) return Silence();
      if (n == 2) return Silence();
      if (n == 3) return TimeExceeded(1, "0.0.0.0");
      return TimeExceeded(1, "10.0.0.1");
    });
    StartTracert(QStringLiteral("198.18.9.9"), 24, names);
    ASSERT_TRUE(harness::WaitTracertIdle());
    const auto c = harness::Cells(w->StringGrid2);
    EXPECT_EQ(c[1][2], "10.0.0.1");
    EXPECT_EQ(c[1][3], "*");
    EXPECT_EQ(c[1][4], "1");
    // A silent hop's name cell is empty with names on, and reads "---" with names off.
    EXPECT_EQ(c[2][1], names ? "" : "---");
    EXPECT_EQ(c[2][2], "");
    EXPECT_EQ(c[2][3], "*");
    EXPECT_EQ(c[2][4], "*");
    EXPECT_EQ(c[2][5], "*");
    // Hop 3 is the target, so the run stops after three rows.
    EXPECT_EQ(c[3][2], "198.18.9.9");
    EXPECT_EQ(harness::FilledRows(w->StringGrid2), 3);
    // Lookups only for hops with an address.
    EXPECT_EQ(scripted::Lookups(), names ? (Steps{"10.0.0.1", "198.18.9.9"}) : Steps{});
  }
}

TEST_F(WorkerSteps, TracertFirstProbeWithoutEchoReplyFails) {
  // Silence, unreachable-address and unreachable-admin: none of these is an echo reply, so each
  // ends the run after the single first probe.
  const std::vector<Answer> firsts = {Silence(), {3, "198.18.1.2", TICMPError::IE_UnreachAddr},
                                      {3, "198.18.1.2", TICMPError::IE_UnreachAdmin}};
  for (const Answer& first : firsts) {
    scripted::Reset();
    harness::ClearBoxes();
    scripted::SetResponder([first](const Probe&, int) { return first; });
    StartTracert(QStringLiteral("destino.lab"), 24, false);
    ASSERT_TRUE(harness::WaitTracertIdle());
    EXPECT_EQ(scripted::Steps(), (Steps{"FalloDominioTracert", "FinTestTracert"}));
    EXPECT_EQ(scripted::Probes().size(), 1u);
    EXPECT_EQ(harness::FilledRows(w->StringGrid2), 0);
    const auto boxes = harness::Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, kFalloTracert);
    EXPECT_EQ(boxes[0].caption, "Fallo al acceder al dominio en test de tracert");
    EXPECT_EQ(boxes[0].flags, 0x10u);
  }
}

TEST_F(WorkerSteps, TracertCancelDuringTheFirstProbe) {
  for (bool answers : {true, false}) {
    SCOPED_TRACE(answers ? "target answers" : "target silent");
    scripted::Reset();
    harness::ClearBoxes();
    scripted::SetResponder([answers](const Probe&, int) { return answers ? Reply(1, "198.18.9.9") : Silence(); });
    // The first probe, the one before any hop, is held, and the cancel is clicked during it.
    scripted::HoldProbe(1);
    StartTracert(QStringLiteral("198.18.9.9"), 24, false);
    ASSERT_TRUE(WaitHeld());
    harness::Click(w->BCButton3);
    scripted::Release();
    ASSERT_TRUE(harness::WaitTracertIdle());
    EXPECT_EQ(scripted::Probes().size(), 1u);  // no hop probe
    EXPECT_EQ(harness::FilledRows(w->StringGrid2), 0);
    const auto boxes = harness::Boxes();
    // If the target answers, the cancel is seen before any hop probe and only the cancel box
    // appears. If it is silent, the failure path runs first, so its box comes before the cancel
    // box.
    ASSERT_EQ(boxes.size(), answers ? 1u : 2u);
    if (!answers) {
      EXPECT_EQ(scripted::Steps(), (Steps{"FalloDominioTracert", "FinTestTracert"}));
      EXPECT_EQ(boxes[0].text, kFalloTracert);
    }
    EXPECT_EQ(boxes.back().text, "El test de tracert ha sido cancelado por el usuario.");
    EXPECT_EQ(boxes.back().caption, "Test cancelado por el usuario");
    // The cancel box uses 0x40, while failure boxes use 0x10.
    EXPECT_EQ(boxes.back().flags, 0x40u);
  }
}

TEST_F(WorkerSteps, TracertCancelDuringAHopDropsItsRemainingProbesAndItsRow) {
  scripted::SetResponder(Route(4));
  // 1 first probe + 3 for hop 1 + 2 into hop 2 = 6.
  scripted::HoldProbe(6);  // hop 2, second probe
  StartTracert(QStringLiteral("198.18.9.9"), 24, false);
  ASSERT_TRUE(WaitHeld());
  harness::Click(w->BCButton3);
  harness::Click(w->BCButton3);  // more clicks: still one cancel box
  EXPECT_EQ(w->BCButton3->imageIndex(), 5);
  EXPECT_TRUE(harness::Boxes().empty());  // nothing shown at the click
  scripted::Release();
  ASSERT_TRUE(harness::WaitTracertIdle());
  // Hop 2's third probe is never sent and its row is never written, leaving only hop 1.
  EXPECT_EQ(scripted::Probes().size(), 6u);
  EXPECT_EQ(scripted::Steps(), (Steps{"MuestraTracert", "FinTestTracert"}));
  EXPECT_EQ(harness::FilledRows(w->StringGrid2), 1);
  ASSERT_EQ(harness::Boxes().size(), 1u);
  EXPECT_EQ(harness::Boxes()[0].flags, 0x40u);
  // CancelaTracert survives the end of the run, unlike CancelaPing; the run below shows that the
  // next start clears it.
  EXPECT_TRUE(CancelaTracert.load());  // left set until the next start

  // The next run is not cancelled.
  scripted::Reset();
  harness::ClearBoxes();
  scripted::SetResponder(Route(2));
  StartTracert(QStringLiteral("198.18.9.9"), 24, false);
  ASSERT_TRUE(harness::WaitTracertIdle());
  // Route(2): hop 1 is a router and hop 2 the target, so two rows.
  EXPECT_EQ(harness::FilledRows(w->StringGrid2), 2);
  EXPECT_TRUE(harness::Boxes().empty());
}

TEST_F(WorkerSteps, TracertStopsAtTheHopLimit) {
  scripted::SetResponder(Route(100));
  StartTracert(QStringLiteral("198.18.9.9"), 24, false);
  ASSERT_TRUE(harness::WaitTracertIdle());
  // Route(100) is never reached, so the 24-hop limit from SpinEdit2 ends the run: 1 + 3 × 24 = 73
  // probes, with row 24 showing 10.0.0.24.
  EXPECT_EQ(harness::FilledRows(w->StringGrid2), 24);
  EXPECT_EQ(scripted::Probes().size(), 1u + 3u * 24u);
  EXPECT_EQ(w->StringGrid2->cell(2, 24), "10.0.0.24");
  EXPECT_TRUE(harness::Boxes().empty());
}

TEST_F(WorkerSteps, TracertErrorEscapingAProbeStillEndsTheRunOnce) {
  scripted::SetResponder([](const Probe& p, int) {
    // TTL 128 is answered by the target and hop 1 by its router, and every hop 2 probe throws. The
    // log is one MuestraTracert, then the end step, with no failure box.
    Answer a = p.ttl == 2 ? Answer{} : TimeExceeded(1, "10.0.0.1");
    if (p.ttl == 128) a = Reply(1, "198.18.9.9");
    a.throws = p.ttl == 2;
    return a;
  });
  StartTracert(QStringLiteral("198.18.9.9"), 24, false);
  ASSERT_TRUE(harness::WaitTracertIdle());
  EXPECT_EQ(scripted::Steps(), (Steps{"MuestraTracert", "FinTestTracert"}));
  EXPECT_TRUE(harness::Boxes().empty());
}

TEST_F(WorkerSteps, TracertWorkerThatCannotStartLeavesThePageIdle) {
  scripted::FailNextStart();
  StartTracert(QStringLiteral("198.18.9.9"), 24, false);
  // This is checked as soon as the click returns, without any waiting.
  EXPECT_TRUE(harness::TracertIdle());
  harness::Spin(200);
  EXPECT_TRUE(scripted::Probes().empty());
  EXPECT_TRUE(harness::Boxes().empty());
  EXPECT_TRUE(w->ComboBox2->isEnabled());
}

}  // namespace
