/*
 * Defines the state declared in app/shared_state.h, with every value starting idle: no test
 * running or cancelled, no workers and zero totals.
 */
#include "app/shared_state.h"

#include "speedtest/tdescarga.h"

// TDescarga must be a complete type here so that the unique_ptr slots of this global can delete
// their workers when it is destroyed.
TablaHilos Hilos;
bool TestVelocidadActivo = false;
std::atomic<bool> CancelaVelocidad{false};
std::atomic<std::uint64_t> HilosActivos{0};
std::uint64_t VelocidadMaxima = 0;
bool DescargaAccesible = false;
std::uint64_t VelocidadTotal = 0;
std::uint64_t PorcentajeMedio = 0;

bool PingActivo = false;
std::atomic<bool> CancelaPing{false};
std::atomic<bool> ObtieneNombre{false};
std::int32_t FilaPing = 0;
std::string IPPing;
std::int32_t TiempoPing = 0;
std::string NombreServidor;
TEco* HiloEco = nullptr;

bool TracertActivo = false;
std::atomic<bool> CancelaTracert{false};
std::int32_t SaltoActual = 0;
std::int32_t TiempoSalto1 = 0, TiempoSalto2 = 0, TiempoSalto3 = 0;
std::string IPSalto1, IPSalto2, IPSalto3;
std::string IPSalto;
std::string NombreSalto;
TTracert* HiloTracert = nullptr;
