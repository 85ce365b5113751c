#pragma once
#include "game/play/Thing.h"
