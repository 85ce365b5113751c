#include "sdk/saving/SavedAppData.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "sdk/saving/MemorySaveBridge.h"
#include "sdk/saving/SavedAppDataOwner.h"

namespace QIV::Saving {
namespace {

enum class Stage { None = 0, Asked = 2 };

// A helper in the shape every SDK helper takes: a record with defaults, Init, SaveData, LoadData.
class QIVTestHelper : public SavedAppDataOwner<QIVTestHelper> {
 public:
  static constexpr const char* CLASS_NAME = "QIVTestHelper";
  struct PersistentData {
    std::string qivTestTag;
    int32_t sessions = 0;
    Stage stage = Stage::None;
    bool addedLater = false;
    void InitializeFields() {
      qivTestTag = ",";
      sessions = 1;
      stage = Stage::None;
      addedLater = true;
    }
    static constexpr auto Fields() {
      return std::make_tuple(Field("qivTestTag", &PersistentData::qivTestTag), Field("sessions", &PersistentData::sessions),
                             Field("stage", &PersistentData::stage), Field("addedLater", &PersistentData::addedLater));
    }
  };
  PersistentData Data;

  static bool IsInitialized() { return _isInitialized; }
  void Init() {
    Data.InitializeFields();
    LoadData();
    _isInitialized = true;
  }
  static void ResetForTest() { _isInitialized = false; }

 private:
  static inline bool _isInitialized = false;
};

class SavedAppDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QIVSave::UseBridge(std::make_unique<MemorySaveBridge>());
    QIVTestHelper::ResetForTest();
  }
  void TearDown() override {
    QIVSave::Reset();
    QIVTestHelper::ResetForTest();
  }
  static constexpr const char* KEY = "SavedAppData-QIVTestHelper";
};

TEST_F(SavedAppDataTest, SavesTheWholeRecordUnderTheClassKeyInDeclarationOrder) {
  QIVTestHelper helper;
  helper.Init();
  helper.Data.sessions = 4;
  helper.Data.stage = Stage::Asked;
  EXPECT_TRUE(helper.SaveData());
  EXPECT_EQ(QIVSave::LoadString(KEY), R"({"qivTestTag":",","sessions":4,"stage":2,"addedLater":true})");
}

TEST_F(SavedAppDataTest, AnOlderRecordLoadsMissingMembersAtTheirInitializeFieldsDefaults) {
  // Written before "addedLater" existed, and with a member this version no longer declares.
  QIVSave::SaveString(KEY, R"({"qivTestTag":",cc11,","sessions":9,"stage":2,"retired":"x"})");
  QIVTestHelper helper;
  helper.Init();
  EXPECT_EQ(helper.Data.qivTestTag, ",cc11,");
  EXPECT_EQ(helper.Data.sessions, 9);
  EXPECT_EQ(helper.Data.stage, Stage::Asked);
  EXPECT_TRUE(helper.Data.addedLater);  // InitializeFields' value, not the type's false
}

// A string the other platforms kept as null is written as JSON null; it reads as empty text
// instead of throwing the whole record away.
TEST_F(SavedAppDataTest, ANullStringMemberLoadsEmptyAndTheRestStillLoads) {
  QIVSave::SaveString(KEY, R"({"qivTestTag":null,"sessions":9,"stage":2})");
  engine::LogCapture log;
  QIVTestHelper helper;
  helper.Init();
  EXPECT_EQ(helper.Data.qivTestTag, "");
  EXPECT_EQ(helper.Data.sessions, 9);
  EXPECT_EQ(helper.Data.stage, Stage::Asked);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << log.Text();

  // The same inside lists and dictionaries of strings.
  QIVSave::SaveString("names", R"(["a",null])");
  EXPECT_EQ(QIVSave::LoadList("names", std::vector<std::string>{"x"}), (std::vector<std::string>{"a", ""}));
  QIVSave::SaveString("byKey", R"({"k":null})");
  EXPECT_EQ((QIVSave::LoadDictionary("byKey", std::map<std::string, std::string>{})),
            (std::map<std::string, std::string>{{"k", ""}}));
  // A null where a number belongs is still a fault of the whole record.
  QIVTestHelper::ResetForTest();
  QIVSave::SaveString(KEY, R"({"qivTestTag":"kept?","sessions":null})");
  QIVTestHelper other;
  other.Init();
  EXPECT_EQ(other.Data.qivTestTag, ",");
}

TEST_F(SavedAppDataTest, ASecondLoadAfterInitialisationLeavesDataAlone) {
  QIVSave::SaveString(KEY, R"({"sessions":9})");
  QIVTestHelper helper;
  helper.Init();
  helper.Data.sessions = 10;
  QIVSave::SaveString(KEY, R"({"sessions":50})");
  helper.LoadData();
  EXPECT_EQ(helper.Data.sessions, 10);
}

TEST_F(SavedAppDataTest, UnusableStoredRecordKeepsEveryDefaultAndLogsOnce) {
  const std::string deep = "{\"sessions\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
  for (const std::string& text : {std::string(R"({"sessions":"nine","qivTestTag":"kept?"})"), std::string("[1]"),
                                  std::string("{"), std::string(), deep}) {
    QIVTestHelper::ResetForTest();
    QIVSave::SaveString(KEY, text);
    engine::LogCapture log;
    QIVTestHelper helper;
    helper.Init();
    const std::string shown = text.substr(0, 40);
    EXPECT_EQ(helper.Data.qivTestTag, ",") << shown;  // all or nothing: no half-merged record
    EXPECT_EQ(helper.Data.sessions, 1) << shown;
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1) << shown;
    EXPECT_TRUE(log.Contains(KEY)) << log.Text();
  }
}

TEST_F(SavedAppDataTest, ANumberItsMemberCannotHoldKeepsThatMembersDefaultAndTheRestLoads) {
  struct Case {
    const char* sessions;  // the stored number, as text
    int32_t read;          // what the member holds afterwards
  };
  const Case cases[] = {
      {"4294967297", 1}, {"-2147483649", 1}, {"1e30", 1}, {"-1e30", 1}, {"2.5", 1}, {"18446744073709551615", 1},
      {"2147483647", 2147483647}, {"-2147483648", -2147483648}, {"7.0", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sessions);
    QIVSave::SaveString(KEY, std::string(R"({"qivTestTag":",kept,","sessions":)") + c.sessions +
                                 R"(,"stage":4294967298,"addedLater":false})");
    engine::LogCapture log;
    QIVTestHelper::ResetForTest();
    QIVTestHelper helper;
    helper.Init();
    EXPECT_EQ(helper.Data.sessions, c.read);
    EXPECT_EQ(helper.Data.stage, Stage::None);  // 4294967298 is not 2
    EXPECT_EQ(helper.Data.qivTestTag, ",kept,");
    EXPECT_FALSE(helper.Data.addedLater);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), c.read == 1 ? 2 : 1) << log.Text();
  }
}

}  // namespace
}  // namespace QIV::Saving
