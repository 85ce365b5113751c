#include "app/tools/RemoteConfigServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>

#include "engine/storage/SafeFile.h"

namespace tilestack {
namespace {

const char* Reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
  }
}

void SendAll(int fd, const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL: a client that gave up must not end the server with SIGPIPE.
    const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    // send may take fewer bytes than offered, hence the loop; an error gives up the rest of the
    // answer.
    if (n <= 0) return;
    sent += static_cast<size_t>(n);
  }
}

}  // namespace

RemoteConfigServer::RemoteConfigServer(Settings settings) : _settings(std::move(settings)) {}

RemoteConfigServer::~RemoteConfigServer() { Stop(); }

// With no slash among the allowed characters a name stays a direct child of the directory, and the
// ban on a leading dot rules out "." and ".." as well as hidden files.
bool RemoteConfigServer::IsServableName(const std::string& name) {
  if (name.empty() || name.size() > 255 || name[0] == '.') return false;
  for (const char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

RemoteConfigServer::Route RemoteConfigServer::RouteOf(const std::string& head) {
  Route route;
  route.line = head.substr(0, std::min(head.find("\r\n"), size_t{200}));
  const std::string& line = route.line;
  if (head.find("\r\n\r\n") == std::string::npos) return route;
  if (line.rfind("GET ", 0) != 0) {
    route.status = 405;
    return route;
  }
  const size_t end = line.find(' ', 4);
  std::string path = end == std::string::npos ? std::string() : line.substr(4, end - 4);
  if (const size_t q = path.find('?'); q != std::string::npos) path.resize(q);
  route.name = path == "/" ? "remote-config.json" : path.size() > 1 ? path.substr(1) : std::string();
  route.status = !path.empty() && path[0] == '/' && IsServableName(route.name) ? 200 : 404;
  if (route.status != 200) route.name.clear();
  return route;
}

bool RemoteConfigServer::Start(std::string& error) {
  _listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (_listen < 0) {
    error = std::string("cannot open a socket: ") + std::strerror(errno);
    return false;
  }
  const int yes = 1;
  // Lets the port be bound again while connections of an earlier run are still in TIME_WAIT.
  setsockopt(_listen, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // never reachable from another machine
  addr.sin_port = htons(static_cast<uint16_t>(_settings.port));
  if (bind(_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(_listen, 16) != 0) {
    error = "cannot listen on 127.0.0.1:" + std::to_string(_settings.port) + ": " + std::strerror(errno);
    close(_listen);
    _listen = -1;
    return false;
  }
  socklen_t len = sizeof addr;
  // With port 0 the system picks one, so the real number is read back for Port().
  getsockname(_listen, reinterpret_cast<sockaddr*>(&addr), &len);
  _port = ntohs(addr.sin_port);
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) {
    error = "cannot make a pipe";
    close(_listen);
    _listen = -1;
    return false;
  }
  _wakeRead = pipeFds[0];
  _wakeWrite = pipeFds[1];
  // Started last, since the loop polls both _listen and _wakeRead.
  _acceptor = std::thread([this] { AcceptLoop(); });
  return true;
}

void RemoteConfigServer::Stop() {
  {
    std::lock_guard<std::mutex> lock(_mutex);
    // Returns early when Start has not succeeded and on a second call, so the destructor can
    // follow an explicit Stop.
    if (_stopping || _listen < 0) return;
    _stopping = true;
  }
  _stopped.notify_all();
  const char byte = 1;
  (void)!write(_wakeWrite, &byte, 1);
  // Joined without the lock, as the acceptor takes _mutex itself. Once it has ended, no connection
  // can be added and the swap below gets them all. The handlers are joined unlocked too, because
  // Handle locks _mutex at its end.
  if (_acceptor.joinable()) _acceptor.join();
  std::vector<Connection> connections;
  {
    std::lock_guard<std::mutex> lock(_mutex);
    connections.swap(_connections);
  }
  for (Connection& c : connections) c.thread.join();
  close(_listen);
  close(_wakeRead);
  close(_wakeWrite);
  _listen = _wakeRead = _wakeWrite = -1;
}

void RemoteConfigServer::AcceptLoop() {
  while (true) {
    pollfd fds[2] = {{_listen, POLLIN, 0}, {_wakeRead, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents) return;
    if (!(fds[0].revents & POLLIN)) continue;
    const int fd = accept4(_listen, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::lock_guard<std::mutex> lock(_mutex);
    if (_stopping || _active >= MAX_CONNECTIONS) {
      close(fd);
      continue;
    }
    for (auto it = _connections.begin(); it != _connections.end();) {
      if (it->done->load()) {
        it->thread.join();
        it = _connections.erase(it);
      } else {
        ++it;
      }
    }
    ++_active;
    auto done = std::make_shared<std::atomic<bool>>(false);
    _connections.push_back({std::thread([this, fd, done] {
                              // One bad request must not end the server for everyone.
                              try {
                                Handle(fd);
                              } catch (const std::exception& e) {
                                if (_log) _log(std::string("request failed: ") + e.what());
                                close(fd);
                                std::lock_guard<std::mutex> guard(_mutex);
                                --_active;
                              }
                              done->store(true);
                            }),
                            done});
  }
}

void RemoteConfigServer::Handle(int fd) {
  timeval tv{5, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  std::string head;
  char buf[1024];
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < MAX_HEAD) {
    const ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    head.append(buf, static_cast<size_t>(n));
  }
  ++_requests;
  const Route route = RouteOf(head);
  const std::string& line = route.line;
  int status = route.status;
  std::string body;
  // Regular files directly inside the directory only: a link there may point anywhere.
  std::string why;
  if (status == 200 && !engine::SafeFile::ReadAll((std::filesystem::path(_settings.dir) / route.name).string(), body,
                                                  why, MAX_FILE, engine::SafeFile::Links::Refuse)) {
    status = 404;
    body.clear();
  }
  if (_settings.status != 0 && status != 400) status = _settings.status;
  if (_settings.delaySeconds > 0) {
    std::unique_lock<std::mutex> lock(_mutex);
    _stopped.wait_for(lock, std::chrono::duration<double>(_settings.delaySeconds), [this] { return _stopping; });
  }
  std::string out = "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) +
                    "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
                    "\r\nConnection: close\r\n\r\n";
  SendAll(fd, out + body);
  shutdown(fd, SHUT_WR);
  close(fd);
  if (_log) _log(line + " -> " + std::to_string(status) + ", " + std::to_string(body.size()) + " bytes");
  std::lock_guard<std::mutex> lock(_mutex);
  --_active;
}

}  // namespace tilestack
