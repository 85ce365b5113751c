#include "sdk/support/SaveFuzzEntries.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "sdk/saving/DateTime.h"
#include "sdk/saving/MapSaveBridge.h"
#include "sdk/saving/NumberText.h"
#include "sdk/saving/QIVSave.h"
#include "sdk/saving/SavedAppData.h"

namespace tilestack::fuzz {
namespace {

using QIV::Saving::Field;
using QIV::Saving::NumberText;
using QIV::Saving::QIVSave;

// Calls abort rather than assert, which would vanish in a build with NDEBUG.
void Check(bool ok) {
  if (!ok) std::abort();
}

enum class Rarity { Common = 0, Rare = 1, Epic = 2 };

struct Cell {
  int32_t x = 0, y = 0, z = 0;
  Rarity rarity = Rarity::Common;
  static constexpr auto Fields() {
    return std::make_tuple(Field("x", &Cell::x), Field("y", &Cell::y), Field("z", &Cell::z), Field("rarity", &Cell::rarity));
  }
  bool operator==(const Cell&) const = default;
};

struct Record {
  std::string tag = ",";
  int64_t stamp = 0;
  bool seen = false;
  std::vector<Cell> cells;
  std::map<std::string, int32_t> counts;
  QIV::Saving::DateTime when;
  void InitializeFields() { *this = Record{}; }
  static constexpr auto Fields() {
    return std::make_tuple(Field("tag", &Record::tag), Field("stamp", &Record::stamp), Field("seen", &Record::seen),
                           Field("cells", &Record::cells), Field("counts", &Record::counts), Field("when", &Record::when));
  }
  bool operator==(const Record&) const = default;
};

// The hash-map store keeps each input to microseconds: the desktop forms without a database.
void UseMapStore() {
  // Replaces the store just once per process, so later inputs reuse it and overwrite the same few
  // keys.
  if (!dynamic_cast<QIV::Saving::MapSaveBridge*>(QIVSave::Bridge())) {
    QIVSave::UseBridge(std::make_unique<QIV::Saving::MapSaveBridge>());
  }
}

// Compares texts, not values, so differing spellings of a number are fine as long as the formatted
// one is stable: if "007" parses as 7, it formats to "7", and that must parse and format to "7"
// again. It also suits a value that is not equal to itself, such as a NaN.
template <class T, class Parse, class Format>
void CheckStable(const std::optional<T>& parsed, Parse parse, Format format) {
  if (!parsed) return;
  const std::string text = format(*parsed);
  const std::optional<T> again = parse(text);
  Check(again.has_value());
  Check(format(*again) == text);
}

template <class T>
void CheckRoundTrip(const std::string& key, const T& fallback) {
  const T loaded = QIVSave::LoadJsonObject(key, fallback);
  // Most inputs are not this type's text and give the fallback: its round trip is the same every
  // time, so it is checked on the first such input only (the work of it was most of each run).
  if (loaded == fallback) {
    static bool fallbackChecked = false;
    if (fallbackChecked) return;
    fallbackChecked = true;
  }
  std::string direct;
  QIV::Saving::AppendJson(direct, loaded);
  Check(direct == nlohmann::ordered_json(loaded).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
  if (!QIVSave::SaveJsonObject("fuzz-copy", loaded)) return;
  Check(QIVSave::LoadJsonObject("fuzz-copy", fallback) == loaded);
}

}  // namespace

int FuzzNumberText(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  CheckStable(NumberText::ParseLong(text), NumberText::ParseLong, NumberText::FormatLong);
  CheckStable(NumberText::ParseDouble(text), NumberText::ParseDouble, NumberText::FormatDouble);
  CheckStable(NumberText::ParseDecimal(text), NumberText::ParseDecimal, NumberText::FormatDecimal);
  // Integers compare exactly, so the value is checked too; an empty result also differs from *l
  // and aborts.
  if (const auto l = NumberText::ParseLong(text)) Check(NumberText::ParseLong(NumberText::FormatLong(*l)) == *l);
  return 0;
}

int FuzzSaveRecords(const uint8_t* data, size_t size) {
  UseMapStore();
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (!QIVSave::SaveString("fuzz", text)) return 0;

  CheckRoundTrip("fuzz", Record{});
  CheckRoundTrip("fuzz", std::vector<Cell>{});
  CheckRoundTrip("fuzz", std::map<std::string, int64_t>{});
  CheckRoundTrip("fuzz", std::vector<std::string>{});
  CheckRoundTrip("fuzz", QIV::Saving::DateTime{});

  // The member-wise merge of an SDK record: whatever it makes of the text saves and loads back.
  Record merged;
  merged.InitializeFields();
  QIVSave::SaveString(QIV::Saving::SavedAppData::KeyFor("Fuzz"), text);
  QIV::Saving::SavedAppData::Load("Fuzz", merged, false);
  static bool defaultsChecked = false;  // as above: the untouched record saves the same every time
  const bool untouched = merged == Record{};
  if ((!untouched || !std::exchange(defaultsChecked, true)) && QIV::Saving::SavedAppData::Save("FuzzCopy", merged)) {
    Record copy;
    QIV::Saving::SavedAppData::Load("FuzzCopy", copy, false);
    Check(copy == merged);
  }

  // The same text under the typed loads of the number forms.
  (void)QIVSave::LoadLong("fuzz", 0);
  (void)QIVSave::LoadDouble("fuzz", 0);
  (void)QIVSave::LoadDecimal("fuzz", 0);
  return 0;
}

}  // namespace tilestack::fuzz
