#include "app/Main.cpp"
#include "engine/sdl/Window.cpp"
