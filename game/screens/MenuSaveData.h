#pragma once
// The menu state as it is saved under "KM_MenuState": whether a screen is over the board, which
// base screen is up and the screen number.
#include <cstdint>
#include <tuple>

#include "sdk/saving/RecordJson.h"

namespace game {

struct MenuSaveData {
  bool inMenu = false;
  bool inGameWin = false;
  bool inGameLose = false;
  int32_t menuScreenEnum = 0;

  // Members missing from an older record keep their defaults.
  static constexpr auto Fields() {
    return std::make_tuple(QIV::Saving::Field("inMenu", &MenuSaveData::inMenu),
                           QIV::Saving::Field("inGameWin", &MenuSaveData::inGameWin),
                           QIV::Saving::Field("inGameLose", &MenuSaveData::inGameLose),
                           QIV::Saving::Field("menuScreenEnum", &MenuSaveData::menuScreenEnum));
  }
  bool operator==(const MenuSaveData&) const = default;
};

}  // namespace game
