/*
 * Runs RemoteConfigServer from the command line until SIGINT or SIGTERM arrives. The arguments
 * fill a Settings object, the directory is checked, and the request log is installed before Start
 * launches the threads that call it. The main thread then sleeps until the signal handler sets a
 * flag, and stops the server itself.
 */
#include "app/tools/RemoteConfigTool.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <mutex>

#include "app/tools/RemoteConfigServer.h"

namespace tilestack {
namespace {

const char* Usage() {
  return "usage: tilestack remote-config serve DIR [--port P] [--delay S] [--status CODE]\n"
         "  serves DIR's files on 127.0.0.1 (GET / answers DIR/remote-config.json) until Ctrl-C\n"
         "  --port P       the port (default 8931; 0: any free one, printed)\n"
         "  --delay S      wait S seconds (0 to 3600) before each answer\n"
         "  --status CODE  answer every request with this HTTP status (100 to 599)\n";
}

// The whole text has to be a number within lo and hi, both included: "80x" fails because stod uses
// 2 of its 3 characters. NaN fails the comparisons, and a number too large for a double throws and
// is caught.
bool ParseNumber(const std::string& text, double lo, double hi, double& out) {
  try {
    size_t used = 0;
    out = std::stod(text, &used);
    return used == text.size() && out >= lo && out <= hi;
  } catch (const std::exception&) {
    return false;
  }
}

// The handler does no more than set this flag, since locking and joining threads are not allowed
// inside a signal handler.
volatile std::sig_atomic_t g_interrupted = 0;
void OnSignal(int) { g_interrupted = 1; }

}  // namespace

int RunRemoteConfigTool(const std::vector<std::string>& args) {
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    std::fputs(Usage(), args.empty() ? stderr : stdout);
    return args.empty() ? 2 : 0;
  }
  if (args[0] != "serve" || args.size() < 2) {
    std::fprintf(stderr, "tilestack remote-config: %s\n%s", args[0] == "serve" ? "serve needs a directory" : ("unknown action " + args[0]).c_str(), Usage());
    return 2;
  }
  RemoteConfigServer::Settings s;
  s.dir = args[1];
  for (size_t i = 2; i < args.size(); ++i) {
    const std::string& a = args[i];
    double v = 0;
    const bool hasValue = i + 1 < args.size();
    // ParseNumber also accepts fractions, so comparing with the cast value refuses 80.5. The range
    // check comes first and keeps the cast within int.
    if (a == "--port" && hasValue && ParseNumber(args[i + 1], 0, 65535, v) && v == static_cast<int>(v)) {
      s.port = static_cast<int>(v);
    } else if (a == "--delay" && hasValue && ParseNumber(args[i + 1], 0, 3600, v)) {
      s.delaySeconds = v;
    } else if (a == "--status" && hasValue && ParseNumber(args[i + 1], 100, 599, v) && v == static_cast<int>(v)) {
      s.status = static_cast<int>(v);
    } else {
      std::fprintf(stderr, "tilestack remote-config: bad argument %s\n%s", a.c_str(), Usage());
      return 2;
    }
    ++i;
  }
  std::error_code ec;
  if (!std::filesystem::is_directory(s.dir, ec)) {
    std::fprintf(stderr, "tilestack remote-config: %s is not a directory\n", s.dir.c_str());
    return 1;
  }
  RemoteConfigServer server(s);
  std::mutex out;
  // Called from several connection threads at once; the mutex keeps their lines whole.
  server.OnRequest([&out](const std::string& line) {
    std::lock_guard<std::mutex> lock(out);
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
  });
  std::string error;
  if (!server.Start(error)) {
    std::fprintf(stderr, "tilestack remote-config: %s\n", error.c_str());
    return 1;
  }
  std::printf("serving %s at http://127.0.0.1:%d/ (Ctrl-C ends)\n", s.dir.c_str(), server.Port());
  std::fflush(stdout);
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  while (!g_interrupted) pause();
  // The log callback refers to the mutex out, which is declared after server and so destroyed
  // before it. Stopping here joins the handlers while the mutex still exists.
  server.Stop();
  return 0;
}

}  // namespace tilestack
