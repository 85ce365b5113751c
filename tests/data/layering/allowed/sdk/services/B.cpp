#include "sdk/ads/A.h"
