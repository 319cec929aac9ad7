// Values that the main window and the test workers share. They live in the
// main window's module, like the controls they feed.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

class TDescarga;
class TEco;
class TTracert;

// Size of the download scratch stream and of the receive buffer.
constexpr std::int32_t TamBuffer = 524288;

// The five downloads of the current speed test, numbered 1 to 5.
// Resetting a slot frees its worker (waiting for its thread).
class TablaHilos {
 public:
  std::unique_ptr<TDescarga>& operator[](int i) { return slots_.at(static_cast<std::size_t>(i - 1)); }
 private:
  std::array<std::unique_ptr<TDescarga>, 5> slots_;
};

// --- speed test ---
extern TablaHilos Hilos;
extern bool TestVelocidadActivo;                 // main thread only
extern std::atomic<bool> CancelaVelocidad;       // main writes, workers read
extern std::atomic<std::uint64_t> HilosActivos;  // changed by the workers
extern std::uint64_t VelocidadMaxima;            // main thread only, kbit/s
extern bool DescargaAccesible;                   // the start's own
extern std::uint64_t VelocidadTotal;             // the display's own, kbit/s
extern std::uint64_t PorcentajeMedio;            // the display's own, percent

// --- ping ---
extern bool PingActivo;                          // main thread only
extern std::atomic<bool> CancelaPing;
extern std::atomic<bool> ObtieneNombre;
extern std::int32_t FilaPing;
extern std::string IPPing;
extern std::int32_t TiempoPing;
extern std::string NombreServidor;
extern TEco* HiloEco;

// --- traceroute ---
extern bool TracertActivo;                       // main thread only
extern std::atomic<bool> CancelaTracert;
extern std::int32_t SaltoActual;
extern std::int32_t TiempoSalto1, TiempoSalto2, TiempoSalto3;
extern std::string IPSalto1, IPSalto2, IPSalto3;
extern std::string IPSalto;
extern std::string NombreSalto;
extern TTracert* HiloTracert;
