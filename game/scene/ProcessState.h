#pragma once
// Every process-wide holder of the program, named once. ResetProcessState() returns the process
// to how it starts: no store bridge (the next user must set one up), no analytics, no screens, the
// pointer and menu flags cleared, the play controllers' statics gone, the shared random source
// at its initial state, silence. Test fixtures call only this; the application context calls it
// when it ends.
//
// Loaded fonts and textures are caches of files, not state: they are kept (a test that needs
// them gone calls engine::Fonts::Reset / engine::Textures::Reset itself).
namespace game {

void ResetProcessState();
// The same, but the store's bridge (and so an in-memory store's data) stays: what a restart of
// the program on the same disk looks like to a test or a bot.
void ResetProcessStateKeepingStore();

}  // namespace game
