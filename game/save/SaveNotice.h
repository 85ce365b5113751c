#pragma once
// Tells the player, on screen, while saves are not reaching storage (a full disk, a save that can
// only be read): the game plays on from memory, and the player knows progress may not be kept. The
// store logs the cause once; this only shows it.
#include <string>

#include "engine/Component.h"
#include "engine/Translate.h"

namespace engine {
class TextRenderer;
}

namespace game {

class SaveNotice : public engine::Component {
 public:
  static constexpr const char* TITLE = engine::N_("Progress can't be saved");

  engine::TextRenderer* text = nullptr;  // hidden while saves are kept

  // The text shown for a storage problem (empty: none).
  static std::string NoticeFor(const std::string& problem);

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  void Show(const std::string& problem);
  std::string _shown;
};

}  // namespace game
