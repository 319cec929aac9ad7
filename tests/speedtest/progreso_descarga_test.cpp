// The download worker's figures, by its progress event alone (the worker is
// never started, so no network is involved).
#include <gtest/gtest.h>

#include <cstdint>

#include "app/shared_state.h"
#include "platform/threads/tick.h"
#include "speedtest/tdescarga.h"

namespace {

struct CasoProgreso {
  const char* nombre;
  std::int64_t transcurrido;  // ms between TickInicio and the event
  std::int64_t workCount;
  std::int64_t tamano;
  std::int64_t velocidadEsperada;
  std::int64_t porcentajeEsperado;
};

// A figure that cannot be computed keeps its previous value, here -7 / -3.
constexpr std::int64_t kVelocidadPrevia = -7;
constexpr std::int64_t kPorcentajePrevio = -3;

const CasoProgreso kCasos[] = {
    {"example", 2500, 3000000, 10000000, 9600, 30},
    {"just_one_byte_per_ms", 1000, 1999, 1000000, 8, 0},
    {"below_one_byte_per_ms", 1000, 999, 1000000, 0, 0},
    {"more_than_announced", 1000, 15000, 10000, 120, 150},
    {"whole_file", 1000, 10000, 10000, 80, 100},
    {"no_time_elapsed", 0, 5000, 10000, kVelocidadPrevia, 50},
    {"tick_before_start", -5, 5000, 10000, kVelocidadPrevia, 50},
    {"size_zero", 1000, 5000, 0, 40, kPorcentajePrevio},
    {"size_unknown", 1000, 5000, -1, 40, kPorcentajePrevio},
};

class ProgresoDescargaTest : public ::testing::TestWithParam<CasoProgreso> {
 protected:
  void SetUp() override { CancelaVelocidad.store(false); }
  void TearDown() override { CancelaVelocidad.store(false); }
};

// Sets TickInicio so that the event sees the wanted elapsed time; repeats
// in the rare case the millisecond tick moved between the two readings.
void EventoConTranscurrido(TDescarga& d, std::int64_t transcurrido, std::int64_t workCount) {
  for (int intento = 0; intento < 1000; ++intento) {
    d.VelocidadHilo.store(kVelocidadPrevia);
    d.PorcentajeHilo.store(kPorcentajePrevio);
    d.TickInicio = platform::GetTickCount64() - transcurrido;
    d.ProgresoDescarga(platform::WorkMode::Read, workCount);
    if (d.Transcurrido == transcurrido) return;
  }
  FAIL() << "the tick never held still";
}

TEST_P(ProgresoDescargaTest, ComputesSpeedAndPercentage) {
  const CasoProgreso& c = GetParam();
  TDescarga d;
  d.TamanoDescarga = c.tamano;
  EventoConTranscurrido(d, c.transcurrido, c.workCount);
  EXPECT_EQ(d.Transcurrido, c.transcurrido);
  EXPECT_EQ(d.TickActual - d.TickInicio, c.transcurrido);
  EXPECT_EQ(d.VelocidadHilo.load(), c.velocidadEsperada);
  EXPECT_EQ(d.PorcentajeHilo.load(), c.porcentajeEsperado);
  EXPECT_FALSE(d.FinDescarga.load());  // no figure ends the download
}

INSTANTIATE_TEST_SUITE_P(Tabla, ProgresoDescargaTest, ::testing::ValuesIn(kCasos),
                         [](const auto& info) { return std::string(info.param.nombre); });

TEST(ProgresoDescarga, WriteEventsAndCancelledReadsChangeNothing) {
  for (bool cancela : {false, true}) {
    CancelaVelocidad.store(cancela);
    TDescarga d;
    d.TamanoDescarga = 1000;
    d.TickInicio = platform::GetTickCount64() - 1000;
    d.VelocidadHilo.store(11);
    d.PorcentajeHilo.store(12);
    d.ProgresoDescarga(platform::WorkMode::Write, 500000);
    if (cancela) d.ProgresoDescarga(platform::WorkMode::Read, 500000);
    EXPECT_EQ(d.VelocidadHilo.load(), 11);
    EXPECT_EQ(d.PorcentajeHilo.load(), 12);
    EXPECT_EQ(d.TickActual, 0);
    EXPECT_EQ(d.Transcurrido, 0);
  }
  CancelaVelocidad.store(false);
}

TEST(TDescargaLifecycle, NeverStartedWorkerIsFreedAtOnceUntouched) {
  HilosActivos.store(0);
  auto d = std::make_unique<TDescarga>();
  d->URLDescarga = "http://127.0.0.1:9/";
  EXPECT_FALSE(d->FinDescarga.load());
  EXPECT_EQ(d->VelocidadHilo.load(), 0);
  EXPECT_EQ(d->PorcentajeHilo.load(), 0);
  d.reset();
  EXPECT_EQ(HilosActivos.load(), 0u);
}

}  // namespace
