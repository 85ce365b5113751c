#include "game/first/A.h"
#include "sdk/saving/Save.h"
