#pragma once
// CPU-side RGBA8 pixels (row 0 at the top, as PNG stores them).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width * height * 4, RGBA

  Image() = default;
  Image(int w, int h, uint32_t rgba = 0);
  bool Empty() const { return width <= 0 || height <= 0; }
  // Pixels may have been released after upload (see Textures); the size stays.
  bool HasPixels() const { return !pixels.empty(); }
  uint32_t At(int x, int y) const;  // 0xRRGGBBAA
  void Set(int x, int y, uint32_t rgba);
  // Copies src into this image with its top-left at (x, y), clipped.
  void Blit(const Image& src, int x, int y);
};

// PNG through zlib; no other image library is needed for screenshots and tests.
bool WritePng(const std::string& path, const Image& image);
bool ReadPng(const std::string& path, Image& out);

}  // namespace engine
