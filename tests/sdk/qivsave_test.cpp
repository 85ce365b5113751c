#include "sdk/saving/QIVSave.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <vector>

#include "engine/Log.h"
#include "engine/storage/StoredSettings.h"
#include "sdk/saving/DesktopSaveBridge.h"
#include "sdk/saving/IOSSaveBridge.h"
#include "sdk/saving/MapSaveBridge.h"
#include "sdk/saving/MemorySaveBridge.h"
#include "engine/support/ScratchDir.h"

namespace QIV::Saving {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using tilestack::testing::ScratchDir;

// The gap between 0 and 7 makes a stored enum number distinguishable from its position in the
// list, which would be 1 for Dark.
enum class Shade { Light = 0, Dark = 7 };

struct Tile {
  int32_t z = 0;  // declared before x: the stored order must follow declaration, not the alphabet
  int32_t x = 0;
  Shade shade = Shade::Light;
  // Pairs each stored name with its member. The order of this tuple is the order of the keys in
  // the JSON, so moving an entry changes the saved text.
  static constexpr auto Fields() {
    return std::make_tuple(Field("z", &Tile::z), Field("x", &Tile::x), Field("shade", &Tile::shade));
  }
  bool operator==(const Tile&) const = default;
};

// The same cases run on the in-memory bridge, on the desktop bridge over a real file, and on the
// hash-map bridge the bots play on, which must behave like the other two.
enum class BridgeKind { Memory, Desktop, Map };

// Each TEST_P below runs once per BridgeKind. SetUp installs a fresh bridge and TearDown resets
// it, so no key carries over from one case to the next.
class QIVSaveTest : public ::testing::TestWithParam<BridgeKind> {
 protected:
  void SetUp() override {
    switch (GetParam()) {
      case BridgeKind::Desktop:
        QIVSave::UseBridge(std::make_unique<DesktopSaveBridge>(engine::StoredSettings::Open(_dir.Path())));
        break;
      case BridgeKind::Memory: QIVSave::UseBridge(std::make_unique<MemorySaveBridge>()); break;
      case BridgeKind::Map: QIVSave::UseBridge(std::make_unique<MapSaveBridge>()); break;
    }
  }
  void TearDown() override { QIVSave::Reset(); }
  // As a member it is destroyed only after TearDown has reset QIVSave, so the directory outlasts
  // the desktop bridge's use of it.
  ScratchDir _dir;
};

TEST_P(QIVSaveTest, EveryLoadOfAMissingKeyReturnsTheCallersDefault) {
  EXPECT_EQ(QIVSave::LoadString("m", "d"), "d");
  EXPECT_EQ(QIVSave::LoadBool("m", true), true);
  EXPECT_EQ(QIVSave::LoadInt("m", -3), -3);
  // 1LL << 40 does not fit in 32 bits, so a default narrowed to int on the way through would show
  // up here.
  EXPECT_EQ(QIVSave::LoadLong("m", 1LL << 40), 1LL << 40);
  EXPECT_EQ(QIVSave::LoadFloat("m", 2.5f), 2.5f);
  EXPECT_EQ(QIVSave::LoadDouble("m", 0.125), 0.125);
  EXPECT_EQ(QIVSave::LoadDecimal("m", 1.5L), 1.5L);
  EXPECT_EQ(QIVSave::LoadNativeDataAsJSONString("m", "{}"), "{}");
  // The expected Tile is wrapped in parentheses because the preprocessor would otherwise split the
  // macro's arguments at the commas inside the braces.
  EXPECT_EQ(QIVSave::LoadJsonObject("m", Tile{1, 2, Shade::Dark}), (Tile{1, 2, Shade::Dark}));
  EXPECT_EQ(QIVSave::LoadList("m", std::vector<int>{4, 5}), (std::vector<int>{4, 5}));
  const std::map<std::string, int> dict{{"a", 1}};
  EXPECT_EQ(QIVSave::LoadDictionary("m", dict), dict);
  // Falling back to a default must not write it: after all these loads the key is still absent.
  EXPECT_FALSE(QIVSave::KeyExists("m"));
}

TEST_P(QIVSaveTest, TypedValuesRoundTripInTheirStoredForms) {
  EXPECT_TRUE(QIVSave::SaveString("s", "text"));
  EXPECT_TRUE(QIVSave::SaveInt("i", INT32_MIN));
  EXPECT_TRUE(QIVSave::SaveLong("l", INT64_MIN));
  EXPECT_TRUE(QIVSave::SaveFloat("f", 0.1f));
  EXPECT_TRUE(QIVSave::SaveDouble("d", 0.1 + 0.2));
  EXPECT_TRUE(QIVSave::SaveDecimal("m", 0.1L));
  EXPECT_EQ(QIVSave::LoadString("s"), "text");
  EXPECT_EQ(QIVSave::LoadInt("i"), INT32_MIN);
  EXPECT_EQ(QIVSave::LoadLong("l"), INT64_MIN);
  EXPECT_EQ(QIVSave::LoadFloat("f"), 0.1f);
  // The sum 0.1 + 0.2 is slightly above 0.3 as a double, but the stored text is rounded to "0.3",
  // so the load gives exactly 0.3 and not the value that was saved.
  EXPECT_EQ(QIVSave::LoadDouble("d"), 0.3);
  // Long, double and decimal are string entries holding their text.
  EXPECT_EQ(QIVSave::LoadString("l"), "-9223372036854775808");
  EXPECT_EQ(QIVSave::LoadString("d"), "0.3");
  EXPECT_EQ(QIVSave::LoadString("m"), "0.1");

  const struct {
    double value;
    // Text keeps at most ten decimals and no exponent: 1e-11 rounds away to "0", a third keeps ten
    // digits, and the large value prints in full as the nearest double, ending in 168 instead of
    // 890.
    const char* text;
  } doubles[] = {{1e-11, "0"}, {1.0 / 3.0, "0.3333333333"}, {12345678901234567890.0, "12345678901234567168"}};
  for (const auto& c : doubles) {
    QIVSave::SaveDouble("d", c.value);
    EXPECT_EQ(QIVSave::LoadString("d"), c.text);
  }
}

TEST_P(QIVSaveTest, BoolIsTheIntegerOneAndNoOtherInteger) {
  QIVSave::SaveBool("b", true);
  EXPECT_EQ(QIVSave::LoadInt("b"), 1);
  EXPECT_TRUE(QIVSave::LoadBool("b"));
  QIVSave::SaveBool("b", false);
  EXPECT_EQ(QIVSave::LoadInt("b"), 0);
  for (int32_t other : {2, -1, 0, 100}) {
    QIVSave::SaveInt("b", other);
    // The default passed is true, yet false comes back: a stored integer other than 1 is a valid
    // false, not a mismatch that would fall back to the default.
    EXPECT_FALSE(QIVSave::LoadBool("b", true)) << other;
  }
}

// A stored text that does not fit the type the caller asks for: one error naming the key, the
// caller's default, and the text left as it is.
TEST_P(QIVSaveTest, UnusableStoredTextGivesTheDefaultAndStaysUntouched) {
  // Well-formed JSON nested 100000 levels deep. A parser or destructor that recursed once per
  // level could run out of stack, so the load has to turn it down and return the default.
  const std::string deep = "{\"z\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
  const struct {
    std::string text;
    // Wrapping each load in a closure lets one table mix return types; it yields true when the
    // caller's default came back.
    std::function<bool()> loadsDefault;
  } cases[] = {
      {"12abc", [] { return QIVSave::LoadLong("k", 7) == 7; }},
      {"", [] { return QIVSave::LoadLong("k", 7) == 7; }},
      {"0.3x", [] { return QIVSave::LoadDouble("k", 1.5) == 1.5; }},
      {"1..2", [] { return QIVSave::LoadDecimal("k", 2.5L) == 2.5L; }},
      {"{\"z\":", [] { return QIVSave::LoadJsonObject("k", Tile{9, 9, Shade::Dark}) == Tile{9, 9, Shade::Dark}; }},
      {"{\"z\":\"deep\"}", [] { return QIVSave::LoadJsonObject("k", Tile{9, 9, Shade::Dark}) == Tile{9, 9, Shade::Dark}; }},
      {"[1,2]", [] { return QIVSave::LoadJsonObject("k", Tile{9, 9, Shade::Dark}) == Tile{9, 9, Shade::Dark}; }},
      {deep, [] { return QIVSave::LoadJsonObject("k", Tile{9, 9, Shade::Dark}) == Tile{9, 9, Shade::Dark}; }},
      {deep, [] { return QIVSave::LoadList("k", std::vector<int>{3}) == std::vector<int>{3}; }},
      {"{\"a\":1}", [] { return QIVSave::LoadList("k", std::vector<int>{3}) == std::vector<int>{3}; }},
      {"[\"x\"]", [] { return QIVSave::LoadList("k", std::vector<int>{3}) == std::vector<int>{3}; }},
      {"text", [] { return QIVSave::LoadInt("k", 4) == 4; }},   // a string entry read as int
      {"text", [] { return !QIVSave::LoadBool("k", false); }},  // ... and as bool
      {"text", [] { return QIVSave::LoadFloat("k", 0.5f) == 0.5f; }},
  };
  for (const auto& c : cases) {
    QIVSave::SaveString("k", c.text);
    // Capturing starts after the save, so the count covers the load alone. Every case reuses key
    // "k" and still expects its own error, so reporting a fault once must not silence that key for
    // good.
    LogCapture log;
    EXPECT_TRUE(c.loadsDefault()) << c.text.substr(0, 40);
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << c.text.substr(0, 40);
    EXPECT_TRUE(log.Contains("\"k\"")) << log.Text();
    EXPECT_EQ(QIVSave::LoadString("k"), c.text);
  }
  // An integer entry read as text is the same kind of mismatch.
  QIVSave::SaveInt("n", 5);
  LogCapture log;
  EXPECT_EQ(QIVSave::LoadString("n", "dflt"), "dflt");
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  // Read again every frame, the same fault is told once.
  for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(QIVSave::LoadString("n", "dflt"), "dflt");
  // Four reads in total, still one error.
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_P(QIVSaveTest, NumbersWrittenUnderACommaLocaleStillLoad) {
  QIVSave::SaveString("d", "0,25");
  // 0.25 is exact in binary, so the double and the long double can be compared for equality
  // without a tolerance.
  EXPECT_EQ(QIVSave::LoadDouble("d"), 0.25);
  EXPECT_EQ(QIVSave::LoadDecimal("d"), 0.25L);
}

TEST_P(QIVSaveTest, RecordsKeepDeclarationOrderAndEnumsAsNumbers) {
  EXPECT_TRUE(QIVSave::SaveJsonObject("t", Tile{3, 4, Shade::Dark}));
  EXPECT_EQ(QIVSave::LoadString("t"), R"({"z":3,"x":4,"shade":7})");
  EXPECT_EQ(QIVSave::LoadJsonObject("t", Tile{}), (Tile{3, 4, Shade::Dark}));

  const std::vector<Tile> list{{1, 2, Shade::Light}, {0, 0, Shade::Dark}};
  EXPECT_TRUE(QIVSave::SaveList("l", list));
  EXPECT_EQ(QIVSave::LoadList("l", std::vector<Tile>{}), list);

  // The map sorts its keys, so "a" is written before "b" despite the order here, and 1LL << 50
  // checks that values beyond 32 bits stay whole.
  const std::map<std::string, int64_t> dict{{"b", 2}, {"a", 1LL << 50}};
  EXPECT_TRUE(QIVSave::SaveDictionary("m", dict));
  EXPECT_EQ(QIVSave::LoadString("m"), R"({"a":1125899906842624,"b":2})");
  EXPECT_EQ((QIVSave::LoadDictionary("m", std::map<std::string, int64_t>{})), dict);

  // Strings that are not valid UTF-8 are saved (with a replacement mark), not refused.
  EXPECT_TRUE(QIVSave::SaveJsonObject("u", std::vector<std::string>{"ok", "\xFF"}));
}

// One record covering the value kinds the direct writer must handle, nested containers included.
// One field name contains quotes, so names need escaping as well as values.
struct Mixed {
  std::string text;
  double ratio = 0;
  float share = 0;
  std::vector<Tile> tiles;
  std::map<std::string, std::vector<int64_t>> byName;
  // A vector of bool hands out proxy objects instead of bool references, so element-wise code can
  // easily treat it differently from other vectors.
  std::vector<bool> flags;
  // Usually a character type in C++, but it must be written as a number, 200 in the test below.
  uint8_t small = 0;
  static constexpr auto Fields() {
    return std::make_tuple(Field("text", &Mixed::text), Field("ratio", &Mixed::ratio), Field("share", &Mixed::share),
                           Field("tiles", &Mixed::tiles), Field("by \"name\"", &Mixed::byName),
                           Field("flags", &Mixed::flags), Field("small", &Mixed::small));
  }
};

TEST(QIVSaveJsonTest, DirectWriterMatchesTheSerializerByteForByte) {
  // Covers a control character, quotes, a backslash, multi-byte UTF-8, an invalid byte and DEL.
  // The embedded nul needs the explicit length 6, since a plain literal would end at "nul".
  const std::string texts[] = {"plain", "tab\there \"q\" back\\slash", "caf\xC3\xA9 \xE2\x82\xAC", "bad \xFF utf8",
                               std::string("nul\0in", 6), "\x7F del"};
  for (const std::string& text : texts) {
    Mixed m{text, 1.0 / 3.0, 0.1f, {{1, -2, Shade::Dark}}, {{"k\n", {INT64_MIN, 0}}, {"", {}}}, {true, false}, 200};
    std::string direct;
    AppendJson(direct, m);
    // The reference output is compact (-1), leaves non-ASCII text unescaped (false) and replaces
    // invalid UTF-8 instead of throwing. AppendJson has to agree with all three choices.
    EXPECT_EQ(direct, nlohmann::ordered_json(m).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
  }
}

INSTANTIATE_TEST_SUITE_P(Bridges, QIVSaveTest, ::testing::Values(BridgeKind::Memory, BridgeKind::Desktop, BridgeKind::Map),
                         [](const auto& test) {
                           switch (test.param) {
                             case BridgeKind::Desktop: return "Desktop";
                             case BridgeKind::Map: return "Map";
                             case BridgeKind::Memory: break;
                           }
                           return "Memory";
                         });

TEST(QIVSaveStoreTest, InitializeBridgeTwiceCreatesOneBridgeOverTheSharedStore) {
  QIVSave::Reset();
  ScratchDir dir;
  // The shared store is opened before InitializeBridge, which builds its desktop bridge over it.
  engine::StoredSettings::OpenShared(dir.Path());
  QIVSave::InitializeBridge();
  SaveBridge* first = QIVSave::Bridge();
  ASSERT_NE(dynamic_cast<DesktopSaveBridge*>(first), nullptr);
  QIVSave::SaveInt("KM_CurrentLevel", 12);
  QIVSave::InitializeBridge();
  EXPECT_EQ(QIVSave::Bridge(), first);
  EXPECT_EQ(QIVSave::LoadInt("KM_CurrentLevel"), 12);
  // Reading from the store directly shows that the save reached the shared store and not a private
  // copy in the bridge.
  EXPECT_EQ(engine::StoredSettings::Shared()->GetInt("KM_CurrentLevel"), 12);
  QIVSave::Reset();
  engine::StoredSettings::CloseShared();
}

TEST(QIVSaveStoreTest, LevelAndBoardSurviveARestartOfTheProgram) {
  ScratchDir dir;
  const std::vector<Tile> board{{0, 1, Shade::Dark}, {2, 3, Shade::Light}};
  // The first pass writes and the second only reads. Bridge and store are both closed in between,
  // so the second pass can get its values only from the directory.
  for (int run = 0; run < 2; ++run) {
    engine::StoredSettings::OpenShared(dir.Path());
    QIVSave::InitializeBridge();
    if (run == 0) {
      QIVSave::SaveInt("KM_CurrentLevel", 42);
      QIVSave::SaveList("KM_BoardTrie", board);
    } else {
      EXPECT_EQ(QIVSave::LoadInt("KM_CurrentLevel"), 42);
      EXPECT_EQ(QIVSave::LoadList("KM_BoardTrie", std::vector<Tile>{}), board);
    }
    QIVSave::Reset();
    engine::StoredSettings::CloseShared();
  }
}

TEST(QIVSaveStoreTest, AFailedWriteIsReportedAsAFailure) {
  auto bridge = std::make_unique<MemorySaveBridge>();
  // UseBridge takes ownership, so this raw pointer is kept to steer the bridge and is not used
  // after the next UseBridge call.
  MemorySaveBridge* memory = bridge.get();
  QIVSave::UseBridge(std::move(bridge));
  memory->SetFailWrites(true);
  EXPECT_FALSE(QIVSave::SaveInt("k", 1));
  EXPECT_FALSE(QIVSave::SaveJsonObject("j", Tile{}));
  EXPECT_FALSE(QIVSave::KeyExists("k"));
  memory->SetFailWrites(false);
  EXPECT_TRUE(QIVSave::SaveInt("k", 1));
  // Three saves were tried, but the two refused ones do not count as writes.
  EXPECT_EQ(memory->WriteCount(), 1);

  // The same on a real store whose disk is full.
  ScratchDir dir;
  // Shared ownership lets the test keep a handle on the store and limit its size after the bridge
  // has taken it.
  auto settings = std::shared_ptr<engine::StoredSettings>(engine::StoredSettings::Open(dir.Path()));
  QIVSave::UseBridge(std::make_unique<DesktopSaveBridge>(settings));
  // With growth capped, the 50000-character value below cannot fit, and the save has to return
  // false and name the key in the log.
  settings->LimitPagesForTesting(3);
  LogCapture log;
  EXPECT_FALSE(QIVSave::SaveString("KM_BoardTrie", std::string(50000, 'x')));
  EXPECT_TRUE(log.Contains("\"KM_BoardTrie\""));

  // A bridge whose native call throws fails the write, said once, and never throws at the game.
  struct ThrowingBridge : MapSaveBridge {
    bool SaveInt(const std::string&, int32_t) override { throw std::runtime_error("no native saver"); }
  };
  QIVSave::UseBridge(std::make_unique<ThrowingBridge>());
  LogCapture thrown;
  // The value differs on each call, yet the repeated failure is logged only once.
  for (int frame = 0; frame < 3; ++frame) EXPECT_FALSE(QIVSave::SaveInt("KM_cGameTime", frame));
  EXPECT_EQ(thrown.Count(LogLevel::Error), 1);
  EXPECT_TRUE(thrown.Contains("no native saver"));
  QIVSave::Reset();
}

TEST(QIVSaveStoreTest, IOSBridgeOffIOSStoresNothingAndLoadsGiveDefaults) {
  QIVSave::UseBridge(std::make_unique<IOSSaveBridge>());
  EXPECT_FALSE(QIVSave::SaveInt("k", 1));
  // Created after the failed save, so the message expected below must come from the load or the
  // key check.
  LogCapture log;
  EXPECT_EQ(QIVSave::LoadInt("k", 5), 5);
  EXPECT_FALSE(QIVSave::KeyExists("k"));
  EXPECT_TRUE(log.Contains(IOSSaveBridge::NOT_IOS_MESSAGE));
  QIVSave::Reset();
}

}  // namespace
}  // namespace QIV::Saving
