#include "game/palette/PaletteManager.h"

#include <algorithm>

#include "engine/ProcessState.h"
#include "engine/Scene.h"

namespace game {
namespace {

struct State {
  PaletteManager* main = nullptr;
  std::vector<IPaletteSetter*> setters;
};

State& S() {
  static State state;
  return state;
}

}  // namespace

void PaletteManager::Awake() {
  // The manager that wakes last takes over; the checks against this elsewhere stop an older one
  // from clearing its successor.
  S().main = this;
  currentPalette = defaultPalette;
}

PaletteManager::~PaletteManager() {
  if (S().main == this) S().main = nullptr;
}

void PaletteManager::OnDestroy() {
  if (S().main == this) S().main = nullptr;
}

bool PaletteManager::Exists() { return S().main != nullptr; }
PaletteManager* PaletteManager::Main() { return S().main; }

const Palette& PaletteManager::CurrentPalette() {
  return S().main ? S().main->currentPalette : Palette::Default();
}

void PaletteManager::RegisterPaletteSetter(IPaletteSetter* registeredObject) {
  if (registeredObject) S().setters.push_back(registeredObject);
}

void PaletteManager::UnregisterPaletteSetter(IPaletteSetter* registeredObject) {
  auto& list = S().setters;
  // Newest first: pooled tiles made last are the likeliest to leave first.
  const auto it = std::find(list.rbegin(), list.rend(), registeredObject);
  // A reverse iterator's base is one past its element, hence the std::next. One entry goes per
  // call, so a setter registered twice stays listed once.
  if (it != list.rend()) list.erase(std::next(it).base());
}

size_t PaletteManager::SetterCount() { return S().setters.size(); }

engine::Color PaletteManager::GetPaletteTileColor(int32_t tileColorIndex) {
  return CurrentPalette().GetColor(tileColorIndex);
}

void PaletteManager::SetPalette(const Palette& p) {
  currentPalette = p;
  UpdatePalette(false);
}

void PaletteManager::UpdatePalette(bool /*isLight*/) {
  scene().camera().backgroundColor = currentPalette.Background;
  // By index: a setter may register another while it recolours itself.
  auto& list = S().setters;
  // The size is read again on each turn, so a setter added midway is recoloured in the same pass.
  for (size_t i = 0; i < list.size(); ++i) list[i]->UpdatePalette(currentPalette);
  if (arManager) arManager();
}

void PaletteManager::Reset() {
  S().main = nullptr;
  S().setters.clear();
}

}  // namespace game

namespace {
const engine::ProcessState::Registration kProcessStateReset{"PaletteManager", engine::ResetStage::Game,
                                                           &game::PaletteManager::Reset};
}  // namespace
