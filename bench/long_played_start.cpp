// Start-up of the real program on a fresh install against one played for a long time: a save as
// 1,000 levels leave it (the level, every icon unlocked and matched, the capsule and one-time
// markers) and a 50 MB event log, which start-up must rename when it next writes, never read.
// Each run is `tilestack --headless`, timed by its own "first game frame" line; the counters are
// medians over the iterations. Arg 0: a fresh install; 1: the long-played one.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr uint64_t LOG_BYTES = 50ull * 1024 * 1024;

// Runs the program; its stderr (the log) is returned.
std::string Run(const std::vector<std::string>& args) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return "";
  const pid_t child = fork();
  if (child == 0) {
    dup2(pipeFds[1], STDERR_FILENO);
    const int devnull = ::open("/dev/null", O_WRONLY);
    if (devnull >= 0) dup2(devnull, STDOUT_FILENO);
    close(pipeFds[0]);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(pipeFds[1]);
  std::string out;
  char buf[4096];
  for (ssize_t n; (n = read(pipeFds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
  close(pipeFds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return out;
}

// The save 1,000 levels leave behind, as `tilestack save import` reads it.
nlohmann::json LongPlayedSave() {
  nlohmann::json entries = nlohmann::json::array();
  auto add = [&](const std::string& key, const char* type, nlohmann::json value) {
    entries.push_back({{"key", key}, {"type", type}, {"value", std::move(value)}});
  };
  add("KM_CurrentLevel", "int", 1000);
  for (const char* streak : {"KM_AllTimeStreak", "KM_DailyStreak", "KM_WeeklyStreak", "KM_MonthlyStreak"}) {
    add(streak, "int", 1000);
  }
  add("KM_cGameTime", "int", 180000);
  add("KM_GachaMachinesOpenedStat", "int", 330);
  std::ifstream catalogue(fs::path(TILESTACK_ASSETS) / "catalogue.json");
  const nlohmann::json icons = nlohmann::json::parse(catalogue, nullptr, false);
  if (icons.is_object()) {
    for (const auto& icon : icons["allData"]) {
      std::string key = icon.value("keyName", "");
      std::replace(key.begin(), key.end(), ' ', '_');
      add("KM-Icon_" + key, "string", R"({"unlocked":true,"matches":460,"duplicates":4})");
    }
  }
  // One-time markers: a capsule count each, every collection size, the play milestones.
  std::vector<std::string> once;
  for (int i = 1; i <= 330; ++i) once.push_back("cLootbox" + std::to_string(i));
  for (int i = 1; i <= 200; ++i) once.push_back("cLootboxCommon" + std::to_string(i));
  for (int i = 1; i <= 100; ++i) once.push_back("cLootboxRare" + std::to_string(i));
  for (int i = 1; i <= 30; ++i) once.push_back("cLootboxEpic" + std::to_string(i));
  for (int i = 1; i <= 70; ++i) once.push_back("cCollected" + std::to_string(i));
  for (int n : {1, 3, 5, 10, 25, 50, 100, 500}) {
    once.push_back("cGameWon" + std::to_string(n));
    once.push_back("cGameStarted" + std::to_string(n));
  }
  for (const std::string& name : once) {
    add("AnalyticsOneTime_" + name, "int", 1);
    add("Analytics_cFOV" + name.substr(1) + "_lastSentInVC", "int", 100);
  }
  return {{"format", "tilestack-save"}, {"version", 1}, {"entries", entries}};
}

void WriteLog(const fs::path& file) {
  const std::string line =
      R"({"t":1799083671578,"time":"2027-01-04T17:27:51.578Z","service":"analytics","type":"event","name":"cGameWon",)"
      R"("params":{"cDaysSinceInstall":12,"cDaysActive":9,"cLTSeshCount":140,"cCurrentLevel":640}})"
      "\n";
  std::ofstream out(file, std::ios::binary);
  for (uint64_t written = 0; written < LOG_BYTES; written += line.size()) out << line;
}

struct Install {
  fs::path dir;
  bool longPlayed = false;
  explicit Install(bool longPlayed_) : longPlayed(longPlayed_) {
    std::string d = (fs::temp_directory_path() / "tilestack-bench-start-XXXXXX").string();
    if (!mkdtemp(d.data())) return;
    dir = d;
    Start();  // the first start makes the save and the device's records
    if (!longPlayed) return;
    const fs::path file = dir / "save-import.json";
    std::ofstream(file) << LongPlayedSave().dump();
    Run({TILESTACK_BINARY, "save", "import", file.string(), "--data-dir", dir.string()});
    fs::remove(file);
    WriteLog(dir / "events.jsonl");
  }
  ~Install() {
    std::error_code ec;
    if (!dir.empty()) fs::remove_all(dir, ec);
  }
  std::string Start() const {
    return Run({TILESTACK_BINARY, "--headless", "--frames", "3", "--country", "US", "--log-level", "info", "--data-dir",
                dir.string()});
  }
  // The log as before the run: the program renamed the big one aside and began a new one.
  void PutLogBack() const {
    const fs::path log = dir / "events.jsonl", rotated = dir / "events.1.jsonl";
    std::error_code ec;
    if (!fs::exists(rotated, ec)) return;
    fs::remove(log, ec);
    fs::rename(rotated, log, ec);
  }
};

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void BM_StartOnInstall(benchmark::State& state) {
  const Install install(state.range(0) == 1);
  const std::regex line(R"(first game frame presented ([0-9.]+) ms after start; resident memory ([0-9.]+) MB)");
  std::vector<double> frameMs, residentMb;
  for (auto _ : state) {
    const std::string log = install.Start();
    std::smatch m;
    if (!std::regex_search(log, m, line)) {
      state.SkipWithError("no first game frame line");
      return;
    }
    frameMs.push_back(std::stod(m[1]));
    residentMb.push_back(std::stod(m[2]));
    state.PauseTiming();
    install.PutLogBack();
    state.ResumeTiming();
  }
  std::error_code ec;
  state.counters["first_game_frame_ms"] = Median(frameMs);
  state.counters["resident_mb"] = Median(residentMb);
  state.counters["save_kb"] = static_cast<double>(fs::file_size(install.dir / "save.sqlite3", ec)) / 1024.0;
  state.counters["log_mb"] = static_cast<double>(fs::file_size(install.dir / "events.jsonl", ec)) / (1024.0 * 1024.0);
  state.SetLabel(install.longPlayed ? "1000 levels, 50 MB log" : "fresh install");
}
BENCHMARK(BM_StartOnInstall)->DenseRange(0, 1)->Iterations(9)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
