#pragma once
#include "game/second/B.h"
#include "sdk/saving/Save.h"
