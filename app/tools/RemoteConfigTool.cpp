#include "app/tools/RemoteConfigTool.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <mutex>

#include "app/Options.h"
#include "app/tools/RemoteConfigServer.h"

namespace tilestack {
namespace {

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

FlagTable RemoteConfigFlags() {
  FlagTable t("tilestack remote-config");
  t.Usage("serve DIR [--port P] [--delay S] [--status CODE]");
  t.Notes("Serves DIR's files on 127.0.0.1 (GET / answers DIR/remote-config.json) until Ctrl-C.");
  t.Value("--port", "P", "the port (default 8931; 0: any free one, printed)", flagcheck::Integer(0, 65535));
  t.Value("--delay", "S", "wait S seconds (0 to 3600) before each answer", [](const std::string& v) {
    double d = 0;
    return ParseNumber(v, 0, 3600, d) ? std::string() : std::string("wants seconds from 0 to 3600");
  });
  t.Value("--status", "CODE", "answer every request with this HTTP status (100 to 599)", flagcheck::Integer(100, 599));
  t.AddAll(GameFlagRows({"--log-level"}));
  return t;
}

int RunRemoteConfigTool(const std::vector<std::string>& args) {
  const FlagTable table = RemoteConfigFlags();
  const FlagTable::Parsed parsed = table.Parse(args);
  if (const int status = table.Finish(parsed); status >= 0) return status;
  const std::vector<std::string>& words = parsed.words;
  std::string why;
  if (words.empty() || words[0] != "serve") why = words.empty() ? "say what to do: serve DIR" : "unknown action " + words[0];
  if (why.empty() && words.size() != 2) why = "serve takes one directory";
  if (!why.empty()) {
    std::fputs(table.ErrorLine(why).c_str(), stderr);
    return 2;
  }
  RemoteConfigServer::Settings s;
  s.dir = words[1];
  double v = 0;
  if (parsed.Has("--port") && ParseNumber(parsed.Get("--port"), 0, 65535, v)) s.port = static_cast<int>(v);
  if (parsed.Has("--delay") && ParseNumber(parsed.Get("--delay"), 0, 3600, v)) s.delaySeconds = v;
  if (parsed.Has("--status") && ParseNumber(parsed.Get("--status"), 100, 599, v)) s.status = static_cast<int>(v);
  std::error_code ec;
  if (!std::filesystem::is_directory(s.dir, ec)) {
    std::fprintf(stderr, "tilestack remote-config: %s is not a directory\n", s.dir.c_str());
    return 1;
  }
  RemoteConfigServer server(s);
  std::mutex out;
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
  server.Stop();
  return 0;
}

}  // namespace tilestack
