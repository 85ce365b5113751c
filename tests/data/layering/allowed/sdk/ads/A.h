#pragma once
#include "sdk/services/B.h"
