/*
 * Serves test requests over a listening socket: the constructor binds and starts an accept thread,
 * and that thread starts one thread per connection, kept in conexiones_ under mutex_. Each
 * connection thread reads up to the blank line that ends the headers, takes the method and path,
 * records them, asks the handler for a Respuesta and writes what its fields ask for, then shuts
 * down and closes the socket. Every loop polls with a 50 ms timeout and rechecks parar_, so the
 * destructor can set parar_ and then join each thread.
 */
#include "servidor_prueba.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace prueba {

namespace {

// Any status not listed still gets a reason phrase, the word "Status".
const char* Motivo(int estado) {
  switch (estado) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

}  // namespace

ServidorPrueba::ServidorPrueba(Manejador manejador, const std::string& addr, int port)
    : manejador_(std::move(manejador)), addr_(addr) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // On any failure here fd_ stays -1 and no thread starts, so Escuchando reports false and the
  // destructor has nothing to join.
  if (fd < 0) return;
  int uno = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &uno, sizeof uno);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(static_cast<uint16_t>(port));
  ::inet_pton(AF_INET, addr.c_str(), &sa.sin_addr);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || ::listen(fd, 64) != 0) {
    ::close(fd);
    return;
  }
  // With port 0 the kernel picks the port, so it is read back here for Puerto and Base.
  socklen_t len = sizeof sa;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
  port_ = ntohs(sa.sin_port);
  fd_ = fd;
  aceptador_ = std::thread([this] { Acepta(); });
}

ServidorPrueba::~ServidorPrueba() {
  parar_.store(true);
  // The accept thread is joined before the swap, so no connection thread can be added after the
  // list is taken.
  if (aceptador_.joinable()) aceptador_.join();
  std::vector<std::thread> conexiones;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    conexiones.swap(conexiones_);
  }
  for (auto& t : conexiones) t.join();
  if (fd_ >= 0) ::close(fd_);
}

std::string ServidorPrueba::Base() const { return "http://" + addr_ + ":" + std::to_string(port_); }

std::vector<Peticion> ServidorPrueba::Peticiones() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return peticiones_;
}

int ServidorPrueba::Cuenta(const std::string& metodo) const {
  std::lock_guard<std::mutex> lock(mutex_);
  int n = 0;
  for (const auto& p : peticiones_) n += p.metodo == metodo;
  return n;
}

void ServidorPrueba::Acepta() {
  while (!parar_.load()) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (c < 0) continue;
    std::lock_guard<std::mutex> lock(mutex_);
    conexiones_.emplace_back([this, c] { Atiende(c); });
  }
}

bool ServidorPrueba::Envia(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    if (parar_.load()) return false;
    pollfd pf{fd, POLLOUT, 0};
    if (::poll(&pf, 1, 50) <= 0) continue;
    // MSG_NOSIGNAL turns a write to a peer that has closed into an error return instead of a
    // signal.
    ssize_t k = ::send(fd, p, n, MSG_NOSIGNAL);
    if (k <= 0) return false;
    p += k;
    n -= static_cast<std::size_t>(k);
  }
  return true;
}

// Holds the connection open without sending until the peer closes it.
void ServidorPrueba::EsperaCierre(int fd) {
  char basura[4096];
  while (!parar_.load()) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    if (::recv(fd, basura, sizeof basura, 0) <= 0) return;
  }
}

void ServidorPrueba::Atiende(int fd) {
  std::string entrada;
  char buf[4096];
  // Only the request line and headers are read; a peer that closes early ends the loop with
  // whatever arrived.
  while (entrada.find("\r\n\r\n") == std::string::npos && !parar_.load()) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    ssize_t k = ::recv(fd, buf, sizeof buf, 0);
    if (k <= 0) break;
    entrada.append(buf, static_cast<std::size_t>(k));
  }
  Peticion pet;
  // "GET /a HTTP/1.1" gives metodo "GET" and ruta "/a"; without two spaces metodo stays empty, and
  // the request is neither recorded nor answered.
  const auto sp1 = entrada.find(' ');
  const auto sp2 = entrada.find(' ', sp1 + 1);
  if (sp1 != std::string::npos && sp2 != std::string::npos) {
    pet.metodo = entrada.substr(0, sp1);
    pet.ruta = entrada.substr(sp1 + 1, sp2 - sp1 - 1);
  }
  if (!pet.metodo.empty()) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      peticiones_.push_back(pet);
    }
    const Respuesta r = manejador_(pet);
    if (!r.cerrarSinResponder) {
      std::string cabecera = "HTTP/1.1 " + std::to_string(r.estado) + " " + Motivo(r.estado) + "\r\n";
      if (r.contentLength) cabecera += "Content-Length: " + std::to_string(*r.contentLength) + "\r\n";
      cabecera += r.cabecerasExtra + "Connection: close\r\n\r\n";
      bool ok = Envia(fd, cabecera.data(), cabecera.size());
      if (ok && r.silencioTrasCabecera) {
        EsperaCierre(fd);
      } else if (ok && pet.metodo == "GET") {
        const std::string trozo(static_cast<std::size_t>(r.trozo), 'x');
        std::int64_t quedan = r.cuerpo;
        // With cuerpo 40000 and trozo 16384 the sends are 16384, 16384 and 7232; with cuerpo -1,
        // full chunks go out until a send fails or parar_ is set.
        while (ok && (quedan > 0 || r.cuerpo < 0)) {
          const std::size_t n = r.cuerpo < 0 ? trozo.size()
                                             : static_cast<std::size_t>(std::min<std::int64_t>(quedan, r.trozo));
          ok = Envia(fd, trozo.data(), n);
          quedan -= static_cast<std::int64_t>(n);
          if (ok && r.pausaMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(r.pausaMs));
        }
      }
    }
  }
  ::shutdown(fd, SHUT_RDWR);
  ::close(fd);
}

}  // namespace prueba
