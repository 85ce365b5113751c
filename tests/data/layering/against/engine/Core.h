#pragma once
#include <vector>
#include "headless/Backend.h"
