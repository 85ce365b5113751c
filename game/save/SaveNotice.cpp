#include "game/save/SaveNotice.h"

#include "engine/GameObject.h"
#include "engine/TextRenderer.h"
#include "engine/Translate.h"
#include "sdk/saving/QIVSave.h"

namespace game {

std::string SaveNotice::NoticeFor(const std::string& problem) {
  if (problem.empty()) return {};
  // The full cause (with the file's path) is in the log; the screen gets its gist.
  constexpr size_t MOST = 60;
  const std::string gist = problem.size() > MOST ? problem.substr(0, MOST - 3) + "..." : problem;
  return std::string("<b>") + engine::tr(TITLE) + "</b>\n<size=70%>" + gist + "</size>";
}

void SaveNotice::Start() { Show(QIV::Saving::QIVSave::StorageProblem()); }

void SaveNotice::LateUpdate() {
  const std::string problem = QIV::Saving::QIVSave::StorageProblem();
  if (problem != _shown) Show(problem);
}

void SaveNotice::Show(const std::string& problem) {
  _shown = problem;
  if (!text) return;
  text->text = NoticeFor(problem);
  text->gameObject().SetActive(!problem.empty());
}

}  // namespace game
