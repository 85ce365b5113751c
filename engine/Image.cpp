/*
 * Holds the pixel storage of Image and a small PNG codec built on zlib. Pixels are packed as
 * 0xRRGGBBAA at the interface and stored as four bytes in R, G, B, A order. WritePng puts
 * unfiltered rows into one zlib stream and wraps it in chunks. ReadPng walks the chunks, inflates
 * the joined data and undoes the row filters before storing pixels through Set. Failures come back
 * as false, not as exceptions of this code's own.
 */
#include "engine/Image.h"

#include <zlib.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace engine {

// Negative sizes become 0, so the product below cannot wrap to a huge allocation. The colour
// 0x11223344 is stored as the bytes 11 22 33 44.
Image::Image(int w, int h, uint32_t rgba) : width(w < 0 ? 0 : w), height(h < 0 ? 0 : h) {
  pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  for (size_t i = 0; i < pixels.size(); i += 4) {
    pixels[i] = static_cast<uint8_t>(rgba >> 24);
    pixels[i + 1] = static_cast<uint8_t>(rgba >> 16);
    pixels[i + 2] = static_cast<uint8_t>(rgba >> 8);
    pixels[i + 3] = static_cast<uint8_t>(rgba);
  }
}

uint32_t Image::At(int x, int y) const {
  // The bounds test alone is not enough: an image whose pixels were released keeps its size, so an
  // empty buffer also reads as transparent black.
  if (x < 0 || y < 0 || x >= width || y >= height || pixels.empty()) return 0;
  const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
  return (uint32_t{pixels[i]} << 24) | (uint32_t{pixels[i + 1]} << 16) | (uint32_t{pixels[i + 2]} << 8) |
         uint32_t{pixels[i + 3]};
}

void Image::Set(int x, int y, uint32_t rgba) {
  if (x < 0 || y < 0 || x >= width || y >= height || pixels.empty()) return;
  const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
  pixels[i] = static_cast<uint8_t>(rgba >> 24);
  pixels[i + 1] = static_cast<uint8_t>(rgba >> 16);
  pixels[i + 2] = static_cast<uint8_t>(rgba >> 8);
  pixels[i + 3] = static_cast<uint8_t>(rgba);
}

// Replaces all four channels, alpha included, without blending: a transparent source pixel erases
// what was there. Clipping is done per pixel, so x and y may be negative.
void Image::Blit(const Image& src, int x, int y) {
  if (pixels.empty() || src.pixels.empty()) return;
  for (int sy = 0; sy < src.height; ++sy) {
    const int dy = y + sy;
    if (dy < 0 || dy >= height) continue;
    for (int sx = 0; sx < src.width; ++sx) {
      const int dx = x + sx;
      if (dx < 0 || dx >= width) continue;
      std::memcpy(&pixels[(static_cast<size_t>(dy) * static_cast<size_t>(width) + static_cast<size_t>(dx)) * 4],
                  &src.pixels[(static_cast<size_t>(sy) * static_cast<size_t>(src.width) + static_cast<size_t>(sx)) * 4],
                  4);
    }
  }
}

namespace {

// PNG stores its integers with the high byte first, whatever the machine's byte order.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 24));
  out.push_back(static_cast<uint8_t>(v >> 16));
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

void Chunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
  PutU32(out, static_cast<uint32_t>(data.size()));
  // Taken after the length is written, because the checksum covers the type and the data but not
  // the length. With no data, as for IEND, it covers just the four type bytes.
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32(0L, &out[start], static_cast<uInt>(out.size() - start));
  PutU32(out, static_cast<uint32_t>(crc));
}

uint32_t GetU32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// Predicts a byte from its left (a), upper (b) and upper-left (c) neighbours by picking the one
// closest to a + b - c. For 10, 20, 12 the target is 18, so b wins. Ties go to a, then b; decoding
// depends on that order.
int Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

}  // namespace

bool WritePng(const std::string& path, const Image& image) {
  if (image.Empty()) return false;
  const size_t stride = static_cast<size_t>(image.width) * 4;
  std::vector<uint8_t> raw;
  raw.reserve((stride + 1) * static_cast<size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    raw.push_back(0);  // filter: none
    const uint8_t* row = &image.pixels[static_cast<size_t>(y) * stride];
    raw.insert(raw.end(), row, row + stride);
  }
  // The compressed size is unknown beforehand, so the buffer starts at zlib's worst case;
  // compress2 then lowers packedSize to the real length and the buffer is cut to it.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK) return false;
  packed.resize(packedSize);

  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  PutU32(header, static_cast<uint32_t>(image.width));
  PutU32(header, static_cast<uint32_t>(image.height));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, no interlace
  Chunk(out, "IHDR", header);
  Chunk(out, "IDAT", packed);
  Chunk(out, "IEND", {});
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  // The close comes first in the test so the file is closed even after a short write, and buffered
  // data that fails to reach the disk still counts as failure.
  return std::fclose(f) == 0 && ok;
}

bool ReadPng(const std::string& path, Image& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  static const uint8_t kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (file.size() < 8 || std::memcmp(file.data(), kSig, 8) != 0) return false;
  size_t pos = 8;
  int w = 0, h = 0, colorType = 0;
  std::vector<uint8_t> idat;
  // Twelve bytes are the fixed cost of a chunk: length, type and checksum. A 13-byte IHDR thus
  // advances pos by 25.
  while (pos + 12 <= file.size()) {
    const uint32_t len = GetU32(&file[pos]);
    if (pos + 12 + len > file.size()) return false;
    const char* type = reinterpret_cast<const char*>(&file[pos + 4]);
    const uint8_t* data = &file[pos + 8];
    if (std::memcmp(type, "IHDR", 4) == 0 && len >= 13) {
      w = static_cast<int>(GetU32(data));
      h = static_cast<int>(GetU32(data + 4));
      if (data[8] != 8 || data[12] != 0) return false;
      colorType = data[9];
      if (colorType != 6 && colorType != 2) return false;
    } else if (std::memcmp(type, "IDAT", 4) == 0) {
      // One zlib stream may be split over several IDAT chunks at any byte, so the parts are joined
      // before inflating.
      idat.insert(idat.end(), data, data + len);
    }
    pos += 12 + len;
  }
  // Also rejects a file without a usable IHDR, since w and h are then still 0, and sizes that
  // turned negative in the cast. The upper limit bounds the allocations below.
  if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return false;
  const size_t channels = colorType == 6 ? 4 : 3;
  const size_t stride = static_cast<size_t>(w) * channels;
  // Each row carries one filter byte ahead of its pixels: three RGB pixels take 10 bytes.
  std::vector<uint8_t> raw((stride + 1) * static_cast<size_t>(h));
  uLongf rawSize = static_cast<uLongf>(raw.size());
  if (uncompress(raw.data(), &rawSize, idat.data(), static_cast<uLong>(idat.size())) != Z_OK ||
      rawSize != raw.size())
    return false;
  // The row above the first one counts as zeros. Every rejection lies above this point, so a false
  // return leaves out unchanged.
  std::vector<uint8_t> prev(stride, 0), cur(stride);
  out = Image(w, h);
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = &raw[static_cast<size_t>(y) * (stride + 1)];
    const uint8_t filter = row[0];
    for (size_t i = 0; i < stride; ++i) {
      // Neighbours are the same channel one pixel away, and come from already decoded bytes, so
      // rows and bytes must be handled in order.
      const int a = i >= channels ? cur[i - channels] : 0;
      const int b = prev[i];
      const int c = i >= channels ? prev[i - channels] : 0;
      int v = row[1 + i];
      switch (filter) {
        case 1: v += a; break;
        case 2: v += b; break;
        // The sum is taken in int, so 200 and 100 average to 150 instead of wrapping first.
        case 3: v += (a + b) / 2; break;
        case 4: v += Paeth(a, b, c); break;
        default: break;
      }
      // Filters work modulo 256: 200 plus 100 is stored as 44.
      cur[i] = static_cast<uint8_t>(v);
    }
    for (int x = 0; x < w; ++x) {
      const uint8_t* px = &cur[static_cast<size_t>(x) * channels];
      out.Set(x, y, (uint32_t{px[0]} << 24) | (uint32_t{px[1]} << 16) | (uint32_t{px[2]} << 8) |
                        (channels == 4 ? uint32_t{px[3]} : 0xFFu));
    }
    // The finished row becomes the upper neighbour of the next; the old buffer is reused and fully
    // overwritten.
    prev.swap(cur);
  }
  return true;
}

}  // namespace engine
