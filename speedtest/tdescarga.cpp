#include "speedtest/tdescarga.h"

#include "app/shared_state.h"
#include "platform/threads/tick.h"

namespace {

constexpr int kConnectTimeoutMs = 10000;

// Counts one download in HilosActivos for exactly as long as it lives.
class CuentaHiloActivo {
 public:
  CuentaHiloActivo() { HilosActivos.fetch_add(1); }
  ~CuentaHiloActivo() { HilosActivos.fetch_sub(1); }
  CuentaHiloActivo(const CuentaHiloActivo&) = delete;
  CuentaHiloActivo& operator=(const CuentaHiloActivo&) = delete;
};

}  // namespace

// Deleting already waits before any destructor runs; this also covers a
// worker that lives on the stack.
TDescarga::~TDescarga() { WaitFor(); }

// Stream, client and transport. A failure here (memory) ends the download
// as failed before it ever counted in HilosActivos.
bool TDescarga::PreparaCliente() {
  try {
    BufferDescarga = std::make_unique<platform::MemoryStream>();
    BufferDescarga->SetSize(TamBuffer);
    ClienteHTTP = std::make_unique<platform::HttpClient>();
    platform::IOHandler* handler = nullptr;
    if (UsaSSL) {
      IOSSL = new platform::TlsIOHandler(ClienteHTTP.get());
      handler = IOSSL;
    } else {
      IOPlano = new platform::PlainIOHandler(ClienteHTTP.get());
      handler = IOPlano;
    }
    handler->SetRecvBufferSize(TamBuffer);
    ClienteHTTP->SetIOHandler(handler);
    ClienteHTTP->SetConnectTimeout(kConnectTimeoutMs);
    ClienteHTTP->SetOnWork(
        [this](platform::WorkMode modo, std::int64_t cuenta) { ProgresoDescarga(modo, cuenta); });
    // A cancel must also end a transfer on which nothing arrives.
    ClienteHTTP->SetAbortCheck([] { return CancelaVelocidad.load(); });
    return true;
  } catch (...) {
    return false;
  }
}

void TDescarga::Descarga() {
  CuentaHiloActivo cuenta;
  try {
    ClienteHTTP->Get(URLDescarga, *BufferDescarga);
  } catch (...) {
    // Any failure ends the download silently with speed 0.
    FinDescarga.store(true);
    VelocidadHilo.store(0);
  }
}

void TDescarga::Execute() {
  FinDescarga.store(false);
  if (PreparaCliente()) Descarga();
  VelocidadHilo.store(0);
  BufferDescarga.reset();
  delete IOPlano;  // leaves its client
  IOPlano = nullptr;
  ClienteHTTP.reset();  // releases IOSSL with it
  IOSSL = nullptr;
  FinDescarga.store(true);
}

void TDescarga::ProgresoDescarga(platform::WorkMode modo, std::int64_t workCount) {
  if (modo != platform::WorkMode::Read) return;
  if (CancelaVelocidad.load()) {
    if (ClienteHTTP) ClienteHTTP->Disconnect();
    return;
  }
  if (BufferDescarga) BufferDescarga->Seek(0);  // the body is not kept
  TickActual = platform::GetTickCount64();
  Transcurrido = TickActual - TickInicio;
  // Average since the start, bytes per ms times 8 = kbit/s. With no time
  // elapsed (or an unknown size) the figure keeps its previous value.
  if (Transcurrido > 0) VelocidadHilo.store(workCount / Transcurrido * 8);
  if (TamanoDescarga > 0)
    PorcentajeHilo.store(static_cast<std::int64_t>(static_cast<__int128>(workCount) * 100 / TamanoDescarga));
}
