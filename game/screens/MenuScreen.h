#pragma once
namespace game {
// Statistics is this game's own screen; "KM_MenuState" never stores its number (see MenuFlow).
enum class MenuScreen { None = 0, Settings = 1, GameWin = 2, Collection = 3, GameLose = 4, Statistics = 5 };
}
