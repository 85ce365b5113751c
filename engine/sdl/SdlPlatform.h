#pragma once
// The desktop window: SDL2 video with its 2D renderer (SDL_RenderGeometry for every triangle),
// high-dpi aware, vsync with a frame-rate cap as a fallback, mouse as touch, PNG screenshots.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/LayerCache.h"
#include "engine/LookComposer.h"
#include "engine/Platform.h"
#include "engine/sdl/SdlControllers.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace engine {

class SdlPlatform : public Platform {
 public:
  SdlPlatform();
  ~SdlPlatform() override;
  SdlPlatform(const SdlPlatform&) = delete;
  SdlPlatform& operator=(const SdlPlatform&) = delete;

  // Init opens the window and its renderer (Open), then installs the services below.
  // Sets environment variables, so it must run before other threads start (one reading the
  // environment while it is written can crash); Init calls it too, for programs without threads.
  static void NameWindowClass(const std::string& appId);
  bool PumpEvents(Scene& scene) override;
  double FrameDelta() override;
  void Present(const DrawList& sorted, const Camera& camera) override;
  bool Screenshot(const std::string& path) override;
  void ToggleFullscreen() override;
  bool IsHeadless() const override { return false; }
  // Until the window manager says otherwise (a bare X server may never send focus events) a shown
  // window has the user.
  bool HasFocus() const override { return _keyboardFocus && !_minimized; }
  bool FramesOnDemand() const override { return true; }
  double WaitEvents(double timeoutSeconds) override;
  void Wake() override;
  bool TakeRedrawRequest() override;
  // Why no window can open, told before anything is started: no display is named at all (and no
  // video driver asked for). Empty when one may open.
  static std::string MissingDisplay();
  // Why Init failed, in one line.
  const std::string& Error() const { return _error; }
  const char* RendererName() const { return _rendererName.c_str(); }
  const LayerCache& Layer() const { return _cache; }
  // Draws into the back buffer without presenting (benchmarks time submission apart from the
  // software rasteriser's flush); Present() does both.
  void Submit(const DrawList& sorted, const Camera& camera) { Draw(sorted, camera); }
  void Flip();
  // Paints look layers through a render target from the uploaded textures (see LookComposer).
  bool ComposeLook(const std::vector<LookLayer>& layers, int width, int height, Image& out);

 private:
  std::string _error;
  SdlControllers _controllers;
  void SetIcon(const std::string& file);
  void UpdateScreen(Scene& scene);
  bool Open(const PlatformConfig& config, Scene& scene) override;
  PlatformServices Services() override;
  void Close() override;
  // Text fields' keyboard requests and the clipboard, through SDL.
  TextInput::Backend InputMethod();
  static Clipboard::Backend SystemClipboard();
  // The frame into the back buffer: through the layer cache when it pays, else every item.
  void Draw(const DrawList& sorted, const Camera& camera);
  void Clear(const Camera& camera);
  void EnsureLayer();
  void ConvertVertices(const DrawList& list, const Camera& camera);
  // Items [first, last) of a converted list, in order; items flagged in skip are left out.
  // settled: per item, 1 when it has not changed since the last frame (none: all settled).
  void DrawItems(const DrawList& list, size_t first, size_t last, const uint8_t* skip = nullptr,
                 const uint8_t* settled = nullptr);
  // stretch: the quad may be copied at another size than its texels (never for what has settled).
  bool CopyQuad(SDL_Texture* texture, const int* indices, bool stretch);
  void FlushTriangles(SDL_Texture* texture);
  SDL_Texture* TextureFor(TextureId id);
  Vec2 ToScreen(int x, int y) const;

  SDL_Window* _window = nullptr;
  SDL_Renderer* _renderer = nullptr;
  struct Uploaded {
    SDL_Texture* texture = nullptr;
    uint32_t version = 0;
  };
  std::unordered_map<TextureId, Uploaded> _textures;
  PlatformConfig _config;
  int _pixelW = 1, _pixelH = 1, _windowW = 1, _windowH = 1;
  uint64_t _lastCounter = 0;
  int _targetFps = 60;
  bool _fullscreen = false;
  bool _minimized = false;
  bool _keyboardFocus = true;
  bool _redraw = true;
  bool _software = false;
  std::string _rendererName;
  std::vector<SDL_Vertex> _verts;
  std::vector<int> _indices;
  std::vector<uint8_t> _skip;
  std::vector<uint8_t> _convert;  // an upload in another channel order
  SDL_Texture* _layer = nullptr;  // the cached layer, window-sized
  SDL_Texture* _lookTarget = nullptr;  // where looks are painted, as large as the largest so far
  LayerCache _cache;
  DrawList _last;
  Camera _lastCamera;
};

}  // namespace engine
