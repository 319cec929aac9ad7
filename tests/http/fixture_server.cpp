#include "tests/http/fixture_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace fixture {
namespace {

// The address is zeroed, so it binds port 0 and the kernel picks a free port, which getsockname
// then reads back into port. A failing socket, bind or listen throws, and the descriptor does not
// leak.
int listenOnLoopback(int& port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket");
  int one = 1;
  // Lets a port still in TIME_WAIT from an earlier server be bound again.
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 64) != 0) {
    close(fd);
    throw std::runtime_error("bind/listen");
  }
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  port = ntohs(a.sin_port);
  return fd;
}

// Waits for fd to be ready for events or the stop signal; false on stop.
bool waitFor(int fd, short events, int stopFd, int timeoutMs) {
  pollfd p[2] = {{fd, events, 0}, {stopFd, POLLIN, 0}};
  const int r = poll(p, 2, timeoutMs);
  // An interrupted poll reports true so the caller goes on; any other poll error reports a stop.
  if (r < 0) return errno == EINTR;
  // Readiness and timeout both give true. The eventfd is never read, so once written it stays
  // readable and every later wait returns false.
  return (p[1].revents & POLLIN) == 0;
}

}  // namespace

std::string Connection::ReadRequest() {
  std::string data;
  char buf[4096];
  // Receives until a blank line appears. Any body bytes after it stay in the returned string. End
  // of stream or an error drops a partial head and returns empty.
  while (data.find("\r\n\r\n") == std::string::npos) {
    if (!waitFor(fd_, POLLIN, stopFd_, -1)) return {};
    const ssize_t n = recv(fd_, buf, sizeof buf, 0);
    if (n <= 0) return {};
    data.append(buf, static_cast<std::size_t>(n));
  }
  return data;
}

bool Connection::Send(std::string_view data) {
  while (!data.empty()) {
    if (!waitFor(fd_, POLLOUT, stopFd_, -1)) return false;
    // MSG_NOSIGNAL keeps a vanished peer from raising SIGPIPE. MSG_DONTWAIT makes a full buffer
    // return EAGAIN, which goes back to the poll, instead of blocking past a stop.
    const ssize_t n = send(fd_, data.data(), data.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool Connection::Wait(int ms) {
  pollfd p{stopFd_, POLLIN, 0};
  // Only a timeout (poll returns 0) gives true; a stop or a poll error gives false.
  return poll(&p, 1, ms) == 0;
}

bool Connection::PeerClosedWithin(int ms) {
  char buf[4096];
  for (;;) {
    pollfd p[2] = {{fd_, POLLIN, 0}, {stopFd_, POLLIN, 0}};
    // Timeout, poll error and stop all count as not closed. Each round waits the full ms again.
    if (poll(p, 2, ms) <= 0 || (p[1].revents & POLLIN)) return false;
    const ssize_t n = recv(fd_, buf, sizeof buf, MSG_DONTWAIT);
    // Zero bytes means the peer closed. Any data received is discarded and the loop waits again.
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) return true;
  }
}

Server::Server(Handler handler) : handler_(std::move(handler)) {
  listenFd_ = listenOnLoopback(port_);
  stopFd_ = eventfd(0, EFD_CLOEXEC);
  // Started last, because the loop uses listenFd_ and stopFd_.
  acceptor_ = std::thread([this] { acceptLoop(); });
}

Server::~Server() {
  const std::uint64_t one = 1;
  (void)!write(stopFd_, &one, sizeof one);
  acceptor_.join();
  {
    std::lock_guard lock(mutex_);
    // Shutdown comes before the workers are joined, so blocked sends and receives end and the
    // client sees the close. Closing waits until after the joins so no worker uses a closed
    // descriptor.
    for (int fd : fds_) shutdown(fd, SHUT_RDWR);
  }
  for (auto& w : workers_) w.join();
  for (int fd : fds_) close(fd);
  close(listenFd_);
  close(stopFd_);
}

std::string Server::Url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

std::vector<std::string> Server::RequestLines() const {
  std::lock_guard lock(mutex_);
  return requestLines_;
}

std::string Server::Head(std::string_view status, const std::vector<std::string>& headers) {
  std::string s = "HTTP/1.1 " + std::string(status) + "\r\n";
  for (const auto& h : headers) s += h + "\r\n";
  return s + "\r\n";
}

void Server::acceptLoop() {
  for (;;) {
    if (!waitFor(listenFd_, POLLIN, stopFd_, -1)) return;
    const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    // Counted on accept, even if no request head ever arrives.
    connections_.fetch_add(1);
    // Held while the socket and its worker are added, so RequestLines and the destructor never see
    // a half-updated list.
    std::lock_guard lock(mutex_);
    fds_.push_back(fd);
    workers_.emplace_back([this, fd] {
      Connection c(fd, stopFd_);
      const std::string request = c.ReadRequest();
      // No head means the peer left or a stop: nothing is recorded and the handler never runs.
      if (request.empty()) return;
      {
        std::lock_guard lock(mutex_);
        requestLines_.push_back(request.substr(0, request.find("\r\n")));
      }
      handler_(c, request);
      // Sends FIN so a client reading until close sees the end. The descriptor itself stays open
      // until the destructor.
      shutdown(fd, SHUT_WR);  // the answer ends here
    });
  }
}

int ClosedPort() {
  int port = 0;
  const int fd = listenOnLoopback(port);
  // The port stays free only until something else binds it.
  close(fd);  // nothing listens there any more
  return port;
}

}  // namespace fixture
