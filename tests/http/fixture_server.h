// A small HTTP server on 127.0.0.1 for the client's tests: each test hands
// it the behaviour for its connections (broken answers, silence, a body cut
// short, a trickle), and it records what the client asked for.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace fixture {

class Connection {
 public:
  Connection(int fd, int stopFd) : fd_(fd), stopFd_(stopFd) {}
  // Reads the request head (up to the blank line); empty when the peer
  // went away or the server is stopping.
  std::string ReadRequest();
  // Whole data sent; false once the peer has gone or the server stops.
  bool Send(std::string_view data);
  // Sleeps for ms unless the server stops first; false when it stopped.
  bool Wait(int ms);
  // True when the peer closed its end within ms.
  bool PeerClosedWithin(int ms);

 private:
  int fd_;
  int stopFd_;
};

class Server {
 public:
  using Handler = std::function<void(Connection&, const std::string& request)>;
  explicit Server(Handler handler);
  ~Server();  // wakes every handler, closes every connection, joins
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  int Port() const { return port_; }
  std::string Url(std::string_view path) const;
  // First line of every request read so far, in order.
  std::vector<std::string> RequestLines() const;
  int Connections() const { return connections_.load(); }

  // Builds "HTTP/1.1 <status>\r\n<headers>\r\n" with each header line
  // ended by CRLF.
  static std::string Head(std::string_view status, const std::vector<std::string>& headers);

 private:
  void acceptLoop();

  Handler handler_;
  int listenFd_ = -1;
  int stopFd_ = -1;
  int port_ = 0;
  std::atomic<int> connections_{0};
  mutable std::mutex mutex_;
  std::vector<std::string> requestLines_;
  std::vector<int> fds_;
  std::vector<std::thread> workers_;
  std::thread acceptor_;
};

// A closed port on 127.0.0.1: connecting to it is refused.
int ClosedPort();

}  // namespace fixture
