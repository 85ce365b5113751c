#include "game/first/A.h"
#include "engine/Math.h"
