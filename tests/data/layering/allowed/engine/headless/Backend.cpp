#include "Backend.h"
#include "engine/storage/Store.h"
