#include "engine/sdl/SdlPlatform.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/Clipboard.h"
#include "engine/Image.h"
#include "engine/TextInput.h"
#include "engine/Log.h"
#include "engine/Rumble.h"
#include "engine/Scene.h"
#include "engine/sdl/SdlRumbleDevice.h"
#include "engine/sdl/HardwareGlProbe.h"

namespace engine {

namespace {

// -1 (SDL's own pick) when no driver has that name.
int DriverIndex(const char* name) {
  const int n = SDL_GetNumRenderDrivers();
  for (int i = 0; i < n; ++i) {
    SDL_RendererInfo info{};
    if (SDL_GetRenderDriverInfo(i, &info) == 0 && info.name && std::strcmp(info.name, name) == 0) return i;
  }
  return -1;
}

}  // namespace

SdlPlatform::SdlPlatform() = default;
SdlPlatform::~SdlPlatform() { Shutdown(); }

void SdlPlatform::NameWindowClass(const std::string& appId) {
  // SDL reads the window class from these variables when it creates the window; one the user set
  // wins (and then nothing is written: a second call changes nothing).
  if (appId.empty()) return;
  setenv("SDL_VIDEO_X11_WMCLASS", appId.c_str(), 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", appId.c_str(), 0);
}

std::string SdlPlatform::MissingDisplay() {
  const auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
  };
  if (set("SDL_VIDEODRIVER") || set("DISPLAY") || set("WAYLAND_DISPLAY")) return {};
  return "cannot open display: neither DISPLAY nor WAYLAND_DISPLAY is set (--headless runs without one)";
}

bool SdlPlatform::Open(const PlatformConfig& requested, Scene& scene) {
  PlatformConfig config = requested;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  NameWindowClass(config.appId);
  // With no display SDL would carry on with its offscreen driver: a game nobody sees, running
  // for ever and holding the save. Only a driver the user asked for by name may be one of those.
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  const bool driverAsked = asked && *asked;
  const auto unset = [](const char* name) {
    const char* v = std::getenv(name);
    return !v || !*v;
  };
  if (std::string missing = MissingDisplay(); !missing.empty()) {
    _error = std::move(missing);
    return false;
  }
  // Only the kind of display the session names is tried: probing the other one prints its
  // library's complaints to the terminal.
  if (!driverAsked && unset("WAYLAND_DISPLAY")) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
  if (!driverAsked && unset("DISPLAY")) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "wayland", SDL_HINT_OVERRIDE);
  const auto displayError = [&] {
    const char* display = std::getenv(unset("DISPLAY") ? "WAYLAND_DISPLAY" : "DISPLAY");
    return std::string("cannot open display ") + (display ? display : "") + " (--headless runs without one)";
  };
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    _error = driverAsked ? std::string("cannot start the video system: ") + SDL_GetError() : displayError();
    return false;
  }
  _controllers.Start();
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driverAsked && driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
    _error = displayError();
    SDL_Quit();
    return false;
  }
  // A window beyond the display is only cost: its pixels would never be seen, and the renderer's
  // buffers for 16384 x 16384 points hold gigabytes.
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) config = requested.FittedWithin(usable.w, usable.h);
  if (config.width != requested.width || config.height != requested.height) {
    Log::Info("Window", "a " + std::to_string(requested.width) + "x" + std::to_string(requested.height) +
                               " window is larger than the display (" + std::to_string(usable.w) + "x" +
                               std::to_string(usable.h) + "); using " + std::to_string(config.width) + "x" +
                               std::to_string(config.height));
  }
  _config = config;
  const RendererChoice::Decision choice = RendererChoice::Decide(
      config.renderer, config.renderer == RendererKind::Auto ? HardwareGlProbe::Probe() : RendererChoice::Facts{});
  const bool gl = choice.kind == RendererKind::OpenGL;
  // The software renderer draws straight into the window's own memory; SDL's default would put a
  // GL texture between them, which is what the choice avoids.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, gl ? "1" : "0");
  const int w = std::max(1, config.width), h = std::max(1, config.height);
  // Created with the flags its renderer needs: otherwise SDL makes a window, finds it cannot
  // carry GL, and makes it again.
  const uint32_t windowFlags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                               (gl ? static_cast<uint32_t>(SDL_WINDOW_OPENGL) : 0u);
  _window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, windowFlags);
  if (!_window) {
    _error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  SetIcon(config.iconFile);
  std::string why = choice.reason;
  if (gl) {
    uint32_t flags = SDL_RENDERER_ACCELERATED;
    if (config.vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
    _renderer = SDL_CreateRenderer(_window, DriverIndex("opengl"), flags);
    if (!_renderer) {
      Log::Warning("Window", std::string("no GL renderer (") + SDL_GetError() + "); using software");
      why = "GL failed";
    }
  }
  if (!_renderer) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    _renderer = SDL_CreateRenderer(_window, DriverIndex("software"), SDL_RENDERER_SOFTWARE);
  }
  if (!_renderer) {
    _error = std::string("cannot create a renderer: ") + SDL_GetError();
    return false;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(_renderer, &info);
  _rendererName = info.name ? info.name : "?";
  _software = _rendererName == "software";
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
  _lastCounter = SDL_GetPerformanceCounter();
  UpdateScreen(scene);
  Log::Info("Window", "renderer " + _rendererName + " (" + why + "), " + std::to_string(_pixelW) + "x" +
                          std::to_string(_pixelH) + " pixels");
  // SDL starts with text input on; an input method would then pop up over play. Fields ask for it.
  SDL_StopTextInput();
  return true;
}

PlatformServices SdlPlatform::Services() {
  // The sound device is opened by the program on a worker thread while the window comes up
  // (SdlAudioBackend), and installed when it is ready; URLs go to the desktop's own opener.
  return {nullptr, SystemClipboard(),
          [this](const std::vector<LookLayer>& layers, int width, int height, Image& out) {
            return ComposeLook(layers, width, height, out);
          },
          std::make_unique<SdlRumbleDevice>(), InputMethod(), nullptr};
}

void SdlPlatform::SetIcon(const std::string& file) {
  if (file.empty()) return;
  Image icon;
  if (!ReadPng(file, icon) || icon.Empty()) {
    Log::Debug("Window", "no window icon: cannot read " + file);
    return;
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon.pixels.data(), icon.width, icon.height, 32,
                                                            icon.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return;
  SDL_SetWindowIcon(_window, surface);  // SDL keeps its own copy
  SDL_FreeSurface(surface);
}

TextInput::Backend SdlPlatform::InputMethod() {
  return [this](bool active, const Rect& area, KeyboardType) {
    if (!active) {
      SDL_StopTextInput();
      return;
    }
    // The field's rectangle in window points, top-left origin, for the candidate window.
    const float sx = _pixelW > 0 ? static_cast<float>(_windowW) / static_cast<float>(_pixelW) : 1.0f;
    const float sy = _pixelH > 0 ? static_cast<float>(_windowH) / static_cast<float>(_pixelH) : 1.0f;
    SDL_Rect r{static_cast<int>(area.x * sx), static_cast<int>((static_cast<float>(_pixelH) - area.YMax()) * sy),
               std::max(1, static_cast<int>(area.width * sx)), std::max(1, static_cast<int>(area.height * sy))};
    SDL_SetTextInputRect(&r);
    SDL_StartTextInput();
  };
}

Clipboard::Backend SdlPlatform::SystemClipboard() {
  return {[](const std::string& text) { SDL_SetClipboardText(text.c_str()); },
          [] {
            std::string out;
            if (char* t = SDL_GetClipboardText()) {
              out = t;
              SDL_free(t);
            }
            return out;
          }};
}

void SdlPlatform::UpdateScreen(Scene& scene) {
  SDL_GetWindowSize(_window, &_windowW, &_windowH);
  if (SDL_GetRendererOutputSize(_renderer, &_pixelW, &_pixelH) != 0) {
    _pixelW = _windowW;
    _pixelH = _windowH;
  }
  const int drawnW = _pixelW, drawnH = _pixelH;
  _pixelW = std::max(1, _pixelW);
  _pixelH = std::max(1, _pixelH);
  const float scale = _windowW > 0 ? static_cast<float>(_pixelW) / static_cast<float>(_windowW) : 1.0f;
  // A configured density is per window point; the screen counts drawn pixels.
  float dpi = _config.dpi * scale;
  if (dpi <= 0) {
    float ddpi = 0;
    dpi = SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(_window), &ddpi, nullptr, nullptr) == 0 && ddpi > 0
              ? ddpi
              : 96.0f * scale;
  }
  // The drawn size as it is (0 x 0 marks a surface with no area); the screen keeps 1 x 1 then.
  scene.screen().Set(drawnW, drawnH, dpi, _config.insetTop * scale, _config.insetBottom * scale,
                     _config.insetLeft * scale, _config.insetRight * scale);
  if (_minimized) scene.screen().hasArea = false;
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
          // A minimised window has lost the user even when the window manager keeps its focus.
          case SDL_WINDOWEVENT_MINIMIZED:
            _minimized = true;
            scene.screen().hasArea = false;  // nothing is laid out for a window no one sees
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_EXPOSED:
            _minimized = false;
            UpdateScreen(scene);  // has an area again
            _redraw = true;
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            _keyboardFocus = true;
            _redraw = true;
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            _keyboardFocus = false;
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
      case SDL_TEXTINPUT: scene.input().PushText(e.text.text); break;
      case SDL_TEXTEDITING: scene.input().PushComposition(e.edit.text, e.edit.start); break;
      case SDL_KEYDOWN:
        // Held Backspace repeats, as in any text field; other keys act once per press.
        if (e.key.keysym.sym == SDLK_BACKSPACE) {
          scene.input().PushKeyDown(Key::Backspace);
          break;
        }
        if (e.key.repeat) break;
        if ((e.key.keysym.mod & KMOD_CTRL) && e.key.keysym.sym == SDLK_v) {
          scene.input().PushKeyDown(Key::Paste);
          break;
        }
        if ((e.key.keysym.mod & KMOD_CTRL) && e.key.keysym.sym == SDLK_c) {
          scene.input().PushKeyDown(Key::Copy);
          break;
        }
        switch (e.key.keysym.sym) {
          case SDLK_ESCAPE: scene.input().PushKeyDown(Key::Escape); break;
          case SDLK_F11: scene.input().PushKeyDown(Key::F11); break;
          case SDLK_SPACE: scene.input().PushKeyDown(Key::Space); break;
          case SDLK_RETURN: scene.input().PushKeyDown(Key::Enter); break;
          case SDLK_LEFT: scene.input().PushKeyDown(Key::Left); break;
          case SDLK_RIGHT: scene.input().PushKeyDown(Key::Right); break;
          case SDLK_UP: scene.input().PushKeyDown(Key::Up); break;
          case SDLK_DOWN: scene.input().PushKeyDown(Key::Down); break;
          default: {
            const SDL_Keycode sym = e.key.keysym.sym;
            const bool letter = sym >= SDLK_a && sym <= SDLK_z;
            scene.input().PushKeyDown(letter ? static_cast<Key>(static_cast<int>(Key::A) + (sym - SDLK_a)) : Key::Other);
            break;
          }
        }
        break;
      default: _controllers.Handle(e, scene.input()); break;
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

void SdlPlatform::Wake() {
  // SDL_PushEvent may be called from any thread; the event itself is skipped by PumpEvents.
  SDL_Event e{};
  e.type = SDL_USEREVENT;
  SDL_PushEvent(&e);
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
  // Untinted on the software renderer: in the window's channel order, SDL blends it with its
  // quickest loop instead of converting every pixel.
  const bool native = _software && entry->drawnUntinted;
  const uint32_t format = native ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGBA32;
  if (!up.texture) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, entry->linearFilter ? "1" : "0");
    up.texture = SDL_CreateTexture(_renderer, format, SDL_TEXTUREACCESS_STATIC, img.width, img.height);
    if (!up.texture) return nullptr;
    SDL_SetTextureBlendMode(up.texture, SDL_BLENDMODE_BLEND);
  }
  if (native) {
    _convert.resize(img.pixels.size());
    SDL_ConvertPixels(img.width, img.height, SDL_PIXELFORMAT_RGBA32, img.pixels.data(), img.width * 4, format,
                      _convert.data(), img.width * 4);
    SDL_UpdateTexture(up.texture, nullptr, _convert.data(), img.width * 4);
    _convert.clear();
    _convert.shrink_to_fit();
  } else {
    SDL_UpdateTexture(up.texture, nullptr, img.pixels.data(), img.width * 4);
  }
  up.version = entry->version;
  Textures::Uploaded(id);
  return up.texture;
}

void SdlPlatform::Clear(const Camera& camera) {
  const Color bg = camera.backgroundColor;
  SDL_SetRenderDrawColor(_renderer, static_cast<uint8_t>(Clamp01(bg.r) * 255), static_cast<uint8_t>(Clamp01(bg.g) * 255),
                         static_cast<uint8_t>(Clamp01(bg.b) * 255), 255);
  SDL_RenderClear(_renderer);
}

void SdlPlatform::Draw(const DrawList& list, const Camera& camera) {
  ConvertVertices(list, camera);
  // The software renderer plans even without the layer: what has settled is drawn the same way
  // in both modes (a stretched quad as triangles), so the two pictures match pixel for pixel,
  // and only what changes this frame goes as stretched copies.
  const bool plan = _config.layerCache || _software;
  if (_config.layerCache) EnsureLayer();
  if (plan) _cache.Plan(list, camera, _pixelW, _pixelH);
  const uint8_t* settled = plan ? _cache.InLayer().data() : nullptr;
  if (!_config.layerCache || !_layer || !_cache.UseLayer()) {
    Clear(camera);
    DrawItems(list, 0, list.items.size(), nullptr, settled);
    return;
  }
  const std::vector<uint8_t>& inLayer = _cache.InLayer();
  const std::vector<PixelBox>& boxes = _cache.Boxes();
  if (!_cache.Repaint().empty()) {
    SDL_SetRenderTarget(_renderer, _layer);
    const Color bg = camera.backgroundColor;
    SDL_SetRenderDrawColor(_renderer, static_cast<uint8_t>(Clamp01(bg.r) * 255), static_cast<uint8_t>(Clamp01(bg.g) * 255),
                           static_cast<uint8_t>(Clamp01(bg.b) * 255), 255);
    for (const PixelBox& r : _cache.Repaint()) {
      const SDL_Rect rect{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
      SDL_RenderSetClipRect(_renderer, &rect);
      SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
      SDL_RenderFillRect(_renderer, &rect);
      SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
      _skip.assign(list.items.size(), 1);
      for (size_t i = 0; i < list.items.size(); ++i) _skip[i] = !(inLayer[i] && boxes[i].Overlaps(r));
      DrawItems(list, 0, list.items.size(), _skip.data(), settled);
    }
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_SetRenderTarget(_renderer, nullptr);
  }
  SDL_RenderCopy(_renderer, _layer, nullptr, nullptr);
  DrawItems(list, 0, list.items.size(), inLayer.data(), settled);
}

void SdlPlatform::EnsureLayer() {
  int w = 0, h = 0;
  if (_layer) SDL_QueryTexture(_layer, nullptr, nullptr, &w, &h);
  if (_layer && w == _pixelW && h == _pixelH) return;
  if (_layer) SDL_DestroyTexture(_layer);
  // The window's own format: compositing the layer is then a plain copy.
  uint32_t format = SDL_GetWindowPixelFormat(_window);
  if (format == SDL_PIXELFORMAT_UNKNOWN) format = SDL_PIXELFORMAT_RGB888;
  _layer = SDL_CreateTexture(_renderer, format, SDL_TEXTUREACCESS_TARGET, _pixelW, _pixelH);
  if (_layer) {
    SDL_SetTextureBlendMode(_layer, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(_layer, SDL_ScaleModeNearest);
  } else {
    Log::Warning("Window", std::string("no layer texture (") + SDL_GetError() + "); drawing every frame in full");
    _config.layerCache = false;
  }
  _cache.Invalidate();
}

void SdlPlatform::ConvertVertices(const DrawList& list, const Camera& camera) {
  _verts.resize(list.vertices.size());  // reused: no allocation per frame once warm
  const PixelView view = PixelView::Of(camera, _pixelH);
  for (size_t k = 0; k < list.vertices.size(); ++k) {
    const Vertex& v = list.vertices[k];
    SDL_Vertex& sv = _verts[k];
    const Vec2 p = view.Apply(v.position);
    sv.position.x = p.x;
    sv.position.y = p.y;
    sv.color.r = static_cast<uint8_t>(Clamp01(v.color.r) * 255.0f + 0.5f);
    sv.color.g = static_cast<uint8_t>(Clamp01(v.color.g) * 255.0f + 0.5f);
    sv.color.b = static_cast<uint8_t>(Clamp01(v.color.b) * 255.0f + 0.5f);
    sv.color.a = static_cast<uint8_t>(Clamp01(v.color.a) * 255.0f + 0.5f);
    sv.tex_coord.x = v.uv.x;
    sv.tex_coord.y = v.uv.y;
  }
}

bool SdlPlatform::CopyQuad(SDL_Texture* texture, const int* idx, bool stretch) {
  // Two triangles (a, b, c) and (a, c, d) of an upright rectangle in one colour.
  if (idx[3] != idx[0] || idx[4] != idx[2]) return false;
  const SDL_Vertex &a = _verts[static_cast<size_t>(idx[0])], &b = _verts[static_cast<size_t>(idx[1])];
  const SDL_Vertex &c = _verts[static_cast<size_t>(idx[2])], &d = _verts[static_cast<size_t>(idx[5])];
  const bool upright = a.position.y == b.position.y && b.position.x == c.position.x && c.position.y == d.position.y &&
                       d.position.x == a.position.x;
  auto same = [](const SDL_Color& x, const SDL_Color& y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; };
  if (!upright || !same(a.color, b.color) || !same(a.color, c.color) || !same(a.color, d.color)) return false;
  const float x0 = std::min(a.position.x, c.position.x), x1 = std::max(a.position.x, c.position.x);
  const float y0 = std::min(a.position.y, c.position.y), y1 = std::max(a.position.y, c.position.y);
  // Nothing to draw (a tile still at scale 0, waiting for its turn to pop in).
  if (std::lround(x1) <= std::lround(x0) || std::lround(y1) <= std::lround(y0)) return true;
  // Texture corners must follow the rectangle's (no mirroring), as a copy cannot flip by itself.
  const float u0 = a.position.x < c.position.x ? a.tex_coord.x : c.tex_coord.x;
  const float u1 = a.position.x < c.position.x ? c.tex_coord.x : a.tex_coord.x;
  const float v0 = a.position.y < c.position.y ? a.tex_coord.y : c.tex_coord.y;
  const float v1 = a.position.y < c.position.y ? c.tex_coord.y : a.tex_coord.y;
  if (u1 < u0 || v1 < v0) return false;
  // Corners rounded to whole pixels, each on its own: neighbouring quads (a sliced panel) then
  // share their edges exactly, with neither a gap nor a seam drawn twice.
  const int ix0 = static_cast<int>(std::lround(x0)), iy0 = static_cast<int>(std::lround(y0));
  SDL_Rect dst{ix0, iy0, static_cast<int>(std::lround(x1)) - ix0, static_cast<int>(std::lround(y1)) - iy0};
  if (dst.w <= 0 || dst.h <= 0) return true;
  if (!texture) {
    SDL_SetRenderDrawColor(_renderer, a.color.r, a.color.g, a.color.b, a.color.a);
    SDL_RenderFillRect(_renderer, &dst);
    return true;
  }
  int tw = 0, th = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
  const SDL_Rect src{static_cast<int>(std::lround(u0 * static_cast<float>(tw))), static_cast<int>(std::lround(v0 * static_cast<float>(th))),
                     static_cast<int>(std::lround((u1 - u0) * static_cast<float>(tw))),
                     static_cast<int>(std::lround((v1 - v0) * static_cast<float>(th)))};
  // Only one to one: a stretched copy cut by a clip rectangle samples its texture at another phase
  // than the whole copy, which would leave seams where part of the layer is painted again. A quad
  // within a few percent of its texels' size (a tile a pixel or two off the size its art was baked
  // for) is copied at the texels' size; anything stretched further goes as triangles, which sample
  // each pixel alike however they are clipped.
  // What changed this frame is never drawn into the layer, so never cut by a repaint rectangle:
  // its stretched copy is whole every time, and a board popping in is rectangle copies, not
  // thousands of textured triangles.
  auto near = [](int texels, int pixels) { return std::abs(texels - pixels) * 40 <= std::max(40, texels); };
  if (near(src.w, dst.w) && near(src.h, dst.h)) {
    dst.w = src.w;
    dst.h = src.h;
  } else if (!stretch) {
    return false;
  } else {
    // SDL's software renderer scales a copy that crosses the target's edge into a temporary
    // surface of the whole destination first: a quad zoomed far past the window (a capsule
    // flying in, a veil many screens wide) would cost gigabytes each frame. Triangles are clipped to the target instead.
    int vw = 0, vh = 0;
    SDL_GetRendererOutputSize(_renderer, &vw, &vh);
    if (SDL_Texture* target = SDL_GetRenderTarget(_renderer)) SDL_QueryTexture(target, nullptr, nullptr, &vw, &vh);
    if (dst.x < 0 || dst.y < 0 || dst.x + dst.w > vw || dst.y + dst.h > vh) return false;
  }
  SDL_SetTextureColorMod(texture, a.color.r, a.color.g, a.color.b);
  SDL_SetTextureAlphaMod(texture, a.color.a);
  SDL_RenderCopy(_renderer, texture, &src, &dst);
  return true;
}

// Indexed, so a quad stays four shared corners. On the software renderer an upright quad in one
// colour is a rectangle copy, which SDL blits several times faster than it fills two triangles.
void SdlPlatform::DrawItems(const DrawList& list, size_t first, size_t last, const uint8_t* skip,
                            const uint8_t* settled) {
  size_t i = first;
  while (i < last) {
    if (skip && skip[i]) {
      ++i;
      continue;
    }
    const TextureId tex = list.items[i].texture;
    SDL_Texture* t = tex ? TextureFor(tex) : nullptr;
    _indices.clear();
    size_t j = i;
    for (; j < last && list.items[j].texture == tex; ++j) {
      if (skip && skip[j]) continue;
      const DrawItem& item = list.items[j];
      const uint32_t* idx = &list.indices[item.firstIndex];
      if (_software && item.indexCount % 6 == 0 && (!tex || t)) {
        // Order matters: triangles queued so far go first.
        for (uint32_t q = 0; q < item.indexCount; q += 6) {
          int quad[6];
          for (int k = 0; k < 6; ++k) quad[k] = static_cast<int>(idx[q + static_cast<uint32_t>(k)]);
          FlushTriangles(t);
          if (!CopyQuad(t, quad, settled && !settled[j])) _indices.insert(_indices.end(), quad, quad + 6);
        }
        continue;
      }
      for (uint32_t k = 0; k < item.indexCount; ++k) _indices.push_back(static_cast<int>(idx[k]));
    }
    if (!tex || t) FlushTriangles(t);
    _indices.clear();
    i = j;
  }
}

void SdlPlatform::FlushTriangles(SDL_Texture* texture) {
  if (_indices.empty()) return;
  if (texture) {
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
  }
  SDL_RenderGeometry(_renderer, texture, _verts.data(), static_cast<int>(_verts.size()), _indices.data(),
                     static_cast<int>(_indices.size()));
  _indices.clear();
}

void SdlPlatform::Present(const DrawList& sorted, const Camera& camera) {
  Draw(sorted, camera);
  SDL_RenderPresent(_renderer);
  _last = sorted;
  _lastCamera = camera;
}

void SdlPlatform::Flip() { SDL_RenderPresent(_renderer); }

bool SdlPlatform::ComposeLook(const std::vector<LookLayer>& layers, int w, int h, Image& out) {
  if (!_renderer || w <= 0 || h <= 0) return false;
  int tw = 0, th = 0;
  if (_lookTarget) SDL_QueryTexture(_lookTarget, nullptr, nullptr, &tw, &th);
  if (!_lookTarget || tw < w || th < h) {
    if (_lookTarget) SDL_DestroyTexture(_lookTarget);
    _lookTarget = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, std::max(w, tw),
                                    std::max(h, th));
    if (!_lookTarget) return false;
  }
  // The textures first: an upload while the target is bound would still be an upload, but keeping
  // the target's use to drawing alone is what every renderer surely does right.
  std::vector<SDL_Texture*> sources(layers.size(), nullptr);
  for (size_t i = 0; i < layers.size(); ++i) {
    if (!layers[i].sprite.Valid()) continue;
    sources[i] = TextureFor(layers[i].sprite.texture);
    if (!sources[i]) return false;
  }
  SDL_Texture* previous = SDL_GetRenderTarget(_renderer);
  if (SDL_SetRenderTarget(_renderer, _lookTarget) != 0) return false;
  // Blending onto transparent pixels leaves the colours premultiplied and the alpha exact.
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 0);
  SDL_RenderClear(_renderer);
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
  auto byte = [](float v) { return static_cast<uint8_t>(Clamp01(v) * 255.0f + 0.5f); };
  for (size_t i = 0; i < layers.size(); ++i) {
    if (!sources[i]) continue;
    const LookLayer& l = layers[i];
    const Rect& r = l.sprite.region;
    const SDL_Rect src{static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(r.y)),
                       static_cast<int>(std::lround(r.width)), static_cast<int>(std::lround(r.height))};
    const SDL_Rect dst{l.x, l.y, src.w, src.h};
    SDL_SetTextureColorMod(sources[i], byte(l.color.r), byte(l.color.g), byte(l.color.b));
    SDL_SetTextureAlphaMod(sources[i], byte(l.color.a));
    SDL_RenderCopy(_renderer, sources[i], &src, &dst);
  }
  out = Image(w, h);
  const SDL_Rect area{0, 0, w, h};
  const bool read = SDL_RenderReadPixels(_renderer, &area, SDL_PIXELFORMAT_RGBA32, out.pixels.data(), w * 4) == 0;
  SDL_SetRenderTarget(_renderer, previous);
  if (!read) return false;
  LookComposer::Unpremultiply(out);
  return true;
}

bool SdlPlatform::Screenshot(const std::string& path) {
  if (!_renderer) return false;
  Draw(_last, _lastCamera);  // the back buffer is undefined after a present: draw the frame again
  if (_config.layerCache && _cache.UseLayer()) {
    const auto& in = _cache.InLayer();
    Log::Debug("Window", "screenshot: " + std::to_string(std::count(in.begin(), in.end(), uint8_t{1})) + " of " +
                             std::to_string(in.size()) + " items from the cached layer");
  }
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

void SdlPlatform::Close() {
  for (auto& [id, up] : _textures) {
    if (up.texture) SDL_DestroyTexture(up.texture);
  }
  if (_layer) SDL_DestroyTexture(_layer);
  _layer = nullptr;
  if (_lookTarget) SDL_DestroyTexture(_lookTarget);
  _lookTarget = nullptr;
  _textures.clear();
  if (_renderer) SDL_DestroyRenderer(_renderer);
  if (_window) SDL_DestroyWindow(_window);
  _renderer = nullptr;
  _window = nullptr;
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

}  // namespace engine
