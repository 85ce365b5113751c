/*
 * Keeps texture pixels in one process-wide list and hands out ids that are the position in it plus
 * one, which leaves 0 free for no texture. Calls that take an id check its range first; an unknown
 * one is ignored or answered with null. New pixels raise both the entry's version and the shared
 * generation, while Create raises only the created count. Pointers from Get and MutableImage hold
 * until the next Create or Reset, as growing the list may move its entries.
 */
#include "engine/Textures.h"

namespace engine {
namespace {
struct Store {
  std::vector<TextureEntry> entries;  // id = index + 1
  uint64_t created = 0;
  uint64_t generation = 0;
};
Store& S() {
  static Store s;
  return s;
}
}  // namespace

TextureId Textures::Create(Image image, bool linearFilter) {
  S().entries.push_back({std::move(image), 1, linearFilter});
  ++S().created;
  return static_cast<TextureId>(S().entries.size());
}

void Textures::Update(TextureId id, Image image) {
  if (id <= 0 || static_cast<size_t>(id) > S().entries.size()) return;
  auto& e = S().entries[static_cast<size_t>(id) - 1];
  e.image = std::move(image);
  ++e.version;
  ++S().generation;
}

// Needed after writing through MutableImage, which raises no counter itself.
void Textures::MarkDirty(TextureId id) {
  if (id <= 0 || static_cast<size_t>(id) > S().entries.size()) return;
  ++S().entries[static_cast<size_t>(id) - 1].version;
  ++S().generation;
}

void Textures::SetReleaseAfterUpload(TextureId id, bool release) {
  if (id <= 0 || static_cast<size_t>(id) > S().entries.size()) return;
  S().entries[static_cast<size_t>(id) - 1].releaseAfterUpload = release;
}

void Textures::SetDrawnUntinted(TextureId id, bool untinted) {
  if (id <= 0 || static_cast<size_t>(id) > S().entries.size()) return;
  S().entries[static_cast<size_t>(id) - 1].drawnUntinted = untinted;
}

void Textures::Uploaded(TextureId id) {
  if (id <= 0 || static_cast<size_t>(id) > S().entries.size()) return;
  TextureEntry& e = S().entries[static_cast<size_t>(id) - 1];
  if (!e.releaseAfterUpload) return;
  // clear() alone would keep the memory reserved; shrink_to_fit asks for it back.
  e.image.pixels.clear();
  e.image.pixels.shrink_to_fit();  // width and height stay: the texture still has that size
}

const TextureEntry* Textures::Get(TextureId id) {
  if (id <= 0 || static_cast<size_t>(id) > S().entries.size()) return nullptr;
  return &S().entries[static_cast<size_t>(id) - 1];
}

Image* Textures::MutableImage(TextureId id) {
  if (id <= 0 || static_cast<size_t>(id) > S().entries.size()) return nullptr;
  return &S().entries[static_cast<size_t>(id) - 1].image;
}

size_t Textures::Count() { return S().entries.size(); }
uint64_t Textures::Generation() { return S().generation; }
uint64_t Textures::CreatedCount() { return S().created; }
// Ids start from 1 again, while the created and generation counts run on.
void Textures::Reset() { S().entries.clear(); }

}  // namespace engine
