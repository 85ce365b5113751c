#include <SDL.h>
#include <AL/alc.h>
#include "engine/ttf/Glyphs.h"
#include "engine/storage/Store.h"
