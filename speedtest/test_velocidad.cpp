// Start and cancel of the speed test: the click handler of BCButton1.
#include <QCoreApplication>
#include <QEventLoop>
#include <cstdint>
#include <string>

#include "app/shared_state.h"
#include "app/tform1.h"
#include "platform/http/http_client.h"
#include "platform/threads/tick.h"
#include "speedtest/lista_tests.h"
#include "speedtest/mensajes_velocidad.h"
#include "speedtest/tdescarga.h"
#include "speedtest/textos_numericos.h"

namespace {

// Connection and answer of one size request together. The window is held
// for at most five of these, and for one when a size request fails.
constexpr int kLimiteTamanoMs = 5000;

// HEAD of the test file on a client of its own. True on a 2xx answer;
// tamano gets its Content-Length (-1 when absent or not a whole number).
bool PideTamano(const std::string& url, bool usaSSL, std::int64_t& tamano) {
  if (url.empty()) return false;
  try {
    platform::HttpClient cliente;
    if (usaSSL) cliente.SetIOHandler(new platform::TlsIOHandler(&cliente));
    cliente.Head(url, kLimiteTamanoMs);
    tamano = cliente.ResponseContentLength();
    return true;
  } catch (...) {
    return false;
  }
}

// Set while the start hands out the input that queued up during its size
// requests: clicks on BCButton1 made then are dropped.
bool descartaClics = false;

// The window takes no input while the size requests run, but the window
// system keeps what the user does meanwhile and delivers it once the start
// returns: the second click of a double click would arrive as a cancel.
// Deliver that input here instead, with the button's clicks dropped; no
// timer fires inside, so no display tick runs within the start.
void DescartaClicsDelArranque() {
  descartaClics = true;
  QCoreApplication::processEvents(QEventLoop::X11ExcludeTimers);
  descartaClics = false;
}

void LiberaHilos() {
  for (int i = 1; i <= 5; ++i) Hilos[i].reset();  // each waits for its thread
}

void ArrancaTest(TForm1& f) {
  HilosActivos.store(0);
  VelocidadMaxima = 0;
  // The start stops at the first pass whose size request fails: the window
  // is then held for one size-request bound at most, not for five.
  bool arrancado = true;
  for (int i = 1; i <= 5 && arrancado; ++i) {
    Hilos[i] = std::make_unique<TDescarga>();
    TDescarga& hilo = *Hilos[i];
    const int indice = f.ComboBoxEx1->currentIndex();
    hilo.URLDescarga = DireccionTestVelocidad(indice);
    hilo.UsaSSL = indice == kIndiceTestSeguro;
    DescargaAccesible = true;
    std::int64_t tamano = -1;
    if (!PideTamano(hilo.URLDescarga, hilo.UsaSSL, tamano)) DescargaAccesible = false;
    if (DescargaAccesible) {
      hilo.TamanoDescarga = tamano;
      hilo.TickInicio = platform::GetTickCount64();
      if (!hilo.Start()) DescargaAccesible = false;
    }
    arrancado = DescargaAccesible;
  }
  DescartaClicsDelArranque();

  if (!arrancado) {
    // Stop the downloads already under way instead of leaving them to run
    // unseen.
    CancelaVelocidad.store(true);
    LiberaHilos();
    MuestraFalloTestVelocidad();
    return;
  }
  f.Timer1->setEnabled(true);
  f.BCButton1->setImageIndex(5);
  f.BCButton1->setCaption(QStringLiteral("Cancelar test de velocidad"));
  TestVelocidadActivo = true;
}

void CancelaTest(TForm1& f) {
  CancelaVelocidad.store(true);
  TestVelocidadActivo = false;
  f.BCButton1->setImageIndex(2);
  f.BCButton1->setCaption(QStringLiteral("Comenzar test de velocidad"));
  LiberaHilos();
  f.Timer1->setEnabled(false);
  f.plLCDLine2->setText(TextoDecimalQ(HilosActivos.load()));
  MuestraInformeVelocidad();
}

}  // namespace

void TForm1::TestVelocidad() {
  if (descartaClics) return;
  CancelaVelocidad.store(false);
  if (TestVelocidadActivo)
    CancelaTest(*this);
  else
    ArrancaTest(*this);
}
