#pragma once
// Process-wide store of texture pixels. Game code creates textures (the icon atlas, glyph pages)
// at start; a backend uploads each one when its version changes. Creating a texture during play is
// counted, so a benchmark or test can prove that play creates none.
#include <cstdint>
#include <vector>

#include "engine/Image.h"

namespace engine {

using TextureId = int32_t;  // 0 = none (untextured, vertex colour only)

struct TextureEntry {
  Image image;
  uint32_t version = 1;
  bool linearFilter = true;
  // A texture that never changes may drop its pixels once a window backend has uploaded them
  // (the GPU copy is then the only one); headless keeps them for software screenshots.
  bool releaseAfterUpload = false;
  // Drawn without a tint: a software backend may keep it in the window's own pixel order, where
  // blending it needs no conversion and is several times quicker.
  bool drawnUntinted = false;
};

class Textures {
 public:
  static TextureId Create(Image image, bool linearFilter = true);
  // Replaces the pixels (same id); the backend re-uploads.
  static void Update(TextureId id, Image image);
  static void MarkDirty(TextureId id);
  static void SetReleaseAfterUpload(TextureId id, bool release);
  static void SetDrawnUntinted(TextureId id, bool untinted);
  // Called by a backend after uploading: frees the CPU pixels of textures that allow it.
  static void Uploaded(TextureId id);
  static const TextureEntry* Get(TextureId id);
  static Image* MutableImage(TextureId id);
  static size_t Count();
  // Grows whenever any texture's pixels change: a picture drawn from the same list can differ.
  static uint64_t Generation();
  static uint64_t CreatedCount();
  static void Reset();
};

}  // namespace engine
