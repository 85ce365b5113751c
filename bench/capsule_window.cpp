// The capsule screen's memory in a window beside the board's, for each window renderer: the game
// runs as the player starts it (just after a first win, its capsule waiting), the claim is
// clicked and the crank turned with xdotool while the resident memory is sampled every 0.1 s.
// Counters: board_peak_MB over the settled board, capsule_peak_MB over the roll-in, the crank and
// the reveal (both the process's VmRSS at its highest). Needs DISPLAY (run under Xvfb) and xdotool.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

const std::string kBin = TILESTACK_BINARY;

pid_t Spawn(const std::vector<std::string>& argv, bool quiet) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (quiet) {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  }
  pid_t pid = -1;
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

int Run(const std::vector<std::string>& argv) {
  const pid_t pid = Spawn(argv, true);
  int status = -1;
  if (pid > 0) waitpid(pid, &status, 0);
  return status;
}

double ResidentMB(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  }
  return 0;
}

void Click(int x, int y) {
  Run({"xdotool", "search", "--sync", "--name", "^tilestack$", "mousemove", "--window", "%1", std::to_string(x),
       std::to_string(y), "click", "1"});
}

// The highest resident memory over seconds of sampling, clicking at (x, y) every clickEvery samples.
double PeakOver(pid_t pid, double seconds, int clickEvery, int x, int y) {
  double peak = 0;
  const int samples = static_cast<int>(seconds * 10);
  for (int i = 1; i <= samples; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    peak = std::max(peak, ResidentMB(pid));
    if (clickEvery > 0 && i % clickEvery == 0) Click(x, y);
  }
  return peak;
}

void BM_CapsuleWindowMemory(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no DISPLAY: run under Xvfb");
    return;
  }
  const char* renderer = state.range(0) == 0 ? "software" : "opengl";
  double board = 0, capsule = 0;
  for (auto _ : state) {
    char pattern[] = "/tmp/tilestack-bench-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    const std::string data = dir + "/d";
    std::filesystem::create_directories(data);
    Run({kBin, "save", "set", "KM_CurrentLevel", "1", "--type", "int", "--data-dir", data});
    Run({kBin, "save", "set", "KM_MenuState", R"({"inMenu":true,"inGameWin":true,"inGameLose":false,"menuScreenEnum":0})",
         "--type", "json", "--data-dir", data});
    Run({kBin, "save", "set", "KM_GachaEarnSaveData", R"({"shouldClaim":true,"machineRarity":1,"earnMethod":1,"value":0})",
         "--type", "json", "--data-dir", data});
    const pid_t game = Spawn({kBin, "--window", "540x960", "--renderer", renderer, "--terms-accepted", "--data-dir", data}, true);
    if (game <= 0) {
      state.SkipWithError("cannot start the game");
      return;
    }
    std::this_thread::sleep_for(std::chrono::seconds(2));
    board = PeakOver(game, 2, 0, 0, 0);
    Click(270, 585);                               // the level-complete screen's claim
    capsule = PeakOver(game, 12, 5, 270, 480);     // the roll-in, then a press per turn of the crank
    kill(game, SIGTERM);
    waitpid(game, nullptr, 0);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  state.SetLabel(renderer);
  state.counters["board_peak_MB"] = board;
  state.counters["capsule_peak_MB"] = capsule;
}

}  // namespace

BENCHMARK(BM_CapsuleWindowMemory)->DenseRange(0, 1)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_MAIN();
