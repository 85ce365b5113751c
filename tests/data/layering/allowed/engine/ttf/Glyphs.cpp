#include <SDL_ttf.h>
#include "engine/Math.h"
