/*
 * Runs the same two tests over four persistent holders, for int, bool, float and string. A traits
 * struct per holder supplies a default, a value that differs from it and the raw store call. SetUp
 * puts an in-memory bridge under QIVSave, so a holder and a raw call with the same key meet in one
 * store. The tests then set the holder's cached Value against SavedValue, which looks at the
 * store.
 */
#include <gtest/gtest.h>

#include "sdk/saving/MemorySaveBridge.h"
#include "sdk/saving/PersistentBool.h"
#include "sdk/saving/PersistentFloat.h"
#include "sdk/saving/PersistentInt.h"
#include "sdk/saving/PersistentString.h"
#include "sdk/saving/QIVSave.h"

namespace QIV::Saving {
namespace {

// Per holder: its type, a default, a value different from it, and the raw store calls it sits on.
template <class Holder, class T>
struct Kind {
  using HolderType = Holder;
  using ValueType = T;
};
struct IntKind : Kind<PersistentInt, int32_t> {
  static int32_t Default() { return 3; }
  static int32_t Other() { return -8; }
  static void Store(const std::string& k, int32_t v) { QIVSave::SaveInt(k, v); }
};
struct BoolKind : Kind<PersistentBool, bool> {
  static bool Default() { return true; }
  static bool Other() { return false; }
  static void Store(const std::string& k, bool v) { QIVSave::SaveBool(k, v); }
};
struct FloatKind : Kind<PersistentFloat, float> {
  static float Default() { return 0.5f; }
  static float Other() { return 7.25f; }
  static void Store(const std::string& k, float v) { QIVSave::SaveFloat(k, v); }
};
struct StringKind : Kind<PersistentString, std::string> {
  static std::string Default() { return "dflt"; }
  static std::string Other() { return "other"; }
  static void Store(const std::string& k, const std::string& v) { QIVSave::SaveString(k, v); }
};

template <class K>
class PersistentTypeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto bridge = std::make_unique<MemorySaveBridge>();
    // Taken before the move, because the unique_ptr is null afterwards. This pointer does not own
    // the bridge.
    _memory = bridge.get();
    QIVSave::UseBridge(std::move(bridge));
  }
  void TearDown() override { QIVSave::Reset(); }
  MemorySaveBridge* _memory = nullptr;
};

using Kinds = ::testing::Types<IntKind, BoolKind, FloatKind, StringKind>;
TYPED_TEST_SUITE(PersistentTypeTest, Kinds);

TYPED_TEST(PersistentTypeTest, ReadsOnceAtCreationAndWritesAtEveryAssignment) {
  using K = TypeParam;
  typename K::HolderType missing("p-missing", K::Default());
  EXPECT_EQ(missing.Value(), K::Default());
  EXPECT_FALSE(QIVSave::KeyExists("p-missing"));  // creating writes nothing

  K::Store("p", K::Other());
  typename K::HolderType holder("p", K::Default());
  EXPECT_EQ(holder.Value(), K::Other());

  // Later changes behind its back are seen by SavedValue only; Value answers from the cache.
  K::Store("p", K::Default());
  EXPECT_EQ(holder.Value(), K::Other());
  EXPECT_EQ(holder.SavedValue(), K::Default());

  const int before = this->_memory->WriteCount();
  EXPECT_TRUE(holder.SetValue(K::Other()));
  // Assigning an equal value must write again: two calls raise the count by exactly 2, so a holder
  // that skipped unchanged values would fail here.
  EXPECT_TRUE(holder.SetValue(K::Other()));
  EXPECT_EQ(this->_memory->WriteCount(), before + 2);
  EXPECT_EQ(holder.SavedValue(), K::Other());
}

TYPED_TEST(PersistentTypeTest, AFailedWriteIsReportedAndTheGameKeepsTheNewValue) {
  using K = TypeParam;
  typename K::HolderType holder("p", K::Default());
  this->_memory->SetFailWrites(true);
  EXPECT_FALSE(holder.SetValue(K::Other()));
  EXPECT_EQ(holder.Value(), K::Other());
  // Cache and store now differ. For IntKind, Value gives -8, while SavedValue falls back to 3
  // because "p" was never written.
  EXPECT_EQ(holder.SavedValue(), K::Default());
}

}  // namespace
}  // namespace QIV::Saving
