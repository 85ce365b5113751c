#pragma once
// Everything shown over the play field is a screen on one stack: the pointer belongs to the top
// screen, and play underneath gets it only while no screen blocks. Code that asks "is a menu up?"
// reads tags of the stack instead of keeping flags of its own. Tags are bits the layers above
// allocate (the game the low ones, the SDK from bit 16 up); the engine gives them no meaning.
//
// Process-wide, like the input it routes: one stack per process, emptied by Clear() (tests,
// process reset). Entries are either Screen components (a root object that shows and hides) or
// plain markers of a state some caller entered by name.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Delegate.h"

namespace engine {

class GameObject;

class ScreenStack {
 public:
  struct Entry {
    const void* owner = nullptr;  // identity: one entry per owner
    std::string name;
    uint32_t tags = 0;
    bool blocksPlay = true;
    GameObject* root = nullptr;  // presses on objects under it belong to this screen
    // What the back key does while this is the top screen (closes it, mostly); none: it has no
    // back, and the key means what it means under no screen.
    std::function<void()> back;
  };

  static ScreenStack& Shared();

  // Puts the owner's entry on top (moving it there if it is already on the stack).
  void Push(const Entry& entry);
  // The same, naming objects of no screen (and what hangs under them) that still take presses
  // while this entry is the top one: the buttons that open or close panels over it.
  void Push(const Entry& entry, std::vector<const GameObject*> passThrough);
  // False when the owner had no entry.
  bool Remove(const void* owner);
  // Removes every entry carrying any of the tags.
  void RemoveTagged(uint32_t tags);
  void Clear() {
    _entries.clear();
    _passThrough.clear();
  }

  bool Contains(const void* owner) const;
  bool AnyTagged(uint32_t tags) const;
  bool BlocksPlay() const;
  const Entry* Top() const { return _entries.empty() ? nullptr : &_entries.back(); }
  const std::vector<Entry>& Entries() const { return _entries; }

  // Whether a press on this object may act: objects of the top screen may; objects that belong to
  // no screen may while no screen blocks, or when the top screen lets them through; objects of
  // screens below the top never. Only entries
  // with a root count here.
  bool Receives(const GameObject& object) const;
  // Whether the object hangs under the root of the topmost entry that has one (false when none
  // has): a screen's own buttons, not the ones it lets through.
  bool OwnedByTop(const GameObject& object) const;
  // Runs the back action of the top screen (the topmost entry with a root); false when it has
  // none, or no screen is up.
  bool Back();

  // Raised after a push or a removal that changed the stack (not by Clear), so what waits for
  // play to be uncovered wakes then instead of asking every frame.
  Delegate<> Changed;

 private:
  std::vector<Entry> _entries;  // bottom first
  std::vector<std::vector<const GameObject*>> _passThrough;  // one list per entry, in step
};

}  // namespace engine
