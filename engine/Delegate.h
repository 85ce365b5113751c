#pragma once
// A multicast notice: any number of listeners, each holding the Subscription it got. A listener
// that goes away takes its subscription with it, so a notice never reaches a destroyed object.
// Raising while a listener subscribes or leaves is safe: the new one hears the next raise, the
// leaving one no longer hears this one.
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

template <class... Args>
class Delegate {
  struct Slot {
    std::function<void(Args...)> fn;
    bool live = true;
  };

 public:
  class Subscription {
   public:
    Subscription() = default;
    Subscription(Subscription&&) noexcept = default;
    Subscription& operator=(Subscription&& other) noexcept {
      Reset();
      _slot = std::move(other._slot);
      return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }
    bool Active() const {
      const auto slot = _slot.lock();
      return slot && slot->live;
    }
    void Reset() {
      if (auto slot = _slot.lock()) slot->live = false;
      _slot.reset();
    }

   private:
    friend class Delegate;
    explicit Subscription(std::weak_ptr<Slot> slot) : _slot(std::move(slot)) {}
    std::weak_ptr<Slot> _slot;
  };

  [[nodiscard]] Subscription Subscribe(std::function<void(Args...)> fn) {
    auto slot = std::make_shared<Slot>(Slot{std::move(fn), true});
    _slots.push_back(slot);
    return Subscription(slot);
  }

  void Raise(Args... args) {
    std::erase_if(_slots, [](const std::shared_ptr<Slot>& s) { return !s->live; });
    const std::vector<std::shared_ptr<Slot>> now = _slots;  // listeners may come and go meanwhile
    for (const auto& s : now) {
      if (s->live) s->fn(args...);
    }
  }

 private:
  std::vector<std::shared_ptr<Slot>> _slots;
};

}  // namespace engine
