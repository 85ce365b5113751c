// Baseline for the start-up figures: an empty SDL window with the same renderer, one presented
// frame, then the time since start and the resident memory. Compare with the program's own
// "first frame presented" line under the same display.
#include <SDL.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>

int main() {
  const auto start = std::chrono::steady_clock::now();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "no video: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* w = SDL_CreateWindow("baseline", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Renderer* r = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  SDL_SetRenderDrawColor(r, 0xED, 0xE6, 0xD6, 255);
  SDL_RenderClear(r);
  SDL_RenderPresent(r);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  long pages = 0, resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(r, &info);
  std::printf("empty window (%s): first frame presented %.1f ms after start; resident memory %.1f MB\n", info.name,
              ms, static_cast<double>(resident * (sysconf(_SC_PAGESIZE) / 1024)) / 1024.0);
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(w);
  SDL_Quit();
  return 0;
}
