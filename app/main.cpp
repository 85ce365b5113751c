#include <cstdlib>  // defines __GLIBC__ on glibc

#include "app/App.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

int main(int argc, char** argv) {
#if defined(__GLIBC__)
  // One heap for every thread. glibc gives each thread that allocates (the sound synthesiser's,
  // the event log's writer, SQLite's checkpointer, SDL's) a heap of its own that keeps what it
  // once held resident: about 2 MB of a game that allocates little outside its main thread and
  // never from two threads at once for long. Set before any thread starts.
  mallopt(M_ARENA_MAX, 1);
#endif
  return tilestack::RunApp(argc, argv);
}
