/*
 * Tells which menu screen is current; None means no menu.
 */
#pragma once
namespace game {
enum class MenuScreen { None = 0, Settings = 1, GameWin = 2, Collection = 3, GameLose = 4 };
}
