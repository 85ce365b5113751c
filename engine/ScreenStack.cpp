#include "engine/ScreenStack.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace engine {

ScreenStack& ScreenStack::Shared() {
  static ScreenStack stack;
  return stack;
}

void ScreenStack::Push(const Entry& entry) {
  const auto it = std::find_if(_entries.begin(), _entries.end(), [&](const Entry& e) { return e.owner == entry.owner; });
  if (it != _entries.end()) _entries.erase(it);
  _entries.push_back(entry);
  Changed.Raise();
}

bool ScreenStack::Remove(const void* owner) {
  const auto it = std::find_if(_entries.begin(), _entries.end(), [owner](const Entry& e) { return e.owner == owner; });
  if (it == _entries.end()) return false;
  _entries.erase(it);
  Changed.Raise();
  return true;
}

void ScreenStack::RemoveTagged(uint32_t tags) {
  if (std::erase_if(_entries, [tags](const Entry& e) { return (e.tags & tags) != 0; }) > 0) Changed.Raise();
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
  bool blocked = false;
  for (const Entry& e : _entries) {
    if (!e.root) continue;
    top = &e;
    blocked = blocked || e.blocksPlay;
  }
  const auto owning = std::find_if(_entries.rbegin(), _entries.rend(),
                                   [&object](const Entry& e) { return Under(object, e.root); });
  if (owning != _entries.rend()) return &*owning == top;
  return !blocked;
}

}  // namespace engine
