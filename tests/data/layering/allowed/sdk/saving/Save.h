#pragma once
#include "engine/storage/Store.h"
