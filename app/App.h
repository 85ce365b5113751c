#pragma once

namespace tilestack {
// The whole program: flags, sub-tools, the window or headless loop. Returns the exit status.
int RunApp(int argc, char** argv);
}
