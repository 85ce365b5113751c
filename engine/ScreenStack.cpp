#include "engine/ScreenStack.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "engine/GameObject.h"
#include "engine/ProcessState.h"
#include "engine/Transform.h"

namespace engine {

ScreenStack& ScreenStack::Shared() {
  static ScreenStack stack;
  return stack;
}

void ScreenStack::Push(const Entry& entry) { Push(entry, {}); }

void ScreenStack::Push(const Entry& entry, std::vector<const GameObject*> passThrough) {
  Remove(entry.owner);
  _entries.push_back(entry);
  _passThrough.push_back(std::move(passThrough));
  Changed.Raise();
}

bool ScreenStack::Remove(const void* owner) {
  const auto it = std::find_if(_entries.begin(), _entries.end(), [owner](const Entry& e) { return e.owner == owner; });
  if (it == _entries.end()) return false;
  _passThrough.erase(_passThrough.begin() + (it - _entries.begin()));
  _entries.erase(it);
  Changed.Raise();
  return true;
}

void ScreenStack::RemoveTagged(uint32_t tags) {
  bool removed = false;
  for (size_t i = _entries.size(); i-- > 0;) {
    if ((_entries[i].tags & tags) == 0) continue;
    _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(i));
    _passThrough.erase(_passThrough.begin() + static_cast<std::ptrdiff_t>(i));
    removed = true;
  }
  if (removed) Changed.Raise();
}

bool ScreenStack::Contains(const void* owner) const {
  return std::any_of(_entries.begin(), _entries.end(), [owner](const Entry& e) { return e.owner == owner; });
}

bool ScreenStack::AnyTagged(uint32_t tags) const {
  return std::any_of(_entries.begin(), _entries.end(), [tags](const Entry& e) { return (e.tags & tags) != 0; });
}

bool ScreenStack::BlocksPlay() const {
  return std::any_of(_entries.begin(), _entries.end(), [](const Entry& e) { return e.blocksPlay; });
}

namespace {
// Starts at the object itself, so a root counts as under itself.
bool Under(const GameObject& object, const GameObject* root) {
  if (!root) return false;
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    if (&t->gameObject() == root) return true;
  }
  return false;
}
}  // namespace

bool ScreenStack::Receives(const GameObject& object) const {
  // Entries without a root are states entered by name; they gate play but own no objects, so the
  // buttons' own rules decide for them.
  const Entry* top = nullptr;
  const std::vector<const GameObject*>* through = nullptr;
  bool blocked = false;
  for (size_t i = 0; i < _entries.size(); ++i) {
    const Entry& e = _entries[i];
    if (!e.root) continue;
    top = &e;
    through = &_passThrough[i];
    blocked = blocked || e.blocksPlay;
  }
  const auto owning = std::find_if(_entries.rbegin(), _entries.rend(),
                                   [&object](const Entry& e) { return Under(object, e.root); });
  if (owning != _entries.rend()) return &*owning == top;
  if (!blocked) return true;
  return through && std::any_of(through->begin(), through->end(),
                                [&object](const GameObject* g) { return Under(object, g); });
}

bool ScreenStack::Back() {
  // The top screen, as for presses: markers of named states above it own nothing to go back from.
  const auto top = std::find_if(_entries.rbegin(), _entries.rend(), [](const Entry& e) { return e.root != nullptr; });
  if (top == _entries.rend() || !top->back) return false;
  // A copy: the action takes the entry off the stack.
  const std::function<void()> back = top->back;
  back();
  return true;
}

bool ScreenStack::OwnedByTop(const GameObject& object) const {
  const auto top = std::find_if(_entries.rbegin(), _entries.rend(), [](const Entry& e) { return e.root != nullptr; });
  return top != _entries.rend() && Under(object, top->root);
}

}  // namespace engine

namespace {
const engine::ProcessState::Registration kProcessStateReset{"ScreenStack", engine::ResetStage::Engine,
                                                           [] { engine::ScreenStack::Shared().Clear(); }};
}  // namespace
