#pragma once
// A shared set of named colours that many meshes draw with ("_Color" by default). Changing a
// property recolours every mesh using it at once, which is how palette materials work.
#include <map>
#include <memory>
#include <string>

#include "engine/Math.h"

namespace game {

class Material {
 public:
  explicit Material(std::string name_ = "", engine::Color color = engine::Color::White()) : name(std::move(name_)) {
    SetColor("_Color", color);
  }
  std::string name;

  // The live colour cell for `key` (made white on first use); meshes hold it.
  std::shared_ptr<engine::Color> Property(const std::string& key);
  void SetColor(const std::string& key, const engine::Color& c) { *Property(key) = c; }
  engine::Color GetColor(const std::string& key = "_Color") { return *Property(key); }

 private:
  std::map<std::string, std::shared_ptr<engine::Color>> _colors;
};

inline std::shared_ptr<engine::Color> Material::Property(const std::string& key) {
  auto& cell = _colors[key];
  if (!cell) cell = std::make_shared<engine::Color>(engine::Color::White());
  return cell;
}

}  // namespace game
