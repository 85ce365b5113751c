#include "game/input/Pointer.h"
#include "sdk/saving/Store.h"
#include "engine/Input.h"
#include <AL/al.h>
