#pragma once
// Opens a claimed capsule. The draw and the unlock are made and saved before anything moves, in
// one store transaction with the opening record and the counters (and inside the caller's, when
// the claim holds one), so a kill at any moment leaves either no opening or a recorded one whose
// icon is already the player's. Then the machine of the machine rarity rolls in, four presses turn
// its crank (a press held down counts once), and the drawn icon is revealed: name, rarity, and
// "NEW TILE UNLOCKED" or "Duplicate: LEVEL UP!".
//
// The opening record "KM_GachaOpenData" ({"state","currentMachineRarity","tileDataIndex"}) lets a
// restart resume where the player was: Unlocked rolls the same machine in with the same icon,
// AnimationOver shows the result at once; nothing is drawn again. The resume trusts nothing: a
// state, rarity or icon index outside its range is logged, the record is set to None and the board
// is shown.
//
// While an opening runs its screen is on the ScreenStack (tag GachaOpen): InGachaOpen is a view of
// the stack, the screen owns the pointer, and only buttons marked onlyInGacha act.
//
// After the reveal, a rewarded ad may open one more capsule of the same machine (test tag ",rs12,",
// a ready ad, level above 3). One ad wait at a time: a new press replaces a waiting one, a show
// that fails ends the wait with nothing granted, and each reward opens exactly one capsule.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/Component.h"
#include "engine/LayoutReporter.h"
#include "engine/ScreenStack.h"
#include "game/catalogue/GachaMachineRarity.h"
#include "game/catalogue/TileIconData.h"
#include "game/palette/PaletteColor.h"
#include "game/screens/ScreenTags.h"
#include "sdk/saving/RecordField.h"

namespace engine {
class GameObject;
class Overlay;
class ParticleEmitter;
class Renderer;
class SpriteRenderer;
class TextRenderer;
}  // namespace engine
namespace QIV::EngineHelpers {
class SoundGroup;
}

namespace game {

class BoardBuilder;
class CapsuleArt;
class Crank;
class GachaMachineDisplay;
class GameButton;
class Mover;
class Puffer;
class Shaker;
class SineLightGlow;
class TileDisplay;
class TileLookupSettings;

class GachaOpenManager : public engine::Component, public engine::LayoutReporter {
 public:
  static constexpr float RarityBadgeMinWidth = 2.2f;  // world units, as built
  static constexpr float RarityBadgePadding = 0.5f;   // either side of the word, together
  enum class GachaState : int32_t { None = 0, Unlocked = 1, AnimationOver = 2 };

  struct GachaSaveData {
    GachaState state = GachaState::None;
    GachaMachineRarity currentMachineRarity = GachaMachineRarity::Common;
    int32_t tileDataIndex = 0;
    static constexpr auto Fields() {
      return std::make_tuple(QIV::Saving::Field("state", &GachaSaveData::state),
                             QIV::Saving::Field("currentMachineRarity", &GachaSaveData::currentMachineRarity),
                             QIV::Saving::Field("tileDataIndex", &GachaSaveData::tileDataIndex));
    }
    bool operator==(const GachaSaveData&) const = default;
  };

  // Where an opening is, for the layout report and tests. It moves one way, Idle, RollingIn,
  // Cranking, Revealed, except that a resumed result goes from Idle straight to Revealed, and any
  // phase may end in Idle (closed, or replaced by a new opening).
  enum class Phase { Idle, RollingIn, Cranking, Revealed };
  static bool PhaseAllowed(Phase from, Phase to);

  static constexpr const char* GachaDataKey = "KM_GachaOpenData";
  static constexpr int CrankPresses = 4;
  static constexpr int DuplicateFreeBelowLevel = 150;
  static constexpr float RepeatChanceFromThatLevel = 0.1f;

  GachaOpenManager() { SetReceivesFrameCalls(false); }

  // A capsule is on screen: the stack holds the opening's screen (or the bare marker tests set).
  static bool InGachaOpen() { return engine::ScreenStack::Shared().AnyTagged(ScreenTags::GachaOpen); }
  // For tests of the input rules without an opening screen.
  static void SetInGachaOpen(bool open);
  static std::string OpenAgainRewardedAdID();
  static void Reset();

  // The duplicate rule alone: below level 150 always avoid an owned icon; from there on a draw
  // below 0.9 does, so about one capsule in ten may repeat one; Legendary icons never repeat while
  // one is missing.
  static bool PreventDuplicate(int32_t level, float draw, TileRarity rarity);
  // What a resume may show of a stored record: the record itself, or None (logged) when any member
  // is outside its range for a catalogue of catalogueCount icons.
  static GachaSaveData CheckedForResume(const GachaSaveData& stored, int32_t catalogueCount);

  // Configured.
  BoardBuilder* boardBuilder = nullptr;
  TileLookupSettings* tileLookup = nullptr;  // null: the active catalogue
  engine::Overlay* screen = nullptr;         // the opening's screen on the stack
  CapsuleArt* capsuleArt = nullptr;          // drawn when the screen first opens
  GachaMachineDisplay* gachaMachine = nullptr;
  Mover* gachaMover = nullptr;
  Shaker* gachaShaker = nullptr;
  Crank* gachaCrank = nullptr;
  Puffer* screenCoverPuffer = nullptr;
  Puffer* gachaBGPuffer = nullptr;
  Puffer* extraButtonsPuffer = nullptr;           // the tap area
  Puffer* extraButtonsHighlightPuffer = nullptr;  // its highlight
  Puffer* tapToOpenPuffer = nullptr;
  Puffer* fullTilePuffer = nullptr;
  Puffer* sunbeamPuffer = nullptr;
  Puffer* rarityPuffer = nullptr;
  Puffer* tileInfoPuffer = nullptr;
  Puffer* closeButtonPuffer = nullptr;
  Puffer* whenYouLeftOffPuffer = nullptr;
  std::vector<GameButton*> optionButtons;
  engine::GameObject* extraRewardButton = nullptr;
  engine::GameObject* secondGachaRewardButton = nullptr;
  engine::TextRenderer* tapToOpenText = nullptr;
  engine::TextRenderer* tileName = nullptr;
  engine::TextRenderer* tileRarityText = nullptr;
  engine::TextRenderer* whatHappenedInfo = nullptr;
  TileDisplay* tileDisplay = nullptr;
  engine::GameObject* machineObject = nullptr;  // shown while the machine is on stage
  engine::ParticleEmitter* tileParticles1 = nullptr;
  engine::ParticleEmitter* tileParticles2 = nullptr;
  engine::ParticleEmitter* epicParticles = nullptr;
  engine::ParticleEmitter* legendaryParticles = nullptr;
  engine::ParticleEmitter* crankParticles = nullptr;  // a puff of sparks at each turn
  // The capsule that splits open where the tile appears: its two halves move apart as it shrinks.
  Puffer* capsulePuffer = nullptr;
  Mover* capsuleTop = nullptr;
  Mover* capsuleBottom = nullptr;
  engine::SpriteRenderer* capsuleTopSR = nullptr;
  engine::Renderer* sunbeamSR = nullptr;  // tinted by the icon's colour
  SineLightGlow* sunbeamGlow = nullptr;  // the sunbeam's endless pulse (per frame, not a routine)
  engine::SpriteRenderer* tileRarityBG = nullptr;
  std::array<PaletteColor, 4> rarityColors{PaletteColor::Green, PaletteColor::Blue, PaletteColor::Purple,
                                           PaletteColor::Orange};
  std::array<PaletteColor, 4> textOnRarityColors{PaletteColor::Background, PaletteColor::Background,
                                                 PaletteColor::Background, PaletteColor::Background};
  const QIV::EngineHelpers::SoundGroup* crankSound = nullptr;
  const QIV::EngineHelpers::SoundGroup* finalCrankSound = nullptr;
  const QIV::EngineHelpers::SoundGroup* unlockSoundBase = nullptr;
  std::array<const QIV::EngineHelpers::SoundGroup*, 4> unlockSounds{};
  float closeButtonDelay = 2.2f;
  float resumeBannerDelay = 1.0f;
  // Whether the test group offers the extra capsule (the earning's OfferSecondaryGacha); by
  // default the ",rs12," segment of the tag.
  std::function<bool()> offerSecondaryGacha;

  // Draws, records and shows a capsule; the running opening (invalid when nothing could be drawn).
  engine::RoutineHandle UnlockAndOpenGacha(GachaMachineRarity machineRarity);
  // The close button: ends the opening.
  void CloseGachaRoutine();
  // The extra-capsule button: closes, then waits for the rewarded ad.
  void Button_OpenGachaAgain();
  bool CanOpenAgain() const;
  void LoadGachaPreCrank(GachaMachineRarity machineRarity, int32_t tileUnlockIndex);
  void LoadGachaPostCrank(int32_t tileUnlockIndex);
  void SetSaveData(GachaMachineRarity machineRarity, int32_t tileDataIndex);
  void SetState(GachaState state);

  const GachaSaveData& SaveData() const { return _saveData; }
  Phase CurrentPhase() const { return _phase; }
  // The one way the phase changes; a step the rule refuses is logged and leaves it.
  bool EnterPhase(Phase next);
  int CranksTaken() const { return _cranks; }
  bool WaitingForAd() const { return IsRoutineRunning(_adRoutine); }
  // Extra capsules granted by rewarded ads in this process.
  int ExtraCapsulesGranted() const { return _extraGranted; }
  // The tap area while it takes presses, for drivers ("button GachaTapArea").
  void ReportLayout(std::vector<engine::LayoutItem>& out) const override;

 protected:
  void Start() override;

 private:
  const TileLookupSettings* Catalogue() const;
  void Resume();
  void OpenScreen();
  void PlaceOffStage();
  void ShowMachine(bool shown);
  void PlayRevealSounds(const TileIconData& icon) const;
  void ShowResult(const TileIconData& icon);
  void SetText(engine::TextRenderer* text, const std::string& value) const;
  engine::Routine WaitFor(engine::RoutineHandle handle);
  engine::Routine OpeningRoutine(int32_t index);
  engine::Routine RollIn();
  engine::Routine Cranking();
  engine::Routine HideWhenPuffedOut();
  engine::Routine OpenAgain(GachaMachineRarity machineRarity);

  GachaSaveData _saveData;
  Phase _phase = Phase::Idle;
  int _cranks = 0;
  int _extraGranted = 0;
  engine::RoutineHandle _activeRoutine, _hideRoutine, _adRoutine, _bannerRoutine;
  bool _finishedAd = false, _successAd = false;
  static inline const char _marker = 0;
};

}  // namespace game
