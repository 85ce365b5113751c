#pragma once
#include "engine/Math.h"
