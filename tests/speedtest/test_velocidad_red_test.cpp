// Start, natural end, cancel and failed starts of the speed test on the
// real window. Runs in a network namespace of its own (red_propia.sh) where
// the list's host names resolve to 127.0.0.1, on whose port 80 a local
// server answers each case; one name is left unresolvable.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <optional>

#include "servidor_prueba.h"
#include "ventana_prueba.h"

namespace {

using prueba::CajasVistas;
using prueba::Peticion;
using prueba::Respuesta;
using prueba::ServidorPrueba;

constexpr int kIndiceSinNombre = 5;  // its host is left out of the hosts file

class TestVelocidadRedTest : public prueba::ConVentana<> {
 protected:
  void SetUp() override {
    if (!std::getenv("TARVEX_RED_PROPIA")) GTEST_SKIP() << "needs its own network namespace (red_propia.sh)";
    ConVentana::SetUp();
  }

  std::unique_ptr<ServidorPrueba> Servidor(prueba::Manejador m) {
    auto s = std::make_unique<ServidorPrueba>(std::move(m), "127.0.0.1", 80);
    EXPECT_TRUE(s->Escuchando());
    return s;
  }

  void Pulsa() { QMetaObject::invokeMethod(ventana_->BCButton1, "clicked"); }

  void EsperaIdle() {
    TForm1& f = *ventana_;
    EXPECT_FALSE(TestVelocidadActivo);
    EXPECT_FALSE(f.Timer1->isEnabled());
    EXPECT_EQ(f.BCButton1->imageIndex(), 2);
    EXPECT_EQ(f.BCButton1->caption(), QStringLiteral("Comenzar test de velocidad"));
    EXPECT_TRUE(prueba::HilosVacios());
    EXPECT_EQ(HilosActivos.load(), 0u);
  }
};

Respuesta Archivo(std::int64_t bytes, int trozo, int pausaMs) {
  Respuesta r;
  r.contentLength = bytes;
  r.cuerpo = bytes;
  r.trozo = trozo;
  r.pausaMs = pausaMs;
  return r;
}

// Natural end; the HEAD may announce the true length, half of it or none.
TEST_F(TestVelocidadRedTest, RunsToItsNaturalEnd) {
  struct Caso {
    const char* nombre;
    std::optional<std::int64_t> anunciado;
    std::int64_t tamanoEsperado;
    const char* etiquetaFinal;
    int barraFinal;
    bool progresoIntermedio;  // a tick shows the bar between 0 and 100
  };
  // 480 KiB each, in blocks every 30 ms: about a second of ticks.
  constexpr std::int64_t kCuerpo = 491520;
  const Caso casos[] = {
      {"true_length", kCuerpo, kCuerpo, "100%", 100, true},
      {"half_announced", kCuerpo / 2, kCuerpo / 2, "200%", 100, false},
      {"no_length", std::nullopt, -1, "0%", 0, false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    prueba::ReiniciaEstado();
    TForm1& f = *ventana_;
    auto servidor = Servidor([&](const Peticion& p) {
      Respuesta r = Archivo(kCuerpo, 16384, 30);
      if (p.metodo == "HEAD") r.contentLength = c.anunciado;
      return r;
    });
    CajasVistas cajas;
    f.ComboBoxEx1->setCurrentIndex(2);
    Pulsa();
    ASSERT_TRUE(cajas.cajas.empty());
    EXPECT_TRUE(TestVelocidadActivo);
    EXPECT_TRUE(f.Timer1->isEnabled());
    EXPECT_EQ(f.BCButton1->imageIndex(), 5);
    EXPECT_EQ(f.BCButton1->caption(), QStringLiteral("Cancelar test de velocidad"));
    for (int i = 1; i <= 5; ++i) {
      ASSERT_TRUE(Hilos[i]);
      EXPECT_EQ(Hilos[i]->TamanoDescarga, c.tamanoEsperado);
      EXPECT_FALSE(Hilos[i]->UsaSSL);
      EXPECT_EQ(Hilos[i]->URLDescarga, "http://speedtest.tele2.net/100MB.zip");
    }
    EXPECT_EQ(servidor->Cuenta("HEAD"), 5);

    bool vioProgreso = false;
    ASSERT_TRUE(prueba::ProcesaHasta(
        [&] {
          const int v = f.BGRAFlashProgressBar1->value();
          if (v > 0 && v < 100) vioProgreso = true;
          return !cajas.cajas.empty();
        },
        30000));
    if (c.progresoIntermedio) {
      EXPECT_TRUE(vioProgreso);
    }
    ASSERT_EQ(cajas.cajas.size(), 1u);
    prueba::CompruebaInforme(cajas.cajas[0]);
    EXPECT_GT(VelocidadMaxima, 0u);
    EXPECT_EQ(f.Label13->text().toStdString(), c.etiquetaFinal);
    EXPECT_EQ(f.BGRAFlashProgressBar1->value(), c.barraFinal);
    EXPECT_EQ(servidor->Cuenta("GET"), 5);
    EsperaIdle();
  }
}

TEST_F(TestVelocidadRedTest, CancelStopsTheDownloadsAndReports) {
  TForm1& f = *ventana_;
  // Two downloads flow, three get nothing after the header.
  std::atomic<int> gets{0};
  auto servidor = Servidor([&](const Peticion& p) {
    Respuesta r = Archivo(100000000, 4096, 20);
    if (p.metodo == "GET" && gets.fetch_add(1) >= 2) r.silencioTrasCabecera = true;
    return r;
  });
  CajasVistas cajas;
  f.ComboBoxEx1->setCurrentIndex(0);
  Pulsa();
  ASSERT_TRUE(TestVelocidadActivo);
  // Ticks show the five transfers under way and a speed.
  ASSERT_TRUE(prueba::ProcesaHasta(
      [&] { return VelocidadMaxima > 0 && f.plLCDLine2->text() == QStringLiteral("5"); }, 10000));
  QElapsedTimer t;
  t.start();
  Pulsa();  // the cancel; returns once its report is closed
  EXPECT_LT(t.elapsed(), 5000);
  ASSERT_EQ(cajas.cajas.size(), 1u);
  prueba::CompruebaInforme(cajas.cajas[0]);
  EXPECT_TRUE(CancelaVelocidad.load());  // stays set until the next click
  EXPECT_EQ(f.plLCDLine2->text(), QStringLiteral("0"));
  EsperaIdle();
}

TEST_F(TestVelocidadRedTest, FailedStartsShowTheFailureAndStayIdle) {
  struct Caso {
    const char* nombre;
    int indice;
    int headFallido;  // which HEAD (1..5) gets a 404; 0: none of the server's
    int headsEsperados;
  };
  const Caso casos[] = {
      {"all_not_found", 3, -1, 1},
      {"third_of_five_fails", 4, 3, 3},
      {"fifth_of_five_fails", 4, 5, 5},
      {"first_of_five_fails", 4, 1, 1},
      {"no_entry_selected", -1, 0, 0},
      {"name_does_not_resolve", kIndiceSinNombre, 0, 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    prueba::ReiniciaEstado();
    TForm1& f = *ventana_;
    std::atomic<int> heads{0};
    auto servidor = Servidor([&](const Peticion& p) {
      Respuesta r = Archivo(100000000, 4096, 20);
      r.silencioTrasCabecera = p.metodo == "GET";  // started downloads get nothing
      if (p.metodo == "HEAD") {
        const int n = heads.fetch_add(1) + 1;
        if (c.headFallido < 0 || n == c.headFallido) r.estado = 404;
      }
      return r;
    });
    CajasVistas cajas;
    f.ComboBoxEx1->setCurrentIndex(c.indice);
    QElapsedTimer t;
    t.start();
    Pulsa();
    EXPECT_LT(t.elapsed(), 10000);
    ASSERT_EQ(cajas.cajas.size(), 1u);
    EXPECT_EQ(cajas.cajas[0].caption, QStringLiteral("Error en test de velocidad"));
    EXPECT_EQ(cajas.cajas[0].flags, 0x10u);
    EXPECT_EQ(cajas.cajas[0].text, prueba::kFallo);
    EsperaIdle();
    EXPECT_EQ(servidor->Cuenta("HEAD"), c.headsEsperados);
    // The timer stays off: nothing ticks afterwards.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 300);
    EXPECT_EQ(cajas.cajas.size(), 1u);
  }
}

}  // namespace
