// Start, natural end, cancel and failed starts of the speed test on the
// real window. Runs in a network namespace of its own (red_propia.sh) where
// the list's host names resolve to 127.0.0.1, on whose port 80 a local
// server answers each case; one name is left unresolvable.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <atomic>
#include <cstdlib>
#include <memory>

#include "servidor_prueba.h"
#include "ventana_prueba.h"

namespace {

using prueba::CajasVistas;
using prueba::Peticion;
using prueba::Respuesta;
using prueba::ServidorPrueba;

constexpr int kIndiceSinNombre = 5;  // its host is left out of the hosts file

class TestVelocidadRedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("TARVEX_RED_PROPIA")) GTEST_SKIP() << "needs its own network namespace (red_propia.sh)";
    QLocale::setDefault(QLocale::c());
    prueba::ReiniciaEstado();
    ventana_ = std::make_unique<TForm1>();
  }
  void TearDown() override {
    ventana_.reset();
    prueba::ReiniciaEstado();
    QLocale::setDefault(QLocale::system());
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

  std::unique_ptr<TForm1> ventana_;
};

Respuesta Archivo(std::int64_t bytes, int trozo, int pausaMs) {
  Respuesta r;
  r.contentLength = bytes;
  r.cuerpo = bytes;
  r.trozo = trozo;
  r.pausaMs = pausaMs;
  return r;
}

// "ha sido de N Kbps (M.MM Mbps)" with N the recorded maximum.
void CompruebaInforme(const MessageBoxRequest& caja) {
  EXPECT_EQ(caja.caption, QStringLiteral("Test de velocidad finalizado"));
  EXPECT_EQ(caja.flags, 0x40u);
  const QStringList lineas = caja.text.split(u'\r');
  ASSERT_EQ(lineas.size(), 2);
  EXPECT_EQ(lineas[0], prueba::kPrimeraLineaInforme);
  const auto m = QRegularExpression(QStringLiteral("^ha sido de (\\d+) Kbps \\((\\d+)\\.(\\d\\d) Mbps\\)$"))
                     .match(lineas[1]);
  ASSERT_TRUE(m.hasMatch()) << lineas[1].toStdString();
  EXPECT_EQ(m.captured(1).toULongLong(), VelocidadMaxima);
  const double mbps = m.captured(2).toDouble() + m.captured(3).toDouble() / 100.0;
  EXPECT_NEAR(mbps, VelocidadMaxima / 1000.0, 0.0051);
}

TEST_F(TestVelocidadRedTest, RunsToItsNaturalEnd) {
  TForm1& f = *ventana_;
  // 480 KiB each, in blocks every 30 ms: about a second of ticks.
  auto servidor = Servidor([](const Peticion&) { return Archivo(491520, 16384, 30); });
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
    EXPECT_EQ(Hilos[i]->TamanoDescarga, 491520);
    EXPECT_FALSE(Hilos[i]->UsaSSL);
    EXPECT_EQ(Hilos[i]->URLDescarga, "http://speedtest.tele2.net/100MB.zip");
  }
  EXPECT_EQ(servidor->Cuenta("HEAD"), 5);

  bool vioProgreso = false;
  ASSERT_TRUE(prueba::ProcesaHasta(
      [&] {
        if (f.BGRAFlashProgressBar1->value() > 0 && f.BGRAFlashProgressBar1->value() < 100) vioProgreso = true;
        return !cajas.cajas.empty();
      },
      30000));
  EXPECT_TRUE(vioProgreso);
  ASSERT_EQ(cajas.cajas.size(), 1u);
  CompruebaInforme(cajas.cajas[0]);
  EXPECT_GT(VelocidadMaxima, 0u);
  EXPECT_EQ(f.Label13->text(), QStringLiteral("100%"));
  EXPECT_EQ(f.BGRAFlashProgressBar1->value(), 100);
  EXPECT_EQ(servidor->Cuenta("GET"), 5);
  EsperaIdle();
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
  ASSERT_TRUE(prueba::ProcesaHasta([&] { return VelocidadMaxima > 0 && HilosActivos.load() == 5; }, 10000));
  EXPECT_EQ(f.plLCDLine2->text(), QStringLiteral("5"));
  QElapsedTimer t;
  t.start();
  Pulsa();  // the cancel; returns once its report is closed
  EXPECT_LT(t.elapsed(), 5000);
  ASSERT_EQ(cajas.cajas.size(), 1u);
  CompruebaInforme(cajas.cajas[0]);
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
      {"all_not_found", 3, -1, 5},
      {"third_of_five_fails", 4, 3, 5},
      {"fifth_of_five_fails", 4, 5, 5},
      {"first_of_five_fails", 4, 1, 5},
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
