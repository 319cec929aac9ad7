// The speed test against the lab's nginx: the list's default host names are
// mapped to the lab server, which serves every entry's path. Plain and TLS
// downloads of the worker, and whole tests on the real window. Last, the
// same names left to a name server that never answers.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/threads/tick.h"
#include "speedtest/lista_tests.h"
#include "tests/lab/lab_env.h"
#include "ventana_prueba.h"

namespace {

using namespace std::chrono_literals;
using prueba::CajasVistas;

// The size con_lista.sh gives every file of the list in the lab.
constexpr std::int64_t kTamanoArchivo = 2000000;

std::string Ruta(const std::string& url) { return url.substr(url.find('/', url.find("//") + 2)); }

class LabDescargaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TARVEX_REQUIRE_LAB_OR_SKIP();
    env_ = lab::Env::fromEnvironment();
    CancelaVelocidad.store(false);
    HilosActivos.store(0);
  }
  lab::Env env_;
};

// One worker to its end; returns its final percentage (-100 if it hung).
std::int64_t Descarga(const std::string& url, bool ssl, std::int64_t tamano) {
  TDescarga d;
  d.URLDescarga = url;
  d.UsaSSL = ssl;
  d.TamanoDescarga = tamano;
  d.TickInicio = platform::GetTickCount64();
  EXPECT_TRUE(d.Start());
  const auto fin = std::chrono::steady_clock::now() + 30s;
  while (!d.FinDescarga.load() && std::chrono::steady_clock::now() < fin) std::this_thread::sleep_for(10ms);
  if (!d.FinDescarga.load()) return -100;
  d.WaitFor();
  EXPECT_EQ(d.VelocidadHilo.load(), 0);
  EXPECT_EQ(HilosActivos.load(), 0u);
  return d.PorcentajeHilo.load();
}

TEST_F(LabDescargaTest, PlainAndTlsDownloads) {
  const std::string rutaSegura = Ruta(DireccionTestVelocidad(kIndiceTestSeguro));
  struct Caso {
    const char* nombre;
    std::string url;
    bool ssl;
    std::int64_t tamano;
    std::int64_t porcentaje;
  };
  const Caso casos[] = {
      {"default_https_entry", DireccionTestVelocidad(kIndiceTestSeguro), true, kTamanoArchivo, 100},
      {"default_http_entry", DireccionTestVelocidad(0), false, kTamanoArchivo, 100},
      {"announced_half", DireccionTestVelocidad(2), false, kTamanoArchivo / 2, 200},
      {"https_wrong_host", env_.tlsWrongHostUrl + rutaSegura.substr(1), true, kTamanoArchivo, 0},
      {"https_self_signed", env_.tlsSelfSignedUrl + rutaSegura.substr(1), true, kTamanoArchivo, 0},
      {"not_found", env_.httpUrl + "no-existe.bin", false, kTamanoArchivo, 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    EXPECT_EQ(Descarga(c.url, c.ssl, c.tamano), c.porcentaje);
  }
}

class LabVentanaTest : public prueba::ConVentana<> {
 protected:
  void SetUp() override {
    TARVEX_REQUIRE_LAB_OR_SKIP();
    ConVentana::SetUp();
  }
};

TEST_F(LabVentanaTest, DefaultEntriesRunToTheReport) {
  for (int indice : {0, kIndiceTestSeguro, 5}) {
    SCOPED_TRACE(indice);
    prueba::ReiniciaEstado();
    TForm1& f = *ventana_;
    CajasVistas cajas;
    f.ComboBoxEx1->setCurrentIndex(indice);
    QMetaObject::invokeMethod(f.BCButton1, "clicked");
    ASSERT_TRUE(cajas.cajas.empty()) << cajas.cajas[0].text.toStdString();
    ASSERT_TRUE(TestVelocidadActivo);
    for (int i = 1; i <= 5; ++i) {
      EXPECT_EQ(Hilos[i]->UsaSSL, indice == kIndiceTestSeguro);
      EXPECT_EQ(Hilos[i]->TamanoDescarga, kTamanoArchivo);
    }
    int gaugeMax = 0;
    ASSERT_TRUE(prueba::ProcesaHasta(
        [&] {
          gaugeMax = std::max(gaugeMax, f.DTAnalogGauge1->position());
          return !cajas.cajas.empty();
        },
        60000));
    ASSERT_EQ(cajas.cajas.size(), 1u);
    prueba::CompruebaInforme(cajas.cajas[0]);
    // The shaped link gives a few tens of Mbit/s: the gauge moved.
    EXPECT_GT(VelocidadMaxima, 1000u);
    EXPECT_GT(gaugeMax, 0);
    EXPECT_EQ(f.Label13->text(), QStringLiteral("100%"));
    EXPECT_FALSE(TestVelocidadActivo);
    EXPECT_TRUE(prueba::HilosVacios());
    EXPECT_EQ(HilosActivos.load(), 0u);
  }
}

// Run with "--resolver silent" and no name mapped: the list's names are
// asked of a name server that never answers, so each lookup hangs 10 s.
// Only a time bound or a cancel ends it; neither may wait for the lookup.
class LabResolverSilenciosoTest : public prueba::ConVentana<> {
 protected:
  void SetUp() override {
    TARVEX_REQUIRE_LAB_OR_SKIP();
    ConVentana::SetUp();
  }
};

// The start's bound on one size request.
constexpr std::int64_t kLimiteTamanoMs = 5000;

TEST_F(LabResolverSilenciosoTest, FailedStartWithinOneSizeRequestBound) {
  TForm1& f = *ventana_;
  CajasVistas cajas;
  std::int64_t alFallo = -1;
  const std::int64_t inicio = platform::GetTickCount64();
  cajas.alAbrir = [&](const MessageBoxRequest&) { alFallo = platform::GetTickCount64() - inicio; };
  f.ComboBoxEx1->setCurrentIndex(0);
  QMetaObject::invokeMethod(f.BCButton1, "clicked");
  ASSERT_EQ(cajas.cajas.size(), 1u);
  EXPECT_EQ(cajas.cajas[0].caption, QStringLiteral("Error en test de velocidad"));
  RecordProperty("failure_box_ms", std::to_string(alFallo));
  EXPECT_GE(alFallo, kLimiteTamanoMs - 100);  // ended by the bound, not by the lookup
  EXPECT_LT(alFallo, kLimiteTamanoMs + 1500);
  EXPECT_FALSE(TestVelocidadActivo);
  EXPECT_FALSE(f.Timer1->isEnabled());
  EXPECT_EQ(f.BCButton1->imageIndex(), 2);
  EXPECT_TRUE(prueba::HilosVacios());
  EXPECT_EQ(HilosActivos.load(), 0u);
}

TEST_F(LabResolverSilenciosoTest, CancelDuringHangingLookupsFreesTheWorkersAtOnce) {
  std::unique_ptr<TDescarga> hilos[5];
  for (auto& h : hilos) {
    h = std::make_unique<TDescarga>();
    h->URLDescarga = DireccionTestVelocidad(0);
    h->TamanoDescarga = kTamanoArchivo;
    h->TickInicio = platform::GetTickCount64();
    ASSERT_TRUE(h->Start());
  }
  std::this_thread::sleep_for(1s);  // all five hang in their lookups
  EXPECT_EQ(HilosActivos.load(), 5u);
  for (auto& h : hilos) EXPECT_FALSE(h->FinDescarga.load());
  const std::int64_t antes = platform::GetTickCount64();
  CancelaVelocidad.store(true);
  for (auto& h : hilos) h.reset();  // each free waits for its thread
  const std::int64_t libres = platform::GetTickCount64() - antes;
  RecordProperty("free_ms", std::to_string(libres));
  EXPECT_LT(libres, 1000);
  EXPECT_EQ(HilosActivos.load(), 0u);
}

}  // namespace
