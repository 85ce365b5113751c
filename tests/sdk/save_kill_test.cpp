// A writer process killed with SIGKILL at random moments must never lose or tear an acknowledged
// value: after each kill the store opens, passes its integrity check, and every key holds the
// last value whose save returned true, or the one that was in flight.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <thread>

#include "engine/storage/DataDirLock.h"
#include "engine/storage/StoredSettings.h"
#include "sdk/saving/DesktopSaveBridge.h"
#include "sdk/saving/QIVSave.h"
#include "engine/support/ScratchDir.h"

namespace QIV::Saving {
namespace {

constexpr int ROUNDS = 50;
constexpr int64_t KEYS = 4;  // three ints and one board-sized record
constexpr int64_t RECORD_KEY = KEYS - 1;

struct Board {
  int64_t serial = 0;
  std::vector<int32_t> cells;  // 320 tiles of an 8 x 8 x 5 board, about 12 KB of JSON with the names
  std::vector<std::string> names;
  static constexpr auto Fields() {
    return std::make_tuple(Field("serial", &Board::serial), Field("cells", &Board::cells), Field("names", &Board::names));
  }
};

std::string KeyName(int64_t k) { return k == RECORD_KEY ? "KM_BoardTrie" : "KM_Value" + std::to_string(k); }

// The child: numbered saves through the real stack, each acknowledged on the pipe once it returned true.
[[noreturn]] void RunWriter(const std::filesystem::path& dir, int64_t start, int ackFd) {
  engine::DataDirLock lock = engine::DataDirLock::Acquire(dir);
  if (!lock.Held()) _exit(3);
  QIVSave::UseBridge(std::make_unique<DesktopSaveBridge>(engine::StoredSettings::OpenShared(dir)));
  Board board;
  board.cells.assign(320, 7);
  board.names.assign(320, "tile");
  for (int64_t n = start; n < start + 10'000'000; ++n) {
    bool ok;
    if (n % KEYS == RECORD_KEY) {
      board.serial = n;
      ok = QIVSave::SaveJsonObject(KeyName(RECORD_KEY), board);
    } else {
      ok = QIVSave::SaveInt(KeyName(n % KEYS), static_cast<int32_t>(n));
    }
    if (!ok || write(ackFd, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) _exit(4);
  }
  _exit(0);
}

int64_t Stored(engine::StoredSettings& s, int64_t k) {
  if (k == RECORD_KEY) {
    const auto text = s.GetString(KeyName(k));
    if (!text) return -1;
    return nlohmann::ordered_json::parse(*text).at("serial").get<int64_t>();  // throws if torn
  }
  return s.GetInt(KeyName(k)).value_or(-1);
}

TEST(SaveKillTest, KilledWriterNeverLosesOrTearsAnAcknowledgedSave) {
  tilestack::testing::ScratchDir dir;
  std::mt19937 rng(20240611);
  std::uniform_int_distribution<int> delayUs(0, 15000);
  std::array<int64_t, KEYS> expected;
  expected.fill(-1);
  int64_t start = 1;

  for (int round = 0; round < ROUNDS; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      RunWriter(dir.Path(), start, fds[1]);
    }
    close(fds[1]);
    int64_t acked = start - 1;
    int64_t n = 0;
    ASSERT_EQ(read(fds[0], &n, sizeof n), static_cast<ssize_t>(sizeof n)) << "writer died before its first save";
    acked = n;
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": writer exited with " << WEXITSTATUS(status);
    // Acknowledgements already in the pipe were made before the kill.
    while (read(fds[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n)) acked = n;
    close(fds[0]);

    for (int64_t v = start; v <= acked; ++v) expected[static_cast<size_t>(v % KEYS)] = v;
    const int64_t inFlight = acked + 1;

    // The kernel let go of the dead writer's lock; the store opens clean.
    engine::DataDirLock lock = engine::DataDirLock::Acquire(dir.Path());
    ASSERT_TRUE(lock.Held()) << lock.Message();
    auto store = engine::StoredSettings::Open(dir.Path());
    ASSERT_EQ(store->Report().status, engine::StoredSettings::OpenStatus::Ok) << store->Report().error;
    ASSERT_EQ(store->CheckIntegrity(), "ok");
    for (int64_t k = 0; k < KEYS; ++k) {
      const int64_t got = Stored(*store, k);
      const bool flightForThisKey = inFlight % KEYS == k;
      EXPECT_TRUE(got == expected[static_cast<size_t>(k)] || (flightForThisKey && got == inFlight))
          << "round " << round << " key " << KeyName(k) << ": stored " << got << ", acknowledged "
          << expected[static_cast<size_t>(k)];
      expected[static_cast<size_t>(k)] = got;
    }
    start = inFlight + 1;
  }
  ::testing::Test::RecordProperty("acknowledged_saves", std::to_string(start - 1 - ROUNDS));
  EXPECT_GT(start, ROUNDS * 10) << "the writer hardly wrote; the kills did not land mid-stream";
}

}  // namespace
}  // namespace QIV::Saving
