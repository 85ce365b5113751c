#pragma once
// A small HTTP server for trying and testing remote configuration: answers GET /NAME with the
// file NAME of a directory (GET / with remote-config.json), bound to the loopback address only.
// It can wait before answering and answer with any status, to play a slow or broken server.
//
// Requests are read with bounds (8 KiB of head, 5 s to send it), names are plain file names
// (letters, digits, ".", "_", "-"; no leading dot), files are served up to 8 MiB. Each connection
// is handled on its own thread, at most 32 at once; Stop() ends a wait in progress.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tilestack {

class RemoteConfigServer {
 public:
  struct Settings {
    std::string dir;
    int port = 8931;         // 0: any free port (see Port())
    double delaySeconds = 0;  // before each answer
    int status = 0;           // 0: 200 for a file, 404 for none; else this status, with the file if any
  };
  static constexpr size_t MAX_HEAD = 8 * 1024;
  static constexpr size_t MAX_FILE = 8u << 20;
  static constexpr int MAX_CONNECTIONS = 32;

  explicit RemoteConfigServer(Settings settings);
  ~RemoteConfigServer();
  RemoteConfigServer(const RemoteConfigServer&) = delete;
  RemoteConfigServer& operator=(const RemoteConfigServer&) = delete;

  // Binds and starts answering; false with a message when the port cannot be had.
  bool Start(std::string& error);
  void Stop();
  int Port() const { return _port; }
  // Requests answered (or being answered) so far.
  int Requests() const { return _requests.load(); }
  // Called for each request with its line ("GET /x -> 200, 12 bytes"), from the connection's thread.
  void OnRequest(std::function<void(const std::string&)> log) { _log = std::move(log); }

  static bool IsServableName(const std::string& name);

  // What a request's head asks for: 400 (no blank line ends it), 405 (not GET), 404 (no servable
  // name), else 200 with the file's name. `line` is its first line, at most 200 bytes, for the log.
  struct Route {
    int status = 400;
    std::string name;
    std::string line;
  };
  static Route RouteOf(const std::string& head);

 private:
  void AcceptLoop();
  void Handle(int fd);

  Settings _settings;
  int _listen = -1;
  int _port = 0;
  int _wakeRead = -1, _wakeWrite = -1;
  std::thread _acceptor;
  std::mutex _mutex;
  std::condition_variable _stopped;
  bool _stopping = false;
  int _active = 0;
  struct Connection {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  std::vector<Connection> _connections;  // finished ones are joined at the next accept
  std::atomic<int> _requests{0};
  std::function<void(const std::string&)> _log;
};

}  // namespace tilestack
