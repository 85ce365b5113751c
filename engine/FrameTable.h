#pragma once
// A hash table for what is rebuilt every frame: open addressing in one flat array that only
// grows, emptied in constant time by moving to a new generation instead of freeing entries. A
// frame that fills it with as many keys as the one before allocates nothing.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

template <class Key, class Value, class Hash>
class FrameTable {
 public:
  // Forgets every entry; the slots stay allocated.
  void Clear() {
    _size = 0;
    if (++_generation == 0) {  // wrapped: the old stamps could read as current
      for (Slot& s : _slots) s.generation = 0;
      _generation = 1;
    }
  }
  size_t Size() const { return _size; }
  // Room for n keys without growing (at most half the slots in use keeps probes short).
  void Reserve(size_t n) {
    if (n * 2 > _slots.size()) Grow(n * 2);
  }

  // The key's value, default-made when the key is new.
  Value& operator[](const Key& key) {
    if ((_size + 1) * 2 > _slots.size()) Grow((_size + 1) * 2);
    Slot& s = _slots[Probe(key)];
    if (s.generation != _generation) {
      s.generation = _generation;
      s.key = key;
      s.value = Value{};
      ++_size;
    }
    return s.value;
  }
  const Value* Find(const Key& key) const {
    if (_slots.empty()) return nullptr;
    const Slot& s = _slots[Probe(key)];
    return s.generation == _generation ? &s.value : nullptr;
  }
  // Calls f(key, value) for every entry, in no particular order.
  template <class F>
  void ForEach(F&& f) const {
    for (const Slot& s : _slots) {
      if (s.generation == _generation) f(s.key, s.value);
    }
  }
  void Swap(FrameTable& other) {
    _slots.swap(other._slots);
    std::swap(_generation, other._generation);
    std::swap(_size, other._size);
    std::swap(_shift, other._shift);
  }

 private:
  struct Slot {
    Key key{};
    Value value{};
    uint32_t generation = 0;  // the entry is live when this is the table's generation
  };

  // The slot holding key, or the free one where it would go.
  size_t Probe(const Key& key) const {
    const size_t mask = _slots.size() - 1;
    // The top bits of a Fibonacci product: pointers and mixed hashes often agree in their low bits.
    size_t i = static_cast<size_t>((static_cast<uint64_t>(Hash{}(key)) * 0x9E3779B97F4A7C15ull) >> _shift);
    while (_slots[i].generation == _generation && !(_slots[i].key == key)) i = (i + 1) & mask;
    return i;
  }
  void Grow(size_t atLeast) {
    size_t n = 16;
    while (n < atLeast) n *= 2;
    std::vector<Slot> old(n);
    old.swap(_slots);
    _shift = 64;
    for (size_t m = n; m > 1; m /= 2) --_shift;
    const uint32_t was = _generation;
    _generation = 1;
    _size = 0;
    for (Slot& s : old) {
      if (s.generation == was) (*this)[s.key] = std::move(s.value);
    }
  }

  std::vector<Slot> _slots;  // a power of two in size
  uint32_t _generation = 1;
  size_t _size = 0;
  int _shift = 64;  // 64 - log2(slots)
};

}  // namespace engine
