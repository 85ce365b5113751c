#pragma once
// A value bound to one save key: read from the store once, when created, and written to the store
// at every assignment (also when unchanged), so the stored value is always the last one assigned.
// Value() answers from the cache and never touches the store; SavedValue() reads the store afresh.
// If a write does not reach storage the cache still holds the new value, so the game keeps running
// on it; SetValue reports the failure.
#include <string>
#include <utility>

namespace QIV::Saving {

template <class T>
class PersistentType {
 public:
  virtual ~PersistentType() = default;

  const T& Value() const { return _value; }
  bool SetValue(T value) {
    _value = std::move(value);
    return SaveValue(_value);
  }

  const std::string& SaveKey() const { return _saveKey; }
  const T& DefaultValue() const { return _defaultValue; }

  // The stored value (or the default when the key is missing); the cache is not updated.
  virtual T SavedValue() const = 0;
  virtual bool SaveValue(const T& value) = 0;

 protected:
  PersistentType(std::string saveKey, T defaultValue)
      : _saveKey(std::move(saveKey)), _defaultValue(defaultValue), _value(std::move(defaultValue)) {}
  // Called by each final class's constructor: SavedValue is not yet overridden while the base is
  // being built.
  void FillCache() { _value = SavedValue(); }

 private:
  std::string _saveKey;
  T _defaultValue;
  T _value;
};

}  // namespace QIV::Saving
