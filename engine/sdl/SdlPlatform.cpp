#include "engine/sdl/SdlPlatform.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Scene.h"

namespace engine {

SdlPlatform::SdlPlatform() = default;
SdlPlatform::~SdlPlatform() { Shutdown(); }

bool SdlPlatform::Init(const PlatformConfig& config, Scene& scene) {
  _config = config;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Log::Error("Window", std::string("cannot start the video system: ") + SDL_GetError());
    return false;
  }
  const int w = std::max(1, config.width), h = std::max(1, config.height);
  _window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!_window) {
    Log::Error("Window", std::string("cannot open a window: ") + SDL_GetError());
    return false;
  }
  uint32_t flags = SDL_RENDERER_ACCELERATED;
  if (config.vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
  _renderer = SDL_CreateRenderer(_window, -1, flags);
  if (!_renderer) {
    Log::Warning("Window", std::string("no accelerated renderer (") + SDL_GetError() + "); using software");
    _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!_renderer) {
    Log::Error("Window", std::string("cannot create a renderer: ") + SDL_GetError());
    return false;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(_renderer, &info);
  _rendererName = info.name ? info.name : "?";
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
  _lastCounter = SDL_GetPerformanceCounter();
  UpdateScreen(scene);
  Log::Info("Window", "renderer " + _rendererName + ", " + std::to_string(_pixelW) + "x" + std::to_string(_pixelH) +
                          " pixels");
  return true;
}

void SdlPlatform::UpdateScreen(Scene& scene) {
  SDL_GetWindowSize(_window, &_windowW, &_windowH);
  if (SDL_GetRendererOutputSize(_renderer, &_pixelW, &_pixelH) != 0) {
    _pixelW = _windowW;
    _pixelH = _windowH;
  }
  _pixelW = std::max(1, _pixelW);
  _pixelH = std::max(1, _pixelH);
  const float scale = _windowW > 0 ? static_cast<float>(_pixelW) / static_cast<float>(_windowW) : 1.0f;
  float dpi = _config.dpi;
  if (dpi <= 0) {
    float ddpi = 0;
    dpi = SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(_window), &ddpi, nullptr, nullptr) == 0 && ddpi > 0
              ? ddpi
              : 96.0f * scale;
  }
  scene.screen().Set(_pixelW, _pixelH, dpi, _config.insetTop * scale, _config.insetBottom * scale,
                     _config.insetLeft * scale, _config.insetRight * scale);
}

Vec2 SdlPlatform::ToScreen(int x, int y) const {
  const float sx = _windowW > 0 ? static_cast<float>(_pixelW) / static_cast<float>(_windowW) : 1.0f;
  const float sy = _windowH > 0 ? static_cast<float>(_pixelH) / static_cast<float>(_windowH) : 1.0f;
  return {static_cast<float>(x) * sx, static_cast<float>(_pixelH) - static_cast<float>(y) * sy};
}

bool SdlPlatform::PumpEvents(Scene& scene) {
  _targetFps = scene.time().targetFrameRate();
  SDL_Event e;
  bool keepGoing = true;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: keepGoing = false; break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESIZED:
            UpdateScreen(scene);
            _redraw = true;
            break;
          case SDL_WINDOWEVENT_MINIMIZED: _minimized = true; break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_EXPOSED:
            _minimized = false;
            _redraw = true;
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            scene.SetFocus(true);
            _redraw = true;
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            scene.SetFocus(false);
            _redraw = true;
            break;
          default: break;
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT) scene.input().PushPointerDown(ToScreen(e.button.x, e.button.y));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT) scene.input().PushPointerUp(ToScreen(e.button.x, e.button.y));
        break;
      case SDL_MOUSEMOTION: scene.input().PushPointerMove(ToScreen(e.motion.x, e.motion.y)); break;
      case SDL_KEYDOWN:
        if (e.key.repeat) break;
        switch (e.key.keysym.sym) {
          case SDLK_ESCAPE: scene.input().PushKeyDown(Key::Escape); break;
          case SDLK_F11: scene.input().PushKeyDown(Key::F11); break;
          case SDLK_SPACE: scene.input().PushKeyDown(Key::Space); break;
          case SDLK_RETURN: scene.input().PushKeyDown(Key::Enter); break;
          default: scene.input().PushKeyDown(Key::Other); break;
        }
        break;
      default: break;
    }
  }
  return keepGoing;
}

double SdlPlatform::FrameDelta() {
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  uint64_t now = SDL_GetPerformanceCounter();
  // Vsync may be absent (software GL under Xvfb) or off; never spin faster than the target.
  const int fps = _minimized ? 10 : (_targetFps > 0 ? _targetFps : 60);
  const double minFrame = 1.0 / fps;
  double elapsed = static_cast<double>(now - _lastCounter) / freq;
  if (elapsed < minFrame) {
    SDL_Delay(static_cast<uint32_t>((minFrame - elapsed) * 1000.0));
    now = SDL_GetPerformanceCounter();
    elapsed = static_cast<double>(now - _lastCounter) / freq;
  }
  _lastCounter = now;
  return elapsed;
}

double SdlPlatform::WaitEvents(double timeoutSeconds) {
  const uint64_t start = SDL_GetPerformanceCounter();
  if (std::isinf(timeoutSeconds)) {
    SDL_WaitEvent(nullptr);  // peeks: the event stays queued for PumpEvents
  } else if (timeoutSeconds > 0) {
    SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min(std::ceil(timeoutSeconds * 1000.0), 86400000.0)));
  }
  return static_cast<double>(SDL_GetPerformanceCounter() - start) / static_cast<double>(SDL_GetPerformanceFrequency());
}

bool SdlPlatform::TakeRedrawRequest() {
  const bool r = _redraw;
  _redraw = false;
  return r;
}

SDL_Texture* SdlPlatform::TextureFor(TextureId id) {
  const TextureEntry* entry = Textures::Get(id);
  if (!entry || entry->image.Empty()) return nullptr;
  Uploaded& up = _textures[id];
  if (up.texture && up.version == entry->version) return up.texture;
  const Image& img = entry->image;
  if (!img.HasPixels()) return up.texture;
  if (up.texture) {
    int w = 0, h = 0;
    SDL_QueryTexture(up.texture, nullptr, nullptr, &w, &h);
    if (w != img.width || h != img.height) {
      SDL_DestroyTexture(up.texture);
      up.texture = nullptr;
    }
  }
  if (!up.texture) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, entry->linearFilter ? "1" : "0");
    up.texture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, img.width, img.height);
    if (!up.texture) return nullptr;
    SDL_SetTextureBlendMode(up.texture, SDL_BLENDMODE_BLEND);
  }
  SDL_UpdateTexture(up.texture, nullptr, img.pixels.data(), img.width * 4);
  up.version = entry->version;
  Textures::Uploaded(id);
  return up.texture;
}

void SdlPlatform::Draw(const DrawList& list, const Camera& camera) {
  const Color bg = camera.backgroundColor;
  SDL_SetRenderDrawColor(_renderer, static_cast<uint8_t>(Clamp01(bg.r) * 255), static_cast<uint8_t>(Clamp01(bg.g) * 255),
                         static_cast<uint8_t>(Clamp01(bg.b) * 255), 255);
  SDL_RenderClear(_renderer);
  ConvertVertices(list, camera);
  DrawItems(list, 0, list.items.size());
}

void SdlPlatform::ConvertVertices(const DrawList& list, const Camera& camera) {
  _verts.resize(list.vertices.size());  // reused: no allocation per frame once warm
  const float h = static_cast<float>(_pixelH);
  // Camera maths inline: this loop sees every vertex of the frame.
  const Rect px = camera.PixelRect();
  const float halfW = camera.HalfWidth(), halfH = camera.orthographicSize;
  const float kx = halfW > 0 ? px.width / (2 * halfW) : 1, ky = halfH > 0 ? px.height / (2 * halfH) : 1;
  const float ox = px.x + px.width / 2 - camera.position.x * kx, oy = px.y + px.height / 2 - camera.position.y * ky;
  for (size_t k = 0; k < list.vertices.size(); ++k) {
    const Vertex& v = list.vertices[k];
    SDL_Vertex& sv = _verts[k];
    sv.position.x = v.position.x * kx + ox;
    sv.position.y = h - (v.position.y * ky + oy);
    sv.color.r = static_cast<uint8_t>(Clamp01(v.color.r) * 255.0f + 0.5f);
    sv.color.g = static_cast<uint8_t>(Clamp01(v.color.g) * 255.0f + 0.5f);
    sv.color.b = static_cast<uint8_t>(Clamp01(v.color.b) * 255.0f + 0.5f);
    sv.color.a = static_cast<uint8_t>(Clamp01(v.color.a) * 255.0f + 0.5f);
    sv.tex_coord.x = v.uv.x;
    sv.tex_coord.y = v.uv.y;
  }
}

// Indexed, so a quad stays four shared corners: SDL's software renderer then recognises it as a
// rectangle and copies it as one blit instead of rasterising two triangles.
void SdlPlatform::DrawItems(const DrawList& list, size_t first, size_t last, const uint8_t* skip) {
  size_t i = first;
  while (i < last) {
    if (skip && skip[i]) {
      ++i;
      continue;
    }
    const TextureId tex = list.items[i].texture;
    _indices.clear();
    size_t j = i;
    for (; j < last && list.items[j].texture == tex; ++j) {
      if (skip && skip[j]) continue;
      const DrawItem& item = list.items[j];
      for (uint32_t k = 0; k < item.indexCount; ++k) _indices.push_back(static_cast<int>(list.indices[item.firstIndex + k]));
    }
    if (!_indices.empty()) {
      SDL_Texture* t = tex ? TextureFor(tex) : nullptr;
      if (!tex || t) {
        SDL_RenderGeometry(_renderer, t, _verts.data(), static_cast<int>(_verts.size()), _indices.data(),
                           static_cast<int>(_indices.size()));
      }
    }
    i = j;
  }
}

void SdlPlatform::Present(const DrawList& sorted, const Camera& camera) {
  Draw(sorted, camera);
  SDL_RenderPresent(_renderer);
  _last = sorted;
  _lastCamera = camera;
}

void SdlPlatform::Flip() { SDL_RenderPresent(_renderer); }

bool SdlPlatform::Screenshot(const std::string& path) {
  if (!_renderer) return false;
  Draw(_last, _lastCamera);  // the back buffer is undefined after a present: draw the frame again
  Image img(_pixelW, _pixelH);
  if (SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, img.pixels.data(), _pixelW * 4) != 0) {
    Log::Error("Window", std::string("cannot read the frame back: ") + SDL_GetError());
    return false;
  }
  for (size_t k = 3; k < img.pixels.size(); k += 4) img.pixels[k] = 255;
  if (!WritePng(path, img)) {
    Log::Error("Window", "cannot write screenshot " + path);
    return false;
  }
  return true;
}

void SdlPlatform::ToggleFullscreen() {
  _fullscreen = !_fullscreen;
  SDL_SetWindowFullscreen(_window, _fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void SdlPlatform::Shutdown() {
  for (auto& [id, up] : _textures) {
    if (up.texture) SDL_DestroyTexture(up.texture);
  }
  _textures.clear();
  if (_renderer) SDL_DestroyRenderer(_renderer);
  if (_window) SDL_DestroyWindow(_window);
  _renderer = nullptr;
  _window = nullptr;
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

}  // namespace engine
