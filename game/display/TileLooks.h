#pragma once
// Whole tile looks, each painted once into one texture: a tile that scales as a whole (popping in)
// draws its body as one quad and its icon as one more, instead of six tinted layers, which is what
// a software renderer can afford for a full board. A look is known by its layers' sprites,
// colours and offsets; the first request paints it (LookComposer), later ones hand back the same
// sprite. A palette change, a re-baked atlas or a full texture forgets every look (Generation()
// grows, so displays ask again).
//
// Displays that have finished their own animation keep drawing from looks while another display
// of the same board still animates (NoteAnimating), and go back to their layers together, a
// moment after the last one stopped (Settled). Going back costs a window one full paint of the
// board's tinted layers (its cached layer is painted anew): done while the board stands still,
// that frame shows no hitch, where done under a moving wave every tile settling would. A while
// after the last animation the pictures are dropped: they cost memory only while something moves.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/Component.h"
#include "engine/Image.h"
#include "engine/LookComposer.h"
#include "engine/Routine.h"
#include "engine/Sprite.h"
#include "game/palette/IPaletteSetter.h"

namespace game {

class TileLooks : public engine::Component, public IPaletteSetter {
 public:
  // One layer: its sprite and colour, and where its renderer sits in the look's object (local units).
  struct Part {
    engine::Sprite sprite;
    engine::Color color;
    engine::Vec2 offset;
  };
  static constexpr int Width = 512;
  static constexpr int MaxHeight = 2048;
  static constexpr int Spacing = 2;  // transparent texels between looks, so filtering never bleeds
  // Looks painted in one frame at most; a display whose look is not ready draws its layers.
  static constexpr int ComposesPerFrame = 24;
  // Seconds without any animation after which the pictures are dropped.
  static constexpr float ReleaseAfter = 2.0f;
  // Seconds the board stands still before its displays go back to their layers.
  static constexpr float SettleAfter = 0.2f;

  TileLooks() { SetReceivesFrameCalls(false); }
  ~TileLooks() override;

  // The sprite that draws the parts as one from the look's object; null when it cannot be made
  // (parts of different scales, nothing to paint, the frame's budget spent, no way to paint).
  const engine::Sprite* Look(const Part* parts, size_t count);
  void Invalidate();
  uint32_t Generation() const { return _generation; }
  // Looks painted so far.
  uint64_t Composites() const { return _composites; }
  // CPU bytes held for the pictures (a window keeps one more copy of the texture).
  size_t Bytes() const;
  engine::TextureId Texture() const { return _texture; }

  void NoteAnimating();
  // No display has animated for SettleAfter seconds (every display asking in one frame hears the
  // same answer, whichever asks first).
  bool Settled() const;

  void UpdatePalette(const Palette&) override { Invalidate(); }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  struct Placed {
    engine::Sprite sprite;
  };
  uint64_t KeyOf(const Part* parts, size_t count) const;
  bool Place(int w, int h, int& x, int& y);
  void Release();
  engine::Routine ReleaseWhenIdle();
  void Unregister();

  std::unordered_map<uint64_t, Placed> _looks;
  std::unordered_map<engine::TextureId, uint32_t> _sourceVersions;
  engine::TextureId _texture = 0;
  int _shelfX = 0, _shelfY = 0, _shelfH = 0;
  uint32_t _generation = 1;
  uint64_t _composites = 0;
  int64_t _budgetFrame = -1;
  int _budgetUsed = 0;
  double _lastNote = -1e9;  // real seconds
  engine::RoutineHandle _releaser;
  bool _registered = false;
  bool _broken = false;  // painting failed once: never asked again
  std::vector<engine::LookLayer> _layers;
  engine::Image _scratch;
};

}  // namespace game
