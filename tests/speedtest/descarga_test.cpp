// The download worker against a local server that gives each case its own
// answer: completion, a body longer than announced, an empty body, a
// redirection, a break mid-body, lengths that cannot be trusted, and
// cancels with and without data flowing.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "app/shared_state.h"
#include "platform/threads/tick.h"
#include "servidor_prueba.h"
#include "speedtest/tdescarga.h"

namespace {

using namespace std::chrono_literals;
using prueba::Peticion;
using prueba::Respuesta;
using prueba::ServidorPrueba;

// Generous: a cancel is seen within about 100 ms.
constexpr auto kLimiteCancelacion = 3000ms;
constexpr auto kLimiteDescarga = 20000ms;

std::unique_ptr<TDescarga> Lanza(const std::string& url, std::int64_t tamano) {
  auto d = std::make_unique<TDescarga>();
  d->URLDescarga = url;
  d->TamanoDescarga = tamano;
  d->TickInicio = platform::GetTickCount64();
  EXPECT_TRUE(d->Start());
  return d;
}

template <class Cond>
bool EsperaHasta(Cond cond, std::chrono::milliseconds limite) {
  const auto fin = std::chrono::steady_clock::now() + limite;
  while (!cond()) {
    if (std::chrono::steady_clock::now() > fin) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

class DescargaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CancelaVelocidad.store(false);
    HilosActivos.store(0);
  }
  void TearDown() override { CancelaVelocidad.store(false); }
};

struct CasoFinal {
  const char* nombre;
  Respuesta respuesta;
  std::int64_t tamanoAnunciado;
  std::int64_t porcentajeEsperado;
};

Respuesta Cuerpo(std::int64_t anunciado, std::int64_t enviado, int estado = 200) {
  Respuesta r;
  r.estado = estado;
  r.contentLength = anunciado;
  r.cuerpo = enviado;
  return r;
}

// Downloads that end by themselves, completed or failed: speed 0, the
// count back, the last percentage kept; a redirection is not followed.
TEST_F(DescargaTest, EndsBySelf) {
  Respuesta redireccion = Cuerpo(0, 0, 302);
  redireccion.cabecerasExtra = "Location: /destino\r\n";
  // Lengths the size request would not take: the download fails before
  // its first block.
  Respuesta exponente = Cuerpo(0, 1000);
  exponente.contentLength.reset();
  exponente.cabecerasExtra = "Content-Length: 1e9\r\n";
  Respuesta enConflicto = Cuerpo(0, 1000000);
  enConflicto.contentLength.reset();
  enConflicto.cabecerasExtra = "Content-Length: 100\r\nContent-Length: 1000000\r\n";
  const CasoFinal casos[] = {
      {"complete", Cuerpo(300000, 300000), 300000, 100},
      {"longer_than_announced", Cuerpo(250000, 250000), 100000, 250},
      {"size_unknown", Cuerpo(50000, 50000), -1, 0},
      {"empty_body", Cuerpo(0, 0), 1000, 0},
      {"not_found", Cuerpo(5000, 5000, 404), 5000, 0},
      {"redirect", redireccion, 5000, 0},
      {"broken_mid_body", Cuerpo(400000, 100000), 400000, 25},
      {"length_with_exponent", exponente, 100, 0},
      {"conflicting_lengths", enConflicto, 100, 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    ServidorPrueba servidor([&](const Peticion&) { return c.respuesta; });
    ASSERT_TRUE(servidor.Escuchando());
    auto d = Lanza(servidor.Base() + "/archivo.bin", c.tamanoAnunciado);
    ASSERT_TRUE(EsperaHasta([&] { return d->FinDescarga.load(); }, kLimiteDescarga));
    EXPECT_EQ(d->VelocidadHilo.load(), 0);
    EXPECT_EQ(d->PorcentajeHilo.load(), c.porcentajeEsperado);
    d.reset();  // joins
    EXPECT_EQ(HilosActivos.load(), 0u);
    ASSERT_EQ(servidor.Cuenta("GET"), 1);
    for (const auto& p : servidor.Peticiones()) EXPECT_EQ(p.ruta, "/archivo.bin");  // never /destino
  }
}

// A cancel ends the transfer whether blocks keep arriving or nothing does.
TEST_F(DescargaTest, CancelEndsWithinBound) {
  struct Caso {
    const char* nombre;
    Respuesta respuesta;
    bool esperaDatos;
  };
  Respuesta goteo = Cuerpo(1000000000, -1);
  goteo.trozo = 4096;
  goteo.pausaMs = 10;
  Respuesta silencio = Cuerpo(1000000000, 0);
  silencio.silencioTrasCabecera = true;
  const Caso casos[] = {{"blocks_arriving", goteo, true}, {"nothing_arriving", silencio, false}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    CancelaVelocidad.store(false);
    ServidorPrueba servidor([&](const Peticion&) { return c.respuesta; });
    auto d = Lanza(servidor.Base() + "/archivo.bin", 1000000000);
    ASSERT_TRUE(EsperaHasta([&] { return HilosActivos.load() == 1 && servidor.Cuenta("GET") == 1; }, 5000ms));
    if (c.esperaDatos) {
      ASSERT_TRUE(EsperaHasta([&] { return d->VelocidadHilo.load() > 0; }, 5000ms));
    } else {
      std::this_thread::sleep_for(300ms);  // the GET is waiting on silence
      EXPECT_EQ(d->VelocidadHilo.load(), 0);
      EXPECT_FALSE(d->FinDescarga.load());
    }
    const auto antes = std::chrono::steady_clock::now();
    CancelaVelocidad.store(true);
    d.reset();  // the free waits for the thread
    EXPECT_LT(std::chrono::steady_clock::now() - antes, kLimiteCancelacion);
    EXPECT_EQ(HilosActivos.load(), 0u);
  }
}

// Five at once, ending by completion, failure and cancel: each ends with
// speed 0 and FinDescarga, and the count returns to where it was.
TEST_F(DescargaTest, FiveDownloadsMixedEnds) {
  HilosActivos.store(3);  // whatever it was before
  ServidorPrueba servidor([](const Peticion& p) {
    if (p.ruta == "/completo") return Cuerpo(200000, 200000);
    if (p.ruta == "/falta") return Cuerpo(100, 100, 404);
    if (p.ruta == "/roto") return Cuerpo(200000, 50000);
    Respuesta silencio = Cuerpo(1000000, 0);
    silencio.silencioTrasCabecera = true;
    return silencio;
  });
  const char* rutas[] = {"/completo", "/falta", "/roto", "/mudo", "/completo"};
  std::unique_ptr<TDescarga> hilos[5];
  for (int i = 0; i < 5; ++i) hilos[i] = Lanza(servidor.Base() + rutas[i], 200000);
  // All but the silent one end by themselves.
  for (int i : {0, 1, 2, 4})
    ASSERT_TRUE(EsperaHasta([&] { return hilos[i]->FinDescarga.load(); }, kLimiteDescarga)) << rutas[i];
  ASSERT_TRUE(EsperaHasta([&] { return HilosActivos.load() == 4; }, 5000ms));
  EXPECT_FALSE(hilos[3]->FinDescarga.load());
  CancelaVelocidad.store(true);
  ASSERT_TRUE(EsperaHasta([&] { return hilos[3]->FinDescarga.load(); }, kLimiteCancelacion));
  for (auto& h : hilos) {
    EXPECT_TRUE(h->FinDescarga.load());
    EXPECT_EQ(h->VelocidadHilo.load(), 0);
  }
  EXPECT_EQ(hilos[0]->PorcentajeHilo.load(), 100);
  EXPECT_EQ(hilos[1]->PorcentajeHilo.load(), 0);
  EXPECT_EQ(hilos[3]->PorcentajeHilo.load(), 0);
  for (auto& h : hilos) h.reset();
  EXPECT_EQ(HilosActivos.load(), 3u);
}

// A refused connection and a name that is not an address fail at once.
TEST_F(DescargaTest, UnreachableServerFails) {
  int puertoLibre;
  {
    ServidorPrueba cerrado([](const Peticion&) { return Respuesta{}; });
    puertoLibre = cerrado.Puerto();
  }
  for (const std::string& url : {"http://127.0.0.1:" + std::to_string(puertoLibre) + "/x", std::string()}) {
    auto d = Lanza(url, 1000);
    ASSERT_TRUE(EsperaHasta([&] { return d->FinDescarga.load(); }, kLimiteDescarga)) << url;
    EXPECT_EQ(d->VelocidadHilo.load(), 0);
    EXPECT_EQ(d->PorcentajeHilo.load(), 0);
    d.reset();
    EXPECT_EQ(HilosActivos.load(), 0u);
  }
}

}  // namespace
