#pragma once
// An event's parameters: names in the order they were first set; setting a name again replaces
// its value in place (so a game parameter named like a common one takes its slot).
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/Decimal.h"

namespace QIV::Helpers {

using EventValue = std::variant<std::monostate, bool, int32_t, int64_t, float, double, engine::Decimal, std::string>;

class EventParams {
 public:
  using Item = std::pair<std::string, EventValue>;

  void Set(std::string_view name, EventValue value) {
    for (Item& item : _items) {
      if (item.first == name) {
        item.second = std::move(value);
        return;
      }
    }
    _items.emplace_back(std::string(name), std::move(value));
  }
  // Every entry of other, by assignment.
  void Merge(const EventParams& other) {
    for (const Item& item : other._items) Set(item.first, item.second);
  }
  const EventValue* Find(std::string_view name) const {
    for (const Item& item : _items) {
      if (item.first == name) return &item.second;
    }
    return nullptr;
  }
  // False when there was no such entry.
  bool Remove(std::string_view name) {
    for (auto it = _items.begin(); it != _items.end(); ++it) {
      if (it->first == name) {
        _items.erase(it);
        return true;
      }
    }
    return false;
  }
  void Reserve(size_t n) { _items.reserve(n); }
  size_t size() const { return _items.size(); }
  bool empty() const { return _items.empty(); }
  // Hands the entries over (the last use of a parameter set moves its texts instead of copying).
  std::vector<Item> Take() && { return std::move(_items); }
  auto begin() const { return _items.begin(); }
  auto end() const { return _items.end(); }

 private:
  std::vector<Item> _items;
};

}  // namespace QIV::Helpers
