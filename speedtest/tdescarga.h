// Download worker of the speed test: fetches the test file once on its own
// thread and publishes its average speed, its percentage of the file and
// whether it is over. The body is not kept.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/http/http_client.h"
#include "platform/http/memory_stream.h"
#include "platform/threads/thread.h"

class TDescarga : public platform::Thread {
 public:
  TDescarga() = default;
  ~TDescarga() override;

  // Inputs, written by the start before Start().
  std::string URLDescarga;
  std::int64_t TamanoDescarga = 0;  // bytes; 0 or negative: unknown
  std::int64_t TickInicio = 0;      // ms, platform::GetTickCount64()
  bool UsaSSL = false;

  // Made and released by Execute, used only on the worker's thread.
  std::unique_ptr<platform::HttpClient> ClienteHTTP;
  std::unique_ptr<platform::MemoryStream> BufferDescarga;
  platform::PlainIOHandler* IOPlano = nullptr;  // owned by ClienteHTTP
  platform::TlsIOHandler* IOSSL = nullptr;      // owned by ClienteHTTP

  // Worker's thread only.
  std::int64_t TickActual = 0;
  std::int64_t Transcurrido = 0;

  // Published: written by the worker, read by the display at any time.
  std::atomic<std::int64_t> VelocidadHilo{0};   // kbit/s since TickInicio
  std::atomic<std::int64_t> PorcentajeHilo{0};  // percent of TamanoDescarga
  std::atomic<bool> FinDescarga{false};         // completed, failed or cancelled

  // Progress event of the GET: workCount is the body bytes received so far.
  void ProgresoDescarga(platform::WorkMode modo, std::int64_t workCount);

 protected:
  void Execute() override;

 private:
  bool PreparaCliente();
  void Descarga();
};
