// The save store on its real database: a full board record save (with its commit), typed writes,
// the start-up load of 500 keys, and, side by side, the same board saved the classic way as a whole
// JSON file rewritten through a temp file, fsync and rename.
//   targets: board save p50 <= 300 us, p99 <= 2 ms; a tap's one commit no slower than its three; a win's commit p50 <= 1 ms, p99 <= 3 ms; >= 10,000 typed writes/s; 500-key load <= 10 ms
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/storage/StoredSettings.h"
#include "sdk/saving/DesktopSaveBridge.h"
#include "sdk/saving/QIVSave.h"

namespace {

using QIV::Saving::Field;
using QIV::Saving::QIVSave;

struct BoardTile {
  int32_t x = 0, y = 0, z = 0, icon = 0;
  bool open = false;
  static constexpr auto Fields() {
    return std::make_tuple(Field("x", &BoardTile::x), Field("y", &BoardTile::y), Field("z", &BoardTile::z),
                           Field("icon", &BoardTile::icon), Field("open", &BoardTile::open));
  }
};

struct BoardRecord {
  int32_t width = 8, height = 8, depth = 5, variance = 12;
  std::vector<BoardTile> tiles;
  static constexpr auto Fields() {
    return std::make_tuple(Field("width", &BoardRecord::width), Field("height", &BoardRecord::height),
                           Field("depth", &BoardRecord::depth), Field("variance", &BoardRecord::variance),
                           Field("tiles", &BoardRecord::tiles));
  }
};

BoardRecord FullBoard() {
  BoardRecord board;
  for (int32_t z = 0; z < 5; ++z)
    for (int32_t y = 0; y < 8; ++y)
      for (int32_t x = 0; x < 8; ++x) board.tiles.push_back({x, y, z, (x * 7 + y * 3 + z) % 12, z == 4});
  return board;
}

struct Dir {
  std::filesystem::path path;
  Dir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tilestack-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    path = pattern;
  }
  ~Dir() { std::filesystem::remove_all(path); }
};

// Per-save latencies as counters: Google Benchmark reports means, the targets are percentiles.
void ReportPercentiles(benchmark::State& state, std::vector<double>& us) {
  if (us.empty()) return;
  std::sort(us.begin(), us.end());
  state.counters["p50_us"] = us[us.size() / 2];
  state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
}

template <class Save>
void TimedLoop(benchmark::State& state, Save save) {
  std::vector<double> us;
  us.reserve(100000);
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    if (!save()) state.SkipWithError("save failed");
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
  }
  ReportPercentiles(state, us);
}

void BoardRecordSave(benchmark::State& state, bool syncEveryCommit) {
  Dir dir;
  QIVSave::UseBridge(std::make_unique<QIV::Saving::DesktopSaveBridge>(
      std::shared_ptr<engine::StoredSettings>(engine::StoredSettings::Open(dir.path, {.syncEveryCommit = syncEveryCommit}))));
  BoardRecord board = FullBoard();
  int32_t turn = 0;
  TimedLoop(state, [&] {
    board.tiles[static_cast<size_t>(turn++ % 320)].open = true;  // a tap changes the board
    return QIVSave::SaveJsonObject("KM_BoardTrie", board);
  });
  state.counters["record_bytes"] = static_cast<double>(QIVSave::LoadString("KM_BoardTrie").size());
  QIVSave::Reset();
}

void BM_BoardRecordSave(benchmark::State& state) { BoardRecordSave(state, false); }
void BM_BoardRecordSave_SyncFull(benchmark::State& state) { BoardRecordSave(state, true); }

// The same board as one JSON file, made durable the usual way: write a temp file, fsync it, rename
// over the old file, fsync the directory.
void BM_BoardJsonFileRewrite(benchmark::State& state) {
  Dir dir;
  const std::string file = (dir.path / "board.json").string();
  const std::string temp = file + ".tmp";
  const int dirFd = open(dir.path.c_str(), O_RDONLY | O_DIRECTORY);
  BoardRecord board = FullBoard();
  int32_t turn = 0;
  TimedLoop(state, [&] {
    board.tiles[static_cast<size_t>(turn++ % 320)].open = true;
    const std::string text = nlohmann::ordered_json(board).dump();
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && fsync(fd) == 0;
    close(fd);
    return ok && std::rename(temp.c_str(), file.c_str()) == 0 && fsync(dirFd) == 0;
  });
  close(dirFd);
}

// What one tap writes on a 90-tile board: the board record, the matches count and the hand, as one
// commit (one game moment) or, for comparison, as three separate commits.
void TapWrites(benchmark::State& state, bool oneCommit) {
  Dir dir;
  QIVSave::UseBridge(std::make_unique<QIV::Saving::DesktopSaveBridge>(
      std::shared_ptr<engine::StoredSettings>(engine::StoredSettings::Open(dir.path))));
  std::string board = "{\"width\":6,\"height\":6,\"depth\":5,\"nodes\":[";
  for (int i = 0; i < 180; ++i) board += std::string(i ? "," : "") + "{\"HasTile\":true,\"TileIconId\":" + std::to_string(i % 12) + "}";
  board += "]}";
  const std::string hand = R"([{"tileIconId":3,"sortingOrder":0},{"tileIconId":3,"sortingOrder":1},{"tileIconId":7,"sortingOrder":251}])";
  int32_t turn = 0;
  TimedLoop(state, [&] {
    board[static_cast<size_t>(40 + (turn++ % 100) * 30)] ^= 1;  // the board text changes every tap
    auto write = [&] {
      return QIVSave::SaveString("KM_BoardTrie", board) && QIVSave::SaveInt("KM_CurrentBoardMatches", 30) &&
             QIVSave::SaveString("KM_HandData", hand);
    };
    if (!oneCommit) return write();
    QIVSave::Transaction commit;
    return write();
  });
  QIVSave::Reset();
}

void BM_TapOneCommit(benchmark::State& state) { TapWrites(state, true); }

// What a win writes, as the game writes it: the level, the four streaks and the time of their
// save, the menu state, and the emptied board with its matches and hand, in one commit.
void BM_WinOneCommit(benchmark::State& state) {
  Dir dir;
  QIVSave::UseBridge(std::make_unique<QIV::Saving::DesktopSaveBridge>(
      std::shared_ptr<engine::StoredSettings>(engine::StoredSettings::Open(dir.path))));
  std::string board = "{\"width\":6,\"height\":6,\"depth\":5,\"nodes\":[";
  for (int i = 0; i < 180; ++i) board += std::string(i ? "," : "") + "{\"HasTile\":false,\"TileIconId\":" + std::to_string(i % 12) + "}";
  board += "]}";
  int32_t level = 0;
  TimedLoop(state, [&] {
    QIVSave::Transaction commit;
    ++level;
    bool ok = QIVSave::SaveInt("KM_CurrentLevel", level);
    for (const char* key : {"KM_DailyStreak", "KM_WeeklyStreak", "KM_MonthlyStreak", "KM_AllTimeStreak"}) {
      ok = ok && QIVSave::SaveInt(key, level);
    }
    ok = ok && QIVSave::SaveString("KM_PreviousDateTime", "\"2026-12-23T21:40:07.1234567+00:00\"");
    ok = ok && QIVSave::SaveString("KM_MenuState", R"({"inMenu":true,"inGameWin":true,"inGameLose":false,"menuScreenEnum":2})");
    ok = ok && QIVSave::SaveString("KM_BoardTrie", board) && QIVSave::SaveInt("KM_CurrentBoardMatches", 30) &&
         QIVSave::SaveString("KM_HandData", "[]");
    return ok;
  });
  QIVSave::Reset();
}
void BM_TapThreeCommits(benchmark::State& state) { TapWrites(state, false); }

void BM_TypedWrites(benchmark::State& state) {
  Dir dir;
  QIVSave::UseBridge(std::make_unique<QIV::Saving::DesktopSaveBridge>(
      std::shared_ptr<engine::StoredSettings>(engine::StoredSettings::Open(dir.path))));
  const std::string keys[] = {"KM_CurrentLevel", "KM_ContinuesLeft", "KM_cGameTime", "KM_TileVariance"};
  int32_t n = 0;
  for (auto _ : state) {
    if (!QIVSave::SaveInt(keys[n % 4], n)) state.SkipWithError("save failed");
    ++n;
  }
  state.SetItemsProcessed(state.iterations());
  QIVSave::Reset();
}

// Start-up: open the store (integrity check included) and read 500 keys of mixed types.
void BM_Load500KeysAtStart(benchmark::State& state) {
  Dir dir;
  {
    auto s = engine::StoredSettings::Open(dir.path);
    for (int i = 0; i < 500; ++i) {
      const std::string key = "KM-Icon_" + std::to_string(i);
      if (i % 2) s->SetInt(key, i);
      else s->SetString(key, R"({"unlocked":true,"level":3,"copies":2})");
    }
  }
  int64_t sum = 0;
  for (auto _ : state) {
    QIVSave::UseBridge(std::make_unique<QIV::Saving::DesktopSaveBridge>(
        std::shared_ptr<engine::StoredSettings>(engine::StoredSettings::Open(dir.path))));
    for (int i = 0; i < 500; ++i) {
      const std::string key = "KM-Icon_" + std::to_string(i);
      sum += i % 2 ? QIVSave::LoadInt(key, 0) : static_cast<int64_t>(QIVSave::LoadString(key, "").size());
    }
    QIVSave::Reset();
  }
  benchmark::DoNotOptimize(sum);
}

}  // namespace

BENCHMARK(BM_BoardRecordSave)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_BoardRecordSave_SyncFull)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_BoardJsonFileRewrite)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_TapOneCommit)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_TapThreeCommits)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_WinOneCommit)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_TypedWrites)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Load500KeysAtStart)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  engine::Log::SetLevel(engine::LogLevel::Warning);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
