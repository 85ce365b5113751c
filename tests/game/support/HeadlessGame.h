#pragma once
// The real play scene (game::PlayScene::Build) headless, on a fresh in-memory store, driven through
// the real pointer path: presses are queued as screen points and reach the board through the input
// manager, like a finger would. The timed seed is pinned so icon placement repeats from run to run.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Fonts.h"
#include "engine/Scene.h"
#include "game/board/BoardPosition.h"
#include "game/play/BoardBuilder.h"
#include "game/play/BoardInput.h"
#include "game/scene/PlayScene.h"
#include "sdk/ads/ScriptedMediationService.h"
#include "sdk/services/MemoryEventSink.h"

namespace game::testing {

class HeadlessGame : public ::testing::Test {
 public:
  static constexpr double kFrame = 1.0 / 60.0;

  static engine::FontId LoadIconFont();

 protected:
  void SetUp() override;
  void TearDown() override;

  // Builds the play scene on the current store and runs its first frame (restore or new level),
  // then lets the pop-in finish.
  void StartScene(bool fastAnimations = true);
  // Builds the play scene on the current store and runs no frame: for tests of the first frame.
  void BuildScene(bool fastAnimations = true);
  // Tears the scene down and forgets every static of the play classes; the store stays.
  void StopScene();
  void RestartScene() {
    StopScene();
    StartScene(_fast);
  }

  void Step(int frames = 1, double dt = kFrame);
  // Long enough for any board's pop-in or a triple's play-out.
  void Settle() { Step(150); }
  // With TILESTACK_SHOTS=DIR set, writes what the screen shows, for a person to look at.
  void Shot(const std::string& name) const;
  void WaitForPlayOuts();

  engine::Vec2 ToScreen(engine::Vec2 world) const;
  void QueueDown(engine::Vec2 world);
  void QueueUp(engine::Vec2 world);
  // Press and release at a world point: a frame with the press, a frame with the release.
  void Tap(engine::Vec2 world);
  // Waits for the level-complete panel and taps its main button, as a player moves on.
  void PressNextLevel();
  // Taps the board tile at p at its centre; false when p holds no tile on the board.
  bool TapTile(const BoardPosition& p);
  // Taps the first uncovered board tile of that icon; false when there is none.
  bool TapIcon(int32_t icon);
  // The move itself, as a tap makes it once interpreted: the execute call, then the two frames a
  // tap takes.
  BoardInput::MoveOutcome Play(const BoardPosition& p);
  // Plays the first uncovered board tile of that icon; false when there is none or it was refused.
  bool PlayIcon(int32_t icon);

  const BoardBuilder::Entry* Find(const BoardPosition& p) const;
  engine::Vec2 WorldOf(const BoardPosition& p) const;
  // A one-layer board of width x height tiles, all uncovered, one triple of each of `icons` icons
  // (ids 0 .. icons-1); replaces the level in play and its hand.
  void BuildFlatBoard(int32_t width, int32_t height, int32_t icons);

  // The SDK's ad helper in the running scene, with the game's hooks and the shipped placements,
  // on a scripted mediation service; its prefetch has filled when this returns.
  QIV::Services::ScriptedMediationService& UseAds(
      QIV::Services::ScriptedMediationService::Script script,
      QIV::Services::ScriptedMediationService::Fill fill = QIV::Services::ScriptedMediationService::Fill::Always);

  // Icons of the unmatched hand tiles, left to right.
  std::vector<int32_t> HandIcons() const;
  // (icon, order key) of every hand tile, matched or not, left to right.
  std::vector<std::pair<int32_t, int32_t>> HandKeys() const;
  // Tiles of each icon still on the board.
  std::vector<int32_t> BoardIconCounts() const;

  engine::FontId IconFont() const { return _iconFont; }
  BoardBuilder& builder() const { return *play->boardBuilder; }
  BoardInput& hand() const { return *play->boardInput; }

  std::unique_ptr<engine::Scene> scene;
  std::unique_ptr<PlayScene> play;
  // withSdk: the scene also gets the SDK as the program starts it (in-memory services, the consent
  // form drawn by the popups, the window's focus after the first frame), as a player of `country`
  // who accepted the terms notice earlier unless termsAccepted is false.
  bool withSdk = false;
  bool termsAccepted = true;
  bool offerRules = false;  // the first board offers a new player the rules, as the program does
  std::string country = "CH";
  QIV::Services::MemoryEventSink* sdkSink = nullptr;
  int artFace = 0;  // > 0: the art is baked for tiles this many pixels wide, as the program bakes it
  std::shared_ptr<PlayAssets> assets;  // set: the scene is built on these (a test's edited configuration)

 private:
  void StartSdk();
  bool _fast = true;
  engine::FontId _iconFont = 0;
};

}  // namespace game::testing
