// A small HTTP/1.1 server for the speed-test tests: each request gets the
// answer that the test's handler picks, so a case can lie about a length,
// stall, dribble or break off. One thread per connection; every answer
// closes its connection.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace prueba {

struct Peticion {
  std::string metodo;  // "HEAD", "GET"
  std::string ruta;
};

struct Respuesta {
  int estado = 200;
  std::optional<std::int64_t> contentLength;  // header sent only when set
  std::string cabecerasExtra;                  // e.g. "Location: /x\r\n"
  std::int64_t cuerpo = 0;    // body bytes actually sent (GET); -1: endless
  int trozo = 16384;          // bytes per send
  int pausaMs = 0;            // between two sends
  bool silencioTrasCabecera = false;  // send the header, then nothing
  bool cerrarSinResponder = false;    // close as soon as the request is read
};

using Manejador = std::function<Respuesta(const Peticion&)>;

class ServidorPrueba {
 public:
  // Listens on addr:port (port 0: any free port).
  explicit ServidorPrueba(Manejador manejador, const std::string& addr = "127.0.0.1", int port = 0);
  ~ServidorPrueba();  // stops, closes every connection, joins every thread
  ServidorPrueba(const ServidorPrueba&) = delete;
  ServidorPrueba& operator=(const ServidorPrueba&) = delete;

  bool Escuchando() const { return fd_ >= 0; }
  int Puerto() const { return port_; }
  std::string Base() const;  // "http://addr:port"

  // Requests seen so far, in arrival order.
  std::vector<Peticion> Peticiones() const;
  int Cuenta(const std::string& metodo) const;

 private:
  void Acepta();
  void Atiende(int fd);
  bool Envia(int fd, const char* p, std::size_t n);
  void EsperaCierre(int fd);

  Manejador manejador_;
  std::string addr_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> parar_{false};
  std::thread aceptador_;
  mutable std::mutex mutex_;
  std::vector<std::thread> conexiones_;
  std::vector<Peticion> peticiones_;
};

}  // namespace prueba
