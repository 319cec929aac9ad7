// The speed display, tick by tick, on the real window: worker figures are
// set on never-started workers placed in Hilos, then one tick runs.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "ventana_prueba.h"

namespace {

using prueba::CajasVistas;

// Inputs for one tick, as set on workers 1 to 5 and the active count, followed by what the window
// must show after MuestraDatos runs on them.
struct Tick {
  std::array<std::int64_t, 5> velocidades;
  std::array<std::int64_t, 5> porcentajes;
  std::array<bool, 5> fin;
  // Also expected back, as text, on plLCDLine2.
  std::uint64_t hilosActivos;
  // expected
  int gauge;
  const char* lcd1;
  int barra;
  const char* etiqueta;
  std::uint64_t maxima;
  // True when this tick must end the test: workers freed, flag and timer off.
  bool termina;
};

struct Caso {
  const char* nombre;
  // Set as the gauge maximum before the first tick; beyond it the gauge stays at the maximum, e.g.
  // 60000 Kbps against 50 gives 50.
  int maximoEscala;
  // Run in order on one window, so VelocidadMaxima carries from tick to tick.
  std::vector<Tick> ticks;
  const char* informe;  // second line of the report, when the test ends
};

constexpr std::array<bool, 5> kNinguno{false, false, false, false, false};
constexpr std::array<bool, 5> kTodos{true, true, true, true, true};
constexpr std::array<std::int64_t, 5> kCeros{0, 0, 0, 0, 0};

// Speeds are summed and percentages averaged with the remainder dropped: speeds 1000×4+1005 give
// 5005 Kbps, gauge 5005/1000 = 5, and percentages 100×4+99 = 499 give 99. A 130% average shows in
// the label, but the bar stops at 100.
const Caso kCasos[] = {
    {"first_tick_before_data", 1000, {{kCeros, kCeros, kNinguno, 5, 0, "0Kbps (0.00 Mbps)", 0, "0%", 0, false}}, nullptr},
    {"below_one_megabit", 1000,
     {{{999, 0, 0, 0, 0}, {1, 2, 3, 4, 5}, kNinguno, 5, 0, "999Kbps (1.00 Mbps)", 3, "3%", 999, false}}, nullptr},
    {"beyond_the_scale", 1000,
     {{{400000, 400000, 400000, 400000, 400000}, {50, 50, 50, 50, 50}, kNinguno, 5, 1000,
       "2000000Kbps (2000.00 Mbps)", 50, "50%", 2000000, false}}, nullptr},
    {"scale_read_every_tick", 50,
     {{{60000, 0, 0, 0, 0}, kCeros, kNinguno, 1, 50, "60000Kbps (60.00 Mbps)", 0, "0%", 60000, false}}, nullptr},
    {"negative_scale_widened_by_sign", -1,
     {{{7000000, 0, 0, 0, 0}, kCeros, kNinguno, 1, 7000, "7000000Kbps (7000.00 Mbps)", 0, "0%", 7000000, false}},
     nullptr},
    {"average_discards_remainder", 1000,
     {{{1000, 1000, 1000, 1000, 1005}, {100, 100, 100, 100, 99}, kNinguno, 4, 5, "5005Kbps (5.01 Mbps)", 99, "99%",
       5005, false}}, nullptr},
    {"above_one_hundred_percent", 1000,
     {{kCeros, {250, 100, 100, 100, 100}, kNinguno, 5, 0, "0Kbps (0.00 Mbps)", 100, "130%", 0, false}}, nullptr},
    // (2^64 - 5) / 5 = 3689348814741910322, low 32 bits 0x33333332.
    {"negative_percentage", 1000,
     {{kCeros, {-5, 0, 0, 0, 0}, kNinguno, 5, 0, "0Kbps (0.00 Mbps)", 100, "3689348814741910322%", 0, false}},
     nullptr},
    // (2^64 - 25) / 5 = 3689348814741910318, low 32 bits 0x3333332E.
    {"negative_speed_enters_by_bit_pattern", 1000,
     {{{-8, 0, 0, 0, 0}, kCeros, kNinguno, 5, 1000, "18446744073709551608Kbps (18446744073709551.61 Mbps)", 0, "0%",
       18446744073709551608u, false}}, nullptr},
    {"maximum_kept_over_ticks", 1000,
     {{{5000, 0, 0, 0, 0}, kCeros, kNinguno, 5, 5, "5000Kbps (5.00 Mbps)", 0, "0%", 5000, false},
      {{3000, 4000, 0, 0, 0}, kCeros, kNinguno, 5, 7, "7000Kbps (7.00 Mbps)", 0, "0%", 7000, false},
      {{0, 0, 7000, 0, 0}, kCeros, kNinguno, 5, 7, "7000Kbps (7.00 Mbps)", 0, "0%", 7000, false},
      {{0, 0, 0, 6000, 0}, kCeros, kNinguno, 5, 6, "6000Kbps (6.00 Mbps)", 0, "0%", 7000, false}},
     nullptr},
    {"first_not_finished_keeps_running", 1000,
     {{{8000, 0, 0, 0, 0}, {90, 100, 100, 100, 100}, {false, true, true, true, true}, 1, 8, "8000Kbps (8.00 Mbps)",
       98, "98%", 8000, false}},
     nullptr},
    {"all_finished_on_the_same_tick", 1000,
     {{{2000, 0, 0, 0, 0}, kCeros, kNinguno, 5, 2, "2000Kbps (2.00 Mbps)", 0, "0%", 2000, false},
      {{0, 0, 0, 0, 1234567}, {100, 100, 100, 100, 100}, kTodos, 0, 1000, "1234567Kbps (1234.57 Mbps)", 100,
       "100%", 1234567, true}},
     "ha sido de 1234567 Kbps (1234.57 Mbps)"},
};

// Each parameter gets the real window from ConVentana.
class MuestraDatosTest : public prueba::ConVentana<::testing::TestWithParam<Caso>> {};

TEST_P(MuestraDatosTest, Tabla) {
  const Caso& c = GetParam();
  TForm1& f = *ventana_;
  CajasVistas cajas;
  // Set before the tick, because the gauge maximum is read anew on every tick.
  f.DTAnalogGauge1->setMaximum(c.maximoEscala);
  // A running test, as the start leaves it.
  TestVelocidadActivo = true;
  f.Timer1->setEnabled(true);
  f.BCButton1->setImageIndex(5);
  f.BCButton1->setCaption(QStringLiteral("Cancelar test de velocidad"));
  // Never started, so only the figures stored below reach MuestraDatos.
  for (int i = 1; i <= 5; ++i) Hilos[i] = std::make_unique<TDescarga>();

  int n = 0;
  for (const Tick& t : c.ticks) {
    SCOPED_TRACE("tick " + std::to_string(++n));
    for (int i = 1; i <= 5; ++i) {
      Hilos[i]->VelocidadHilo.store(t.velocidades[i - 1]);
      Hilos[i]->PorcentajeHilo.store(t.porcentajes[i - 1]);
      Hilos[i]->FinDescarga.store(t.fin[i - 1]);
    }
    HilosActivos.store(t.hilosActivos);
    // A direct call stands in for one timer tick.
    f.MuestraDatos();
    EXPECT_EQ(f.DTAnalogGauge1->position(), t.gauge);
    EXPECT_EQ(f.plLCDLine1->text().toStdString(), t.lcd1);
    EXPECT_EQ(f.BGRAFlashProgressBar1->value(), t.barra);
    EXPECT_EQ(f.Label13->text().toStdString(), t.etiqueta);
    EXPECT_EQ(f.plLCDLine2->text().toStdString(), std::to_string(t.hilosActivos));
    EXPECT_EQ(VelocidadMaxima, t.maxima);
    EXPECT_EQ(prueba::HilosVacios(), t.termina);
    EXPECT_EQ(TestVelocidadActivo, !t.termina);
    EXPECT_EQ(f.Timer1->isEnabled(), !t.termina);
    // Once the test has ended, any later ticks in the case are not run.
    if (t.termina) break;
  }

  // Only a case that ends carries a report, and only then is the button put back to start.
  if (c.informe) {
    EXPECT_EQ(f.BCButton1->imageIndex(), 2);
    EXPECT_EQ(f.BCButton1->caption(), QStringLiteral("Comenzar test de velocidad"));
    ASSERT_EQ(cajas.cajas.size(), 1u);
    EXPECT_EQ(cajas.cajas[0].caption, QStringLiteral("Test de velocidad finalizado"));
    EXPECT_EQ(cajas.cajas[0].flags, 0x40u);
    // First line, a carriage return, then the line that carries the speed.
    EXPECT_EQ(cajas.cajas[0].text, prueba::kPrimeraLineaInforme + u'\r' + QString::fromUtf8(c.informe));
  } else {
    EXPECT_TRUE(cajas.cajas.empty());
    EXPECT_EQ(f.BCButton1->imageIndex(), 5);
  }
}

// The case name becomes the test name, so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Ticks, MuestraDatosTest, ::testing::ValuesIn(kCasos),
                         [](const auto& info) { return std::string(info.param.nombre); });

// The report opens inside the ending tick with the timer already off; a
// tick that comes while it is open (e.g. from another modal loop) changes
// nothing.
TEST(MuestraDatosReentrada, TickDuringTheReportReturnsAtOnce) {
  // Numbers such as "5.00" depend on the default locale, so the C locale is set and the system one
  // is restored at the end.
  QLocale::setDefault(QLocale::c());
  prueba::ReiniciaEstado();
  TForm1 f;
  CajasVistas cajas;
  // Starts true, so false proves the box opened with the timer already off.
  bool timerDuranteInforme = true;
  QString lcdDuranteInforme;
  // Runs while the report box opens, inside the tick that ends the test.
  cajas.alAbrir = [&](const MessageBoxRequest&) {
    timerDuranteInforme = f.Timer1->isEnabled();
    // New figures of 99000 each; a nested tick that counted them would show 495000 Kbps.
    for (int i = 1; i <= 5; ++i) {
      Hilos[i] = std::make_unique<TDescarga>();
      Hilos[i]->VelocidadHilo.store(99000);
      Hilos[i]->FinDescarga.store(true);
    }
    f.MuestraDatos();  // nested: must return at once
    lcdDuranteInforme = f.plLCDLine1->text();
  };
  TestVelocidadActivo = true;
  f.Timer1->setEnabled(true);
  for (int i = 1; i <= 5; ++i) {
    Hilos[i] = std::make_unique<TDescarga>();
    Hilos[i]->VelocidadHilo.store(1000);
    Hilos[i]->FinDescarga.store(true);
  }
  // Five workers at 1000 Kbps, all finished: this tick ends the test and opens the report.
  f.MuestraDatos();
  ASSERT_EQ(cajas.cajas.size(), 1u);
  EXPECT_FALSE(timerDuranteInforme);
  // Still the outer tick's 5×1000 Kbps, so the nested call changed nothing.
  EXPECT_EQ(lcdDuranteInforme.toStdString(), "5000Kbps (5.00 Mbps)");
  EXPECT_EQ(VelocidadMaxima, 5000u);
  // The workers made in the callback are still in place.
  EXPECT_FALSE(prueba::HilosVacios());  // the nested tick freed nothing
  // Clears the globals so that later tests start from scratch.
  prueba::ReiniciaEstado();
  QLocale::setDefault(QLocale::system());
}

}  // namespace
