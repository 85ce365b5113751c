#include "sdk/support/Fixture.h"
