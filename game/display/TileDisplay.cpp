#include "game/display/TileDisplay.h"

#include <algorithm>

#include "engine/Collider2D.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Time.h"
#include "game/art/IconAtlas.h"
#include "game/display/TileLooks.h"
#include "game/motion/Mover.h"
#include "game/motion/Puffer.h"
#include "game/palette/Palette.h"
#include "game/palette/PaletteManager.h"

namespace game {

using engine::Color;

// Clearing looks when a renderer is missing is what lets ShowAs and PrepareLooks use the three
// look renderers without checking them.
TileDisplay::TileDisplay(const Parts& parts)
    : tileOutlineSr(parts.tileOutlineSr),
      tileFillSr(parts.tileFillSr),
      tileSideSr(parts.tileSideSr),
      iconOutlineSr(parts.iconOutlineSr),
      iconFillSr(parts.iconFillSr),
      iconAccentSr(parts.iconAccentSr),
      extraSRMid(parts.extraSRMid),
      extraSR(parts.extraSR),
      puffer(parts.puffer),
      iconPuffer(parts.iconPuffer),
      atlas(parts.atlas),
      looks(parts.looks),
      sideLookSr(parts.sideLookSr),
      faceLookSr(parts.faceLookSr),
      iconLookSr(parts.iconLookSr) {
  // Looks need all three of their renderers.
  if (!sideLookSr || !faceLookSr || !iconLookSr) looks = nullptr;
}

// Scenes free their objects without a destruction pass, so the setter list is cleaned here as well.
TileDisplay::~TileDisplay() { Unregister(); }

void TileDisplay::Awake() {
  SetReceivesFrameCalls(false);  // colours and motion run as timed routines
  _mover = gameObject().GetComponent<Mover>();
  _collider = gameObject().GetComponent<engine::Collider2D>();
  PaletteManager::RegisterPaletteSetter(this);
  _registered = true;
  // Every display follows a re-bake itself, pooled or not (collection cells, the capsule's reveal).
  if (atlas) _rebaked = atlas->OnRebaked([this] { RefreshSprites(); });
  _currentSortingOrder = tileOutlineSr ? tileOutlineSr->sortingOrder / 4 : 0;
}

void TileDisplay::OnDestroy() {
  Unregister();
  _rebaked.Reset();
}

// A display put away mid pop-in must not keep its layers switched off.
void TileDisplay::OnDisable() { StopLooks(); }

// Reached from both OnDestroy and the destructor; the flag makes the second call do nothing, and
// also covers a display whose Awake never ran.
void TileDisplay::Unregister() {
  if (!_registered) return;
  _registered = false;
  PaletteManager::UnregisterPaletteSetter(this);
}

// Resets the placement and the body's scale; icon, colours and exposure keep their last values
// until SetData or SetExposed replaces them.
void TileDisplay::Reinitialize() {
  StopLooks();
  transform().localScale = {1, 1, 1};
  transform().localRotation = 0;
  transform().SetPosition({0, 5, 0});
  if (puffer) puffer->SetScale(1);
}

void TileDisplay::ApplyIcon(const TileIconData& data) {
  // Remembered because RefreshSprites and UpdatePalette have to look the icon's sprites up again
  // without the catalogue entry at hand.
  _currentIcon = data.tileIcon;
  for (engine::SpriteRenderer* sr : {iconOutlineSr, iconFillSr, iconAccentSr}) {
    if (sr) sr->transform().localPosition = {data.xOffset, data.yOffset, 0};
  }
  SetTileIconSprites(data.tileIcon);
}

void TileDisplay::SetData(const TileIconData& data, int32_t colorId) {
  _lookState.valid = false;
  if (_isNonGameplay) {
    _isNonGameplay = false;
    // The icon layers may have been switched off by a hidden non-gameplay display. They are
    // switched on just when leaving that state, since doing it during a pop-in would draw them
    // together with the looks.
    for (engine::SpriteRenderer* sr : {iconOutlineSr, iconFillSr, iconAccentSr}) {
      if (sr) sr->SetEnabled(true);
    }
  }
  ApplyIcon(data);
  _colorId = colorId;
  UpdateSrColors(true);
}

void TileDisplay::SetTileIconSprites(const TileIcon& icon) {
  // The lambda returns a reference, so the blank sprite used without an atlas has to outlive the
  // call.
  static const engine::Sprite none;
  auto sprite = [&](SpriteId id) -> const engine::Sprite& { return atlas ? atlas->SpriteFor(id) : none; };
  if (iconOutlineSr) iconOutlineSr->sprite = sprite(icon.outline);
  if (iconFillSr) iconFillSr->sprite = sprite(PaletteManager::CurrentPalette().flatShaded ? icon.fillFlat : icon.fill);
  if (iconAccentSr) iconAccentSr->sprite = sprite(icon.accent);
}

// Called after the atlas has been baked again: body and icon layers both take new sprites, and the
// prepared looks, made from the old ones, count as stale.
void TileDisplay::RefreshSprites() {
  _lookState.valid = false;
  if (!atlas) return;
  if (tileOutlineSr) tileOutlineSr->sprite = atlas->SpriteFor(atlas->TileOutline());
  if (tileFillSr) tileFillSr->sprite = atlas->SpriteFor(atlas->TileFill());
  if (tileSideSr) tileSideSr->sprite = atlas->SpriteFor(atlas->TileSide());
  SetTileIconSprites(_currentIcon);
}

void TileDisplay::SetNonGameplayDisplay(const TileIconData& data, bool hidden) {
  // Has to come before the icon layers are switched below: stopping a pop-in turns the six layers
  // back on, which would undo hidden.
  StopLooks();
  _isNonGameplay = true;
  _exposed = true;
  ApplyIcon(data);
  _colorId = static_cast<int32_t>(data.displayColor);
  const Palette& p = PaletteManager::CurrentPalette();
  const float k = engine::Clamp01(p.DisableLerpAmount);
  const Color o = engine::Lerp(p.DisabledTileOutline, p.Background, k);
  const Color f = engine::Lerp(p.DisabledTileBackground, p.Background, k);
  // A hidden entry takes the colours of a covered tile while staying exposed, and its icon is
  // switched off further down instead of being tinted.
  if (hidden) {
    SetColorValues(o, f, o, o, o, f, true);
  } else {
    SetColorValues(p.Primary, p.Secondary, p.DarkGray, p.Primary, p.GetColor(data.displayColor), p.Secondary, true);
  }
  for (engine::SpriteRenderer* sr : {iconOutlineSr, iconFillSr, iconAccentSr}) {
    if (sr) sr->SetEnabled(!hidden);
  }
}

Color TileDisplay::GetHiddenColor() const {
  const Palette& p = PaletteManager::CurrentPalette();
  return engine::Lerp(p.DisabledTileOutline, p.Background, engine::Clamp01(p.DisableLerpAmount));
}

bool TileDisplay::Pressed(engine::Vec2 pos) const { return _exposed && _collider && _collider->OverlapPoint(pos); }

// Without a Mover the tile jumps to the position at once, even when immediate is false, and the
// empty handle means there is no motion to wait for.
engine::RoutineHandle TileDisplay::SetPosition(engine::Vec3 position, bool immediate, bool /*adjustSizing*/) {
  // Moves always grow the tile back to full size, whatever the caller asked.
  if (!_mover) {
    transform().localPosition = position;
    return {};
  }
  return _mover->SetPosition(position, immediate, true);
}

void TileDisplay::SetExposed(bool exposed) {
  const bool old = _exposed;
  _exposed = exposed;
  // Colours fade just when the exposure really changes; repeating the present state applies them
  // at once and ends a fade still running.
  UpdateSrColors(exposed == old);
  // _sortingOrder is left alone while the tile is exposed, so covering it again puts it back at
  // its own depth.
  AdjustSortingOrder(exposed ? ExposedSortingOrder : _sortingOrder);
}

void TileDisplay::SetSortingOrder(int32_t order) {
  _sortingOrder = order;
  AdjustSortingOrder(order);
}

void TileDisplay::SetSortingLayer(int32_t layer) {
  for (engine::SpriteRenderer* sr : {tileOutlineSr, tileFillSr, tileSideSr, iconOutlineSr, iconFillSr, iconAccentSr,
                                     extraSRMid, extraSR, sideLookSr, faceLookSr, iconLookSr}) {
    if (sr) sr->sortingLayer = layer;
  }
}

void TileDisplay::AdjustSortingOrder(int32_t order) {
  // Each order owns four sorting steps, from base - 1 to base + 2, so neighbouring tiles do not
  // interleave. Order 3 puts the side at 11, the face at 12 and the icon at 13 and 14; order 4
  // starts at 15.
  const int32_t base = 4 * order;
  if (tileOutlineSr) tileOutlineSr->sortingOrder = base;
  if (tileFillSr) tileFillSr->sortingOrder = base;
  if (tileSideSr) tileSideSr->sortingOrder = base - 1;
  if (iconOutlineSr) iconOutlineSr->sortingOrder = base + 1;
  if (iconFillSr) iconFillSr->sortingOrder = base + 2;
  if (iconAccentSr) iconAccentSr->sortingOrder = base + 2;
  if (sideLookSr) sideLookSr->sortingOrder = base - 1;
  if (faceLookSr) faceLookSr->sortingOrder = base;
  if (iconLookSr) iconLookSr->sortingOrder = base + 2;
  if (extraSR) {
    if (extraSRMid) extraSRMid->sortingOrder = base + 1;
    extraSR->sortingOrder = base + 2;
  }
}

void TileDisplay::AssignToParentNormalized(engine::Transform* parent) {
  transform().SetParent(parent, true);
  // Set after the parent change, so the tile ends up at the parent's scale whatever scale it had
  // before.
  transform().localScale = {1, 1, 1};
}

void TileDisplay::UpdateSrColors(bool immediate) { ApplyPalette(PaletteManager::CurrentPalette(), immediate); }

void TileDisplay::ApplyPalette(const Palette& p, bool immediate) {
  // k is how far a covered tile's colours move towards the background: at 0.25, a channel of 0.8
  // over a background of 0.4 becomes 0.7. The icon starts from its own colour, so covered icons
  // can still be told apart by hue.
  const float k = engine::Clamp01(p.DisableLerpAmount);
  const Color icon = p.GetColor(_colorId);
  if (_exposed) {
    SetColorValues(p.Primary, p.Secondary, p.DarkGray, p.Primary, icon, p.Secondary, immediate);
    return;
  }
  const Color o = engine::Lerp(p.DisabledTileOutline, p.Background, k);
  const Color f = engine::Lerp(p.DisabledTileBackground, p.Background, k);
  SetColorValues(o, f, o, o, engine::Lerp(icon, p.Background, k), f, immediate);
}

// A null result covers both a layer this display lacks and a number outside the six, and callers
// skip it.
engine::SpriteRenderer* TileDisplay::RendererOf(int layer) const {
  switch (layer) {
    case TileOutline: return tileOutlineSr;
    case TileFill: return tileFillSr;
    case TileSide: return tileSideSr;
    case IconOutline: return iconOutlineSr;
    case IconFill: return iconFillSr;
    case IconAccent: return iconAccentSr;
    default: return nullptr;
  }
}

void TileDisplay::SetColors(const Colors& colors) {
  for (int i = 0; i < LayerCount; ++i) {
    if (engine::SpriteRenderer* sr = RendererOf(i)) sr->color = colors[static_cast<size_t>(i)];
  }
}

void TileDisplay::SetColorValues(const Color& tO, const Color& tF, const Color& tS, const Color& iO, const Color& iF,
                                 const Color& iA, bool immediate) {
  // An earlier fade has to stop first, or its next step would overwrite the new colours.
  StopRoutine(_changeColorRoutine);
  _changeColorRoutine = {};
  _toColors = {tO, tF, tS, iO, iF, iA};
  // An inactive display cannot run the fade; it takes the colours at once instead.
  if (immediate || !IsActiveAndEnabled()) {
    SetColors(_toColors);
    return;
  }
  // The fade starts from what the renderers show now, so one interrupted halfway continues without
  // a jump. A missing layer starts at its target and stays there.
  for (int i = 0; i < LayerCount; ++i) {
    const engine::SpriteRenderer* sr = RendererOf(i);
    _fromColors[static_cast<size_t>(i)] = sr ? sr->color : _toColors[static_cast<size_t>(i)];
  }
  _changeColorRoutine = StartRoutine(ChangeColor());
}

engine::Routine TileDisplay::ChangeColor() {
  float t = 0;
  for (;;) {
    co_await engine::NextFrame{};
    if (t >= 1) break;
    // t is the elapsed share of ChangeColorDuration. With steps of 0.4 it runs 0.4, 0.8, 1.2; the
    // last is drawn as 1, and the loop ends one frame later.
    t += time().deltaTime() / ChangeColorDuration;
    const float u = std::min(t, 1.0f);
    Colors now;
    for (size_t i = 0; i < now.size(); ++i) now[i] = engine::Lerp(_fromColors[i], _toColors[i], u);
    SetColors(now);
  }
  SetColors(_toColors);
}

void TileDisplay::UpdatePalette(const Palette& palette) {
  // A non-gameplay display keeps the colours it was given until it is set up again.
  if (_isNonGameplay) return;
  ApplyPalette(palette, true);
  // The new palette may switch between shaded and flat art, and of the icon's layers just the fill
  // has a flat version.
  if (iconFillSr && atlas) {
    iconFillSr->sprite = atlas->SpriteFor(palette.flatShaded ? _currentIcon.fillFlat : _currentIcon.fill);
  }
  _lookState.valid = false;
}

// Finishes when the body's puff has ended, not when it starts, so a caller can wait on this
// routine for the whole exit.
engine::Routine TileDisplay::AnimateOut(float delay) {
  co_await engine::WaitRealtime{delay};
  if (!puffer) co_return;
  puffer->PuffOut(0);
  if (puffer->Running()) co_await engine::WaitUntil{[p = puffer] { return !p->Running(); }};
}

// Staggers the pop-in across the board: a step in z counts as much as three in x or y. Position x
// 1, y 4, z 2 waits 3 * 2 + 1 + 4 = 11 times TileOffsetDelay on top of baseDelay.
float TileDisplay::TileDelay(BoardPosition p, float baseDelay) {
  return static_cast<float>(3 * p.z + p.x + p.y) * TileOffsetDelay + baseDelay;
}

// The maxDelayMult part is the same for each tile given the same value, while the DelayMult part
// grows with the tile's own delay, so the gap between tile and icon varies across the board.
float TileDisplay::IconDelay(float tileDelay, float maxDelayMult) {
  return tileDelay + (TileOffsetDelay * maxDelayMult + DelayMult * tileDelay - ExtraDelayOffset);
}

void TileDisplay::DisplayIn(BoardPosition displayPos, float baseDelay, float maxDelayMult) {
  // Both scales drop to 0 at once, so nothing shows while the delays run.
  if (puffer) puffer->SetScale(0);
  if (iconPuffer) iconPuffer->SetScale(0);
  const float d = TileDelay(displayPos, baseDelay);
  if (puffer) puffer->PuffIn(d);
  if (iconPuffer) iconPuffer->PuffIn(IconDelay(d, maxDelayMult));
  // Non-gameplay displays stay on their layers, as a look would paint an icon that may be hidden;
  // an inactive display cannot run the routine.
  if (looks && !_isNonGameplay && IsActiveAndEnabled()) {
    StopRoutine(_looksRoutine);
    _looksRoutine = StartRoutine(ShowLooks());
  }
}

// Runs once a frame and reports to the shared looks for as long as this tile's own puffs run. A
// tile that has finished keeps its looks until Settled is true, then goes back to its layers.
engine::Routine TileDisplay::ShowLooks() {
  for (;;) {
    const bool ownPuff = (puffer && puffer->Running()) || (iconPuffer && iconPuffer->Running());
    if (ownPuff) {
      looks->NoteAnimating();
    } else if (looks->Settled()) {
      break;
    }
    // The icon joins the face once it has grown; while it grows it scales on its own.
    const bool whole = !(iconPuffer && (iconPuffer->Running() || iconPuffer->transform().localScale.x != 1.0f));
    // A tile not grown yet submits nothing (its quads would have no area): no look to paint for
    // it yet, and on GL no items of another texture between the looks, which would make a board
    // hundreds of draw calls instead of a few. A fade is drawn from the layers.
    const bool hidden = puffer && puffer->transform().localScale.x == 0.0f;
    if (hidden) {
      ShowAs(Shown::Nothing, whole);
    } else {
      // During a fade the looks are not even requested, since the colours differ each frame. When
      // PrepareLooks fails the layers stand in, and the next frame tries again.
      ShowAs(!ChangingColor() && PrepareLooks(whole, CurrentColors()) ? Shown::Looks : Shown::Layers, whole);
    }
    co_await engine::NextFrame{};
  }
  ShowAs(Shown::Layers, false);
}

// Can be called at any time, also when no pop-in runs: ShowAs then finds the layers already
// showing and changes nothing.
void TileDisplay::StopLooks() {
  if (IsRoutineRunning(_looksRoutine)) StopRoutine(_looksRoutine);
  _looksRoutine = {};
  ShowAs(Shown::Layers, false);
}

TileDisplay::Colors TileDisplay::CurrentColors() const {
  Colors colors;
  for (int i = 0; i < LayerCount; ++i) {
    const engine::SpriteRenderer* sr = RendererOf(i);
    // Missing layers get one fixed colour, so the comparison in PrepareLooks does not see a change
    // where there is none.
    colors[static_cast<size_t>(i)] = sr ? sr->color : Color{0, 0, 0, 0};
  }
  return colors;
}

// Puts the sprites for the present colours on the look renderers, reusing the last ones while
// colours, whole and the cache generation are unchanged. False means that at least one look could
// not be had and the layers must be shown.
bool TileDisplay::PrepareLooks(bool whole, const Colors& colors) {
  if (_lookState.valid && _lookState.generation == looks->Generation() && _lookState.whole == whole &&
      _lookState.colors == colors) {
    return true;
  }
  // Stays false until each look has arrived, so an early return below cannot leave a half-updated
  // set marked as current.
  _lookState.valid = false;
  auto part = [&](int layer, engine::Vec2 base) {
    const engine::SpriteRenderer* sr = RendererOf(layer);
    if (!sr) return TileLooks::Part{};
    // Body layers sit on the body's object, icon layers on children of the icon's object.
    const engine::Vec2 offset = sr->gameObject().transform().localPosition.XY();
    return TileLooks::Part{sr->sprite, colors[static_cast<size_t>(layer)], layer >= IconOutline ? base + offset : base};
  };
  // In the whole look the icon is part of the face, so the icon object's offset is added to each
  // layer's own: (0, 0.1) and (0.05, 0) give (0.05, 0.1). The separate icon look leaves it out.
  const engine::Vec2 iconAt = iconPuffer ? iconPuffer->transform().localPosition.XY() : engine::Vec2{};
  const TileLooks::Part side[] = {part(TileSide, {})};
  const TileLooks::Part face[] = {part(TileFill, {}), part(TileOutline, {}), part(IconOutline, iconAt),
                                  part(IconFill, iconAt), part(IconAccent, iconAt)};
  const TileLooks::Part icon[] = {part(IconOutline, {}), part(IconFill, {}), part(IconAccent, {})};
  // Copied at once: a later request may make the cache start again, and earlier answers with it.
  const uint32_t generation = looks->Generation();
  const engine::Sprite* sideLook = looks->Look(side, 1);
  if (!sideLook) return false;
  sideLookSr->sprite = *sideLook;
  // The length picks the parts, body first: 2 stops before the icon, 5 includes it, so the icon
  // entries have to stay last in the array.
  const engine::Sprite* faceLook = looks->Look(face, whole ? 5 : 2);
  if (!faceLook) return false;
  faceLookSr->sprite = *faceLook;
  if (!whole) {
    const engine::Sprite* iconLook = looks->Look(icon, 3);
    if (!iconLook) return false;
    iconLookSr->sprite = *iconLook;
  }
  // If the cache started again between the requests, the sprites copied earlier belong to the old
  // generation, and the set has to be asked for again.
  if (looks->Generation() != generation) return false;
  _lookState = {looks->Generation(), colors, whole, true};
  return true;
}

void TileDisplay::ShowAs(Shown shown, bool whole) {
  if (!looks) return;
  const bool iconOn = shown == Shown::Looks && !whole;
  // The icon look is compared as well, because whole can flip while looks stay on: when the icon
  // joins the face, its separate look has to go off although shown is unchanged.
  if (shown == _shown && iconLookSr->enabled() == iconOn) return;
  _shown = shown;
  for (engine::SpriteRenderer* sr : {tileOutlineSr, tileFillSr, tileSideSr, iconOutlineSr, iconFillSr, iconAccentSr}) {
    if (sr) sr->SetEnabled(shown == Shown::Layers);
  }
  sideLookSr->SetEnabled(shown == Shown::Looks);
  faceLookSr->SetEnabled(shown == Shown::Looks);
  iconLookSr->SetEnabled(iconOn);
}

}  // namespace game
