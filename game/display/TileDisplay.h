#pragma once
// The on-screen tile: a body of three layers (outline, fill, side) and an icon of three (outline,
// fill, accent), coloured from the current palette. Uncovered tiles show the palette's strong
// colours; covered ones blend towards the background by the palette's DisableLerpAmount, and a
// change of cover fades over ChangeColorDuration. Pop-in runs the body and then the icon as two
// waves; AnimateOut shrinks the tile away.
//
// With a look cache (TileLooks), a popping display draws from whole looks instead of its six
// layers: the side, the face with its rim (and the icon, once the icon has grown), and the icon
// while it grows, each one untinted quad at the order of the layers it stands for. It goes back to
// its layers once neither it nor any other display of its board has animated for a moment (see
// TileLooks::Settled), so a settled board is its layers, exactly. A colour fade, or a look not
// ready yet, draws the layers meanwhile; a tile not grown yet submits nothing.
//
// Sorting: a display at order n draws its side at 4n - 1, face and rim at 4n, icon rim at 4n + 1 and
// icon fill and accent at 4n + 2, so a whole tile sits between the tiles below and above it.
// Uncovered tiles are lifted to order 20, above every covered tile of any board.
//
// Outside play (collection, capsule result) SetNonGameplayDisplay shows an icon in its display
// colour and palette changes leave it alone. SetData puts a display back into play mode, so a pooled
// display never keeps a non-gameplay look.
#include <array>
#include <cstdint>

#include "engine/Component.h"
#include "engine/Delegate.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "game/board/BoardPosition.h"
#include "game/catalogue/TileIcon.h"
#include "game/catalogue/TileIconData.h"
#include "game/catalogue/TileLookupHelper.h"
#include "game/palette/IPaletteSetter.h"

namespace engine {
class SpriteRenderer;
class Collider2D;
class Transform;
}  // namespace engine

namespace game {

class IconAtlas;
class Mover;
class TileLooks;
class Palette;
class Puffer;

class TileDisplay : public engine::Component, public IPaletteSetter, public TileLookupHelper::Display {
 public:
  static constexpr float ChangeColorDuration = 0.2f;
  static constexpr float TileOffsetDelay = 0.035f;
  static constexpr float DelayMult = -0.1f;
  static constexpr float ExtraDelayOffset = 0.2f;
  static constexpr int32_t ExposedSortingOrder = 20;

  // The configured references, handed over before the creation step runs.
  struct Parts {
    engine::SpriteRenderer* tileOutlineSr = nullptr;
    engine::SpriteRenderer* tileFillSr = nullptr;
    engine::SpriteRenderer* tileSideSr = nullptr;
    engine::SpriteRenderer* iconOutlineSr = nullptr;
    engine::SpriteRenderer* iconFillSr = nullptr;
    engine::SpriteRenderer* iconAccentSr = nullptr;
    engine::SpriteRenderer* extraSRMid = nullptr;
    engine::SpriteRenderer* extraSR = nullptr;
    Puffer* puffer = nullptr;
    Puffer* iconPuffer = nullptr;
    const IconAtlas* atlas = nullptr;
    // Optional: the look cache and the renderers that draw its looks (side and face on the body,
    // the growing icon on the icon), disabled until a pop-in.
    TileLooks* looks = nullptr;
    engine::SpriteRenderer* sideLookSr = nullptr;
    engine::SpriteRenderer* faceLookSr = nullptr;
    engine::SpriteRenderer* iconLookSr = nullptr;
  };

  explicit TileDisplay(const Parts& parts);
  ~TileDisplay() override;

  engine::SpriteRenderer* tileOutlineSr;
  engine::SpriteRenderer* tileFillSr;
  engine::SpriteRenderer* tileSideSr;
  engine::SpriteRenderer* iconOutlineSr;
  engine::SpriteRenderer* iconFillSr;
  engine::SpriteRenderer* iconAccentSr;
  engine::SpriteRenderer* extraSRMid;
  engine::SpriteRenderer* extraSR;
  Puffer* puffer;
  Puffer* iconPuffer;
  const IconAtlas* atlas;
  TileLooks* looks;
  engine::SpriteRenderer* sideLookSr;
  engine::SpriteRenderer* faceLookSr;
  engine::SpriteRenderer* iconLookSr;

  void Reinitialize();
  void SetData(const TileIconData& data, int32_t colorId) override;
  void SetTileIconSprites(const TileIcon& icon);
  // Takes its sprites from the atlas again; runs by itself whenever the atlas is baked anew.
  void RefreshSprites();
  void SetNonGameplayDisplay(const TileIconData& data, bool hidden);
  engine::Color GetHiddenColor() const;
  bool Pressed(engine::Vec2 pos) const;
  engine::RoutineHandle SetPosition(engine::Vec3 position, bool immediate, bool adjustSizing);
  void SetExposed(bool exposed) override;
  void SetSortingOrder(int32_t order);
  void AdjustSortingOrder(int32_t order);
  // Orders compare only within a layer: the hand's layer draws above every board order.
  void SetSortingLayer(int32_t layer);
  void AssignToParentNormalized(engine::Transform* parent);
  void UpdateSrColors(bool immediate);
  void SetColorValues(const engine::Color& tO, const engine::Color& tF, const engine::Color& tS,
                      const engine::Color& iO, const engine::Color& iF, const engine::Color& iA, bool immediate);
  void UpdatePalette(const Palette& palette) override;
  // Waits `delay` seconds of real time, then shrinks the tile away; ends when the shrink has.
  engine::Routine AnimateOut(float delay);
  void DisplayIn(BoardPosition displayPos, float baseDelay, float maxDelayMult);

  // Pop-in delays of DisplayIn, for the tile and for its icon.
  static float TileDelay(BoardPosition displayPos, float baseDelay);
  static float IconDelay(float tileDelay, float maxDelayMult);

  bool Exposed() const { return _exposed; }
  bool IsNonGameplay() const { return _isNonGameplay; }
  int32_t SortingOrder() const { return _sortingOrder; }
  int32_t CurrentSortingOrder() const { return _currentSortingOrder; }
  int32_t ColorId() const { return _colorId; }
  const TileIcon& CurrentIcon() const { return _currentIcon; }
  bool ChangingColor() const { return IsRoutineRunning(_changeColorRoutine); }
  // Drawing from looks this frame rather than from the six layers.
  bool ShowingLooks() const { return _shown == Shown::Looks; }

 protected:
  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class TilePool;
  enum Layer { TileOutline, TileFill, TileSide, IconOutline, IconFill, IconAccent, LayerCount };
  using Colors = std::array<engine::Color, LayerCount>;

  void ApplyPalette(const Palette& palette, bool immediate);
  void ApplyIcon(const TileIconData& data);
  engine::SpriteRenderer* RendererOf(int layer) const;
  void SetColors(const Colors& colors);
  engine::Routine ChangeColor();
  void Unregister();
  engine::Routine ShowLooks();
  void StopLooks();
  // The looks for these colours and the current sprites into the look renderers; false when any
  // is missing.
  bool PrepareLooks(bool whole, const Colors& colors);
  Colors CurrentColors() const;
  // What the display submits: its layers, its looks, or nothing while it has no size at all.
  enum class Shown { Layers, Looks, Nothing };
  void ShowAs(Shown shown, bool whole);

  Mover* _mover = nullptr;
  engine::Collider2D* _collider = nullptr;
  int32_t _sortingOrder = 0;
  int32_t _currentSortingOrder = 0;
  bool _isNonGameplay = false;
  int32_t _colorId = 0;
  TileIcon _currentIcon;
  bool _exposed = false;
  engine::RoutineHandle _changeColorRoutine;
  Colors _fromColors{};
  Colors _toColors{};
  bool _registered = false;
  engine::Delegate<>::Subscription _rebaked;
  bool _inPool = false;
  engine::RoutineHandle _looksRoutine;
  Shown _shown = Shown::Layers;
  // What the look renderers hold, to skip asking the cache again while nothing changed.
  struct LookState {
    uint32_t generation = 0;
    Colors colors{};
    bool whole = false;
    bool valid = false;
  } _lookState;
};

}  // namespace game
