#include "game/capsules/GachaOpenManager.h"

#include "engine/Input.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Overlay.h"
#include "engine/ParticleEmitter.h"
#include "engine/ProcessState.h"
#include "engine/Renderer.h"
#include "engine/Random.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextRenderer.h"
#include "engine/Transform.h"
#include "engine/Translate.h"
#include "game/art/CapsuleArt.h"
#include "game/art/CapsuleArtBaker.h"
#include "game/capsules/Crank.h"
#include "game/capsules/GachaLogger.h"
#include "game/capsules/GachaMachineDisplay.h"
#include "game/catalogue/TileLookup.h"
#include "game/catalogue/TileLookupSettings.h"
#include "game/display/TileDisplay.h"
#include "game/input/GameButton.h"
#include "game/input/InputManager.h"
#include "game/motion/Mover.h"
#include "game/motion/Puffer.h"
#include "game/motion/Shaker.h"
#include "game/motion/SineLightGlow.h"
#include "game/palette/Palette.h"
#include "game/palette/PaletteManager.h"
#include "game/play/BoardBuilder.h"
#include "game/progression/LevelProgressionManager.h"
#include "sdk/enginehelpers/Haptics.h"
#include "sdk/enginehelpers/SoundGroup.h"
#include "sdk/helpers/QIVAdHelper.h"
#include "sdk/helpers/QIVAnalytics.h"
#include "sdk/helpers/Specials.h"
#include "sdk/saving/QIVSave.h"

namespace game {

using QIV::EngineHelpers::HapticType;
using QIV::EngineHelpers::Haptics;
using QIV::Saving::QIVSave;

namespace {

constexpr const char* kTag = "GachaOpenManager";

const char* StateName(GachaOpenManager::GachaState s) {
  switch (s) {
    case GachaOpenManager::GachaState::None: return "None";
    case GachaOpenManager::GachaState::Unlocked: return "Unlocked";
    case GachaOpenManager::GachaState::AnimationOver: return "AnimationOver";
  }
  return "Unknown";
}

const char* MachineName(GachaMachineRarity r) {
  switch (r) {
    case GachaMachineRarity::Common: return "Common";
    case GachaMachineRarity::Rare: return "Rare";
    case GachaMachineRarity::Epic: return "Epic";
  }
  return "Unknown";
}

// An enum read from a stored record can hold any number, so the range is tested on the integer.
bool ValidMachine(GachaMachineRarity r) {
  const auto v = static_cast<int32_t>(r);
  return v >= 0 && v <= 2;
}

}  // namespace

void GachaOpenManager::SetInGachaOpen(bool open) {
  if (open) {
    engine::ScreenStack::Shared().Push({&_marker, "GachaOpen", ScreenTags::GachaOpen, true, nullptr, {}});
  } else {
    engine::ScreenStack::Shared().Remove(&_marker);
  }
}

void GachaOpenManager::Reset() {
  engine::ScreenStack::Shared().Remove(&_marker);
  GachaLogger::Reset();
}

// A missing ad helper counts as not AppLovin and gives the AdMob id. CanOpenAgain and OpenAgain
// both ask here, so the ad checked for readiness is the one requested.
std::string GachaOpenManager::OpenAgainRewardedAdID() {
  const QIV::Helpers::QIVAdHelper* ads = QIV::Helpers::QIVAdHelper::Shared();
  return QIV::Helpers::Specials::Get(ads && ads->mediator == "APPLOVIN" ? "APPLOVIN_REWARDED_XTRA" : "ADMOB_REWARDED_XTRA");
}

// Any one of the three conditions rules out a repeat. With a repeat chance of 0.25, for example,
// draws below 0.75 prevent a duplicate and the rest allow one.
bool GachaOpenManager::PreventDuplicate(int32_t level, float draw, TileRarity rarity) {
  return level < DuplicateFreeBelowLevel || draw < 1.0f - RepeatChanceFromThatLevel || rarity == TileRarity::Legendary;
}

// Decides whether a stored opening can be shown. A record in state None passes untouched, whatever
// its other members hold. An index equal to the count is already outside: with 120 icons the last
// valid one is 119. The machine rarity is checked only for Unlocked, because the result view does
// not show the machine, and UnlockAndOpenGacha checks the rarity again if another capsule is
// opened from there.
GachaOpenManager::GachaSaveData GachaOpenManager::CheckedForResume(const GachaSaveData& stored, int32_t count) {
  const auto state = static_cast<int32_t>(stored.state);
  if (state == 0) return stored;
  std::string why;
  if (state < 0 || state > 2) {
    why = "state " + std::to_string(state) + " is not an opening state";
  } else if (stored.tileDataIndex < 0 || stored.tileDataIndex >= count) {
    why = "icon index " + std::to_string(stored.tileDataIndex) + " is outside the catalogue of " +
          std::to_string(count);
  } else if (stored.state == GachaState::Unlocked && !ValidMachine(stored.currentMachineRarity)) {
    why = "machine rarity " + std::to_string(static_cast<int32_t>(stored.currentMachineRarity)) + " is unknown";
  }
  if (why.empty()) return stored;
  engine::Log::Error(kTag, std::string(GachaDataKey) + ": " + why + "; the opening is dropped and the board shown");
  GachaSaveData none = stored;
  none.state = GachaState::None;
  if (!ValidMachine(none.currentMachineRarity)) none.currentMachineRarity = GachaMachineRarity::Common;
  return none;
}

bool GachaOpenManager::PhaseAllowed(Phase from, Phase to) {
  switch (to) {
    case Phase::Idle: return true;
    case Phase::RollingIn: return from == Phase::Idle;
    case Phase::Cranking: return from == Phase::RollingIn;
    case Phase::Revealed: return from == Phase::Cranking || from == Phase::Idle;
  }
  return false;
}

bool GachaOpenManager::EnterPhase(Phase next) {
  if (!PhaseAllowed(_phase, next)) {
    engine::Log::Error(kTag, "the opening cannot go from phase " + std::to_string(static_cast<int>(_phase)) + " to " +
                                 std::to_string(static_cast<int>(next)) +
                                 ". This should never happen and most likely was caused by something else breaking");
    return false;
  }
  _phase = next;
  return true;
}

// A catalogue set on the component wins over the active one. The result may be null, so callers
// test it before use.
const TileLookupSettings* GachaOpenManager::Catalogue() const {
  if (tileLookup) return tileLookup;
  return TileLookup::Active().get();
}

void GachaOpenManager::Start() {
  GachaLogger::Initialize();
  _saveData = QIVSave::LoadJsonObject(GachaDataKey, GachaSaveData{});
  Resume();
  engine::Log::Debug(kTag, std::string("Loaded _state ") + StateName(_saveData.state) + " and save " +
                               MachineName(_saveData.currentMachineRarity) + "  " +
                               std::to_string(_saveData.tileDataIndex));
}

// Shows an unfinished opening without drawing, unlocking or counting again; all of that was done
// before Unlocked was saved. A missing catalogue counts as 0 icons, so a pending opening is then
// dropped.
void GachaOpenManager::Resume() {
  const TileLookupSettings* catalogue = Catalogue();
  const GachaSaveData checked = CheckedForResume(_saveData, catalogue ? catalogue->Count() : 0);
  if (!(checked == _saveData)) {
    _saveData = checked;
    // The corrected record is stored at once, so the next start does not meet the same bad record
    // again.
    QIVSave::SaveJsonObject(GachaDataKey, _saveData);
  }
  if (_saveData.state == GachaState::None) return;
  OpenScreen();
  if (whenYouLeftOffPuffer) whenYouLeftOffPuffer->PuffIn(resumeBannerDelay);
  if (_saveData.state == GachaState::AnimationOver) {
    LoadGachaPostCrank(_saveData.tileDataIndex);
  } else {
    LoadGachaPreCrank(_saveData.currentMachineRarity, _saveData.tileDataIndex);
  }
}

void GachaOpenManager::OpenScreen() {
  StopRoutine(_hideRoutine);
  if (capsuleArt) capsuleArt->EnsureDrawn();
  if (screen) {
    screen->Show();
  } else {
    SetInGachaOpen(true);
  }
  // Every piece starts from rest: a second opening must not inherit the first one's poses.
  for (Puffer* p : {screenCoverPuffer, extraButtonsPuffer, extraButtonsHighlightPuffer, fullTilePuffer, sunbeamPuffer,
                    rarityPuffer, tileInfoPuffer, closeButtonPuffer, whenYouLeftOffPuffer, capsulePuffer}) {
    if (!p) continue;
    p->StopAllRoutines();
    p->SetScale(p->defaultScale);
  }
  if (gachaBGPuffer) gachaBGPuffer->StopPuffing();
  if (sunbeamGlow) sunbeamGlow->SetEnabled(false);
  if (screenCoverPuffer) {
    if (auto* sr = screenCoverPuffer->gameObject().GetComponent<engine::SpriteRenderer>()) {
      const float alpha = sr->color.a;
      sr->color = PaletteManager::CurrentPalette().Background;
      sr->color.a = alpha;
    }
  }
  for (engine::ParticleEmitter* e : {tileParticles1, tileParticles2, epicParticles, legendaryParticles, crankParticles}) {
    if (e) e->Stop(true);
  }
  if (secondGachaRewardButton) secondGachaRewardButton->SetActive(false);
  if (extraRewardButton) extraRewardButton->SetActive(false);
  ShowMachine(false);
  EnterPhase(Phase::Idle);
  _cranks = 0;
}

void GachaOpenManager::ShowMachine(bool shown) {
  if (machineObject) machineObject->SetActive(shown);
}

// Sets the pose from which RollIn moves the machine to the centre: no size, turned to 270 degrees
// and ten units down. The crank returns to 0 so that turns from an earlier opening do not carry
// over.
void GachaOpenManager::PlaceOffStage() {
  if (gachaMover) {
    engine::Transform& t = gachaMover->transform();
    t.localScale = {0, 0, 0};
    t.localRotation = 270;
    t.localPosition = {0, -10, 0};
  }
  if (gachaCrank) gachaCrank->transform().localRotation = 0;
}

// Leaves the state alone. UnlockAndOpenGacha calls this before SetState, so Unlocked is not
// written beside the previous icon's index.
void GachaOpenManager::SetSaveData(GachaMachineRarity machineRarity, int32_t tileDataIndex) {
  _saveData.currentMachineRarity = machineRarity;
  _saveData.tileDataIndex = tileDataIndex;
  QIVSave::SaveJsonObject(GachaDataKey, _saveData);
}

void GachaOpenManager::SetState(GachaState state) {
  _saveData.state = state;
  QIVSave::SaveJsonObject(GachaDataKey, _saveData);
}

// Returns the handle of the running opening, or an empty one if nothing was opened. The player's
// gain is settled here in full and the animation only presents it, so quitting halfway loses no
// capsule.
engine::RoutineHandle GachaOpenManager::UnlockAndOpenGacha(GachaMachineRarity machineRarity) {
  if (!ValidMachine(machineRarity)) {
    engine::Log::Error(kTag, "machine rarity " + std::to_string(static_cast<int32_t>(machineRarity)) +
                                 " is unknown; a Common machine is opened. This should never happen and most likely "
                                 "was caused by something else breaking");
    machineRarity = GachaMachineRarity::Common;
  }
  // Checked before OpenScreen and before the running routine is stopped, so a missing or empty
  // catalogue leaves the present screen as it was.
  const TileLookupSettings* catalogue = Catalogue();
  if (!catalogue || catalogue->Count() == 0) {
    engine::Log::Error(kTag, "no catalogue to draw a capsule from. This should never happen and most likely was "
                             "caused by something else breaking");
    return {};
  }
  if (_phase != Phase::Idle && InGachaOpen()) {
    // The icon on screen is already the player's; only its presentation is cut short.
    engine::Log::Warning(kTag, "a capsule was opened while another was on screen");
  }
  // A routine left running would go on to store AnimationOver over the new record and show the old
  // icon.
  StopRoutine(_activeRoutine);
  // The draw, the unlock, the record and the counters land together (inside the caller's
  // transaction when there is one, with the claim that paid for them).
  QIVSave::Transaction commit;
  OpenScreen();
  if (gachaMachine) gachaMachine->SetRarity(machineRarity);
  const TileRarity rarity = TileLookupSettings::GetTileRarity(machineRarity);
  const int32_t level = LevelProgressionManager::CurrentLevel();
  // Below the duplicate-free level no random number is used up; PreventDuplicate does not look at
  // the draw there.
  const float draw = level >= DuplicateFreeBelowLevel ? engine::Random::Range(0.0f, 1.0f) : 0.0f;
  TileIconData icon;
  int32_t index = -1;
  // If no icon can be drawn, nothing has been unlocked or counted yet. The screen is already open
  // by now, so it has to be closed again, which also stores None.
  if (!catalogue->GetRandomCapsuleOpen(rarity, PreventDuplicate(level, draw, rarity), icon, index)) {
    CloseGachaRoutine();
    return {};
  }
  icon.UnlockTile(false);
  TileLookup::LogMostRecentUnlock(index, icon.displayColor);
  SetSaveData(machineRarity, index);
  SetState(GachaState::Unlocked);
  // Counted after the unlock, so that an icon gained by this opening is part of the number.
  GachaLogger::LogTilesCollected(catalogue->CountUnlocked());
  GachaLogger::LogGachaOpen(machineRarity);
  PlaceOffStage();
  _activeRoutine = StartRoutine(OpeningRoutine(index));
  return _activeRoutine;
}

void GachaOpenManager::LoadGachaPreCrank(GachaMachineRarity machineRarity, int32_t index) {
  if (gachaMachine) gachaMachine->SetRarity(ValidMachine(machineRarity) ? machineRarity : GachaMachineRarity::Common);
  PlaceOffStage();
  StopRoutine(_activeRoutine);
  EnterPhase(Phase::Idle);  // a resume starts its opening over
  _activeRoutine = StartRoutine(OpeningRoutine(index));
}

void GachaOpenManager::LoadGachaPostCrank(int32_t index) {
  const TileLookupSettings* catalogue = Catalogue();
  if (!catalogue || catalogue->Count() == 0) return;
  EnterPhase(Phase::Idle);  // a resume shows its result afresh
  if (screenCoverPuffer) screenCoverPuffer->PuffIn(0);
  const TileIconData icon = catalogue->GetAtIndex(index);
  PlayRevealSounds(icon);
  ShowResult(icon);
  if (closeButtonPuffer) closeButtonPuffer->PuffIn(closeButtonDelay);
}

// Waits for an animation by asking once per frame whether it still runs. An empty handle ends the
// wait at once, and so does an animation that is stopped early, so the opening does not hang on
// it.
engine::Routine GachaOpenManager::WaitFor(engine::RoutineHandle handle) {
  while (handle.Valid() && IsRoutineRunning(handle)) co_await engine::NextFrame{};
}

engine::Routine GachaOpenManager::OpeningRoutine(int32_t index) {
  const TileLookupSettings* catalogue = Catalogue();
  if (!catalogue || catalogue->Count() == 0) co_return;
  const TileIconData icon = catalogue->GetAtIndex(index);
  ShowMachine(true);
  SetText(tapToOpenText, engine::tr("Tap to open"));
  if (!EnterPhase(Phase::RollingIn)) co_return;
  co_await RollIn();
  EnterPhase(Phase::Cranking);
  co_await Cranking();
  SetState(GachaState::AnimationOver);
  ShowMachine(false);
  PlayRevealSounds(icon);
  ShowResult(icon);
  if (closeButtonPuffer) closeButtonPuffer->PuffIn(closeButtonDelay);
}

// Each step waits for the one before: cover, machine, then the extra buttons. A piece that is not
// wired is skipped without a pause. The option buttons become active only after the machine is in
// place.
engine::Routine GachaOpenManager::RollIn() {
  if (screenCoverPuffer) co_await WaitFor(screenCoverPuffer->PuffIn(0));
  if (gachaMover) co_await WaitFor(gachaMover->SetPosition({0, 0, 0}, false, true));
  if (extraButtonsPuffer) co_await WaitFor(extraButtonsPuffer->PuffIn(0));
  for (GameButton* b : optionButtons) {
    if (b) b->SetActive(true);
  }
  if (extraRewardButton) extraRewardButton->SetActive(true);
  // Cranking stops this while it waits for the final press.
  if (gachaBGPuffer) gachaBGPuffer->PuffFull(0, -1);
}

engine::Routine GachaOpenManager::Cranking() {
  if (tileDisplay) tileDisplay->transform().localScale = {0, 0, 0};
  if (tileInfoPuffer) tileInfoPuffer->SetScale(0);
  if (extraButtonsHighlightPuffer) extraButtonsHighlightPuffer->PuffFull(0, -1);
  // Enter or Space turn it as a tap does, for a player without a pointer.
  const auto held = [this] {
    return InputManager::GetHeld() || input().GetKeyDown(engine::Key::Enter) || input().GetKeyDown(engine::Key::Space);
  };
  for (int turn = 0; turn < CrankPresses - 1; ++turn) {
    co_await engine::WaitUntil{held};
    ++_cranks;
    if (gachaShaker) gachaShaker->Shake(0);
    Haptics::PlayHaptic(HapticType::Heavy);
    SetText(tapToOpenText, engine::tr("Keep tapping!"));
    if (tapToOpenPuffer) tapToOpenPuffer->PuffFull(0, 0);
    if (crankSound) crankSound->PlayRandom();
    if (crankParticles) crankParticles->Burst(10);
    if (gachaCrank) co_await WaitFor(gachaCrank->TurnCrank());
    // A press held down through the turn is still the same press.
    while (held()) co_await engine::NextFrame{};
    co_await engine::WaitSeconds{0.06f};
  }
  if (gachaBGPuffer) gachaBGPuffer->StopPuffing();
  co_await engine::WaitUntil{held};
  ++_cranks;
  Haptics::PlayHaptic(HapticType::Heavy);
  if (finalCrankSound) finalCrankSound->PlayRandom();
  if (extraButtonsPuffer) extraButtonsPuffer->PuffOut(0);
  if (extraButtonsHighlightPuffer) extraButtonsHighlightPuffer->StopPuffing();
  if (gachaShaker) gachaShaker->Shake(2);
  if (whenYouLeftOffPuffer) whenYouLeftOffPuffer->PuffOut(0);
  if (crankParticles) crankParticles->Burst(24);
  if (gachaCrank) co_await WaitFor(gachaCrank->FinishCrankTurn());
  Haptics::PlayHaptic(HapticType::Double);
}

// The base sound plays for any icon, with the rarity's own sound on top. A rarity outside 0 to 3
// gets the base sound alone, as the table has no entry for it.
void GachaOpenManager::PlayRevealSounds(const TileIconData& icon) const {
  if (unlockSoundBase) unlockSoundBase->PlayRandom();
  const auto r = static_cast<int32_t>(icon.rarity);
  if (r >= 0 && r < 4 && unlockSounds[static_cast<size_t>(r)]) unlockSounds[static_cast<size_t>(r)]->PlayRandom();
}

void GachaOpenManager::SetText(engine::TextRenderer* text, const std::string& value) const {
  if (text) text->text = value;
}

void GachaOpenManager::ShowResult(const TileIconData& icon) {
  EnterPhase(Phase::Revealed);
  const Palette& palette = PaletteManager::CurrentPalette();
  SetText(whatHappenedInfo, icon.GetUnlockData().duplicates > 0 ? engine::tr("Duplicate: LEVEL UP!") : engine::tr("NEW TILE UNLOCKED"));
  if (sunbeamSR) {
    engine::Color c = palette.GetColor(icon.displayColor);
    c.a = sunbeamSR->color.a;
    sunbeamSR->color = c;
  }
  if (tileDisplay) {
    tileDisplay->transform().localScale = {1, 1, 1};
    tileDisplay->SetNonGameplayDisplay(icon, false);
  }
  if (tileParticles1) {
    tileParticles1->startColor = palette.GetColor(icon.displayColor);
    tileParticles1->Burst(40);
  }
  if (capsulePuffer && capsuleTop && capsuleBottom) {
    // The capsule pops open: whole at once, then its halves part while it shrinks away.
    capsulePuffer->StopPuffing();
    capsulePuffer->SetScale(capsulePuffer->puffScale);
    if (capsuleTopSR) capsuleTopSR->color = palette.GetColor(rarityColors[static_cast<size_t>(std::clamp(static_cast<int32_t>(icon.rarity), 0, 3))]);
    capsuleTop->SetPosition({0, 0, 0}, true, false);
    capsuleBottom->SetPosition({0, 0, 0}, true, false);
    capsuleTop->SetPosition({0, 0.9f, 0}, false, false);
    capsuleBottom->SetPosition({0, -0.9f, 0}, false, false);
    capsulePuffer->PuffOut(0.15f);
  }
  if (tileParticles2) tileParticles2->Burst(24);
  if (sunbeamPuffer) sunbeamPuffer->PuffIn(0);
  if (sunbeamGlow) sunbeamGlow->SetEnabled(true);
  if (fullTilePuffer) fullTilePuffer->PuffIn(0);
  if (secondGachaRewardButton) secondGachaRewardButton->SetActive(CanOpenAgain());
  SetText(tileName, engine::tr(icon.keyName.c_str()));
  const auto r = std::clamp(static_cast<int32_t>(icon.rarity), 0, 3);
  SetText(tileRarityText, engine::tr(std::string(TileRarityName(icon.rarity)).c_str()));
  if (tileRarityBG) {
    tileRarityBG->color = palette.GetColor(rarityColors[static_cast<size_t>(r)]);
    // The badge takes its word's width ("Legendary" ran over a badge sized for "Rare").
    if (tileRarityText) {
      tileRarityBG->size.x = std::max(RarityBadgeMinWidth, tileRarityText->PreferredSize().x + RarityBadgePadding);
    }
  }
  if (tileRarityText) tileRarityText->color = palette.GetColor(textOnRarityColors[static_cast<size_t>(r)]);
  if (tileInfoPuffer) tileInfoPuffer->PuffIn(0.7f);
  if (rarityPuffer) rarityPuffer->PuffFull(1.5f, 0);
  if (epicParticles) {
    if (icon.rarity == TileRarity::Epic) {
      epicParticles->Play();
    } else {
      epicParticles->Stop(true);
    }
  }
  if (legendaryParticles) {
    if (icon.rarity == TileRarity::Legendary) {
      legendaryParticles->Play();
    } else {
      legendaryParticles->Stop(true);
    }
  }
}

void GachaOpenManager::CloseGachaRoutine() {
  if (!InGachaOpen()) return;  // a second press while the screen leaves
  StopRoutine(_activeRoutine);
  if (screen) {
    engine::ScreenStack::Shared().Remove(screen);
  } else {
    SetInGachaOpen(false);
  }
  for (Puffer* p : {whenYouLeftOffPuffer, rarityPuffer, closeButtonPuffer, extraButtonsPuffer, fullTilePuffer,
                    screenCoverPuffer, tileInfoPuffer, extraButtonsHighlightPuffer}) {
    if (!p) continue;
    p->overridePrevious = true;
    p->PuffOut(0);
  }
  if (sunbeamPuffer) sunbeamPuffer->StopPuffing();
  if (sunbeamGlow) sunbeamGlow->SetEnabled(false);
  if (epicParticles) epicParticles->Stop();
  if (legendaryParticles) legendaryParticles->Stop();
  if (secondGachaRewardButton) secondGachaRewardButton->SetActive(false);
  SetState(GachaState::None);
  EnterPhase(Phase::Idle);
  if (boardBuilder) boardBuilder->DisplayLevelNumber(1.5f);
  if (screen) _hideRoutine = StartRoutine(HideWhenPuffedOut());
}

engine::Routine GachaOpenManager::HideWhenPuffedOut() {
  // The pieces shrink away first; then the screen's objects stop drawing altogether.
  co_await engine::WaitSeconds{0.5f};
  // A screen that has been shown again during the wait stays visible.
  if (screen && !screen->Shown()) screen->SetVisible(false);
}

// A wired offerSecondaryGacha has the last word on the offer: if it says no, the test tag is not
// consulted. The commas in the tag keep a longer one such as ",rs123," from matching. A rewarded
// ad must also be ready, and the level must be 4 or higher.
bool GachaOpenManager::CanOpenAgain() const {
  const bool offered = offerSecondaryGacha ? offerSecondaryGacha()
                                           : QIV::Helpers::QIVAnalytics::Shared().TestTagContains(",rs12,");
  QIV::Helpers::QIVAdHelper* ads = QIV::Helpers::QIVAdHelper::Shared();
  return offered && ads && ads->IsRewardedReady(OpenAgainRewardedAdID()) && LevelProgressionManager::CurrentLevel() > 3;
}

void GachaOpenManager::Button_OpenGachaAgain() {
  // Only from a result on screen: the button's own press, once.
  if (!InGachaOpen() || _phase != Phase::Revealed) return;
  // Copied before the ad, because a claim opened while the ad runs would overwrite the record with
  // its own machine.
  const GachaMachineRarity machine = _saveData.currentMachineRarity;
  // The current result is closed before the ad starts, so it is over whatever the ad brings; its
  // icon was granted long before.
  CloseGachaRoutine();
  // One wait at a time: a wait still hanging from an earlier press is replaced, so its late
  // reward can grant nothing.
  StopRoutine(_adRoutine);
  _adRoutine = StartRoutine(OpenAgain(machine));
}

// Waits for the ad and grants one more capsule of the same machine if it was watched to its
// reward. The result starts as Failed, so an ad that ends without setting it grants nothing.
// Failed leaves a warning in the log; any other outcome without a reward ends quietly.
engine::Routine GachaOpenManager::OpenAgain(GachaMachineRarity machineRarity) {
  _finishedAd = _successAd = false;
  QIV::Helpers::RewardedResult result = QIV::Helpers::RewardedResult::Failed;
  co_await QIV::Helpers::QIVAdHelper::WatchRewarded(OpenAgainRewardedAdID(), result);
  _finishedAd = true;
  _successAd = result == QIV::Helpers::RewardedResult::Rewarded;
  if (!_successAd) {
    if (result == QIV::Helpers::RewardedResult::Failed) engine::Log::Warning(kTag, "the extra-capsule ad could not be shown");
    co_return;
  }
  engine::Log::Debug(kTag, "Rewarded earned");
  co_await engine::WaitSeconds{0.1f};
  // A capsule opened meanwhile (a claim) finishes first; the reward then opens its own.
  while (InGachaOpen()) co_await engine::NextFrame{};
  auto& analytics = QIV::Helpers::QIVAnalytics::Shared();
  analytics.SendEvent("cOpenSecondGacha");
  analytics.SendEventOnce("cOpenSecondGachaFst");
  ++_extraGranted;
  // The extra capsule takes the same path as a claimed one, with its own draw, saved record and
  // counters. Its handle is not awaited: the opening runs on as _activeRoutine after this routine
  // ends.
  UnlockAndOpenGacha(machineRarity);
}

// Offers the machine as a tap target only while presses are being taken, so nothing is reported
// during the roll-in or the result.
void GachaOpenManager::ReportLayout(std::vector<engine::LayoutItem>& out) const {
  if (_phase != Phase::Cranking || !machineObject) return;
  // Any press counts; the machine's box is where a player would tap.
  const engine::Vec3 at = machineObject->transform().position();
  const float w = CapsuleArtBaker::MachineWidth, h = CapsuleArtBaker::MachineHeight;
  // The position is the machine's centre while the box starts at a corner, hence the half sizes: a
  // centre at x = 1 with a width of 4 gives a box from -1 to 3.
  out.push_back({"button", "GachaTapArea", {at.x - w / 2, at.y - h / 2, w, h}, true});
}

}  // namespace game

namespace {
const engine::ProcessState::Registration kProcessStateReset{"GachaOpenManager", engine::ResetStage::Game,
                                                           &game::GachaOpenManager::Reset};
}  // namespace
