#include "engine/headless/Backend.h"
#include "engine/ttf/Glyphs.h"
#include <SDL2/SDL.h>
