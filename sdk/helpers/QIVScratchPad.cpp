#include "sdk/helpers/QIVScratchPad.h"

#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/Decimal.h"
#include "engine/Log.h"
#include "sdk/helpers/QIVUtilities.h"
#include "sdk/saving/QIVSave.h"

namespace QIV::Helpers {

using Saving::QIVSave;
using Dictionary = std::map<std::string, std::map<std::string, float>>;

void QIVScratchPad::SaveTest() {
  const int64_t now = QIVUtilities::NOW_MILLI();
  // Adds a fraction to the whole milliseconds: 1700000000000 gains 0.17. A double still holds that
  // fraction at this size, while the float saved below is rounded to a multiple of 131072, so the
  // two loaded values differ by design of their types.
  const double nowish = static_cast<double>(now) + static_cast<double>(now) / 1e13;
  QIVSave::SaveBool("testBool", true);
  // The result can be negative: 1700000000000 leaves 3487918080 in its low 32 bits, which is
  // stored as -807049216.
  QIVSave::SaveInt("testInt", static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(now))));  // low 32 bits
  QIVSave::SaveLong("testLong", now);
  QIVSave::SaveInt("testIntSmall", 29772);
  QIVSave::SaveFloat("testFloat", static_cast<float>(nowish));
  QIVSave::SaveDouble("testDouble", nowish);
  QIVSave::SaveFloat("testFloatSmall", 2972.2188f);
  // Its 21 significant digits are more than a double can carry, so a trip through a double would
  // show up in the loaded text.
  QIVSave::SaveDecimal("testDecimal", engine::Decimal::Parse("209327271.293288616111").value_or(engine::Decimal{}));
  QIVSave::SaveDictionary("testDictionary", Dictionary{{"key0", {{"subKey0", 2.352f}}},
                                                       {"Key1", {{"subKey1", 2.352f}, {"subKey2", 0.0002f}}}});
  QIVSave::SaveList("testListAnimals", std::vector<std::string>{"bird", "dog"});
  QIVSave::SaveList("testListDoubles", std::vector<double>{1139, 9.000123111});
}

std::vector<std::string> QIVScratchPad::LoadTest() {
  std::vector<std::string> lines;
  const auto line = [&](const std::string& name, const std::string& value) {
    lines.push_back("LoadTest: " + name + " " + value);
    engine::Log::Info("QIVScratchPad", lines.back());
  };
  const auto number = [](double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", v);
    return std::string(text);
  };
  line("testBool", QIVSave::LoadBool("testBool", false) ? "True" : "False");
  line("testInt", std::to_string(QIVSave::LoadInt("testInt", -1)));
  line("testLong", std::to_string(QIVSave::LoadLong("testLong", -1)));
  line("testIntSmall", std::to_string(QIVSave::LoadInt("testIntSmall", -1)));
  line("testFloat", number(static_cast<double>(QIVSave::LoadFloat("testFloat", -1))));
  line("testDouble", number(QIVSave::LoadDouble("testDouble", -1)));
  line("testFloatSmall", number(static_cast<double>(QIVSave::LoadFloat("testFloatSmall", -1))));
  line("testDecimal", QIVSave::LoadDecimal("testDecimal", engine::Decimal::Parse("-1").value_or(engine::Decimal{})).ToString());
  line("testDictionary", nlohmann::json(QIVSave::LoadDictionary("testDictionary", Dictionary{})).dump());
  line("testListAnimals", nlohmann::json(QIVSave::LoadList("testListAnimals", std::vector<std::string>{})).dump());
  line("testListDoubles", nlohmann::json(QIVSave::LoadList("testListDoubles", std::vector<double>{})).dump());
  return lines;
}

}  // namespace QIV::Helpers
