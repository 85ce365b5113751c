#include "app/tools/PopupsTool.h"

#include "engine/Assets.h"
#include "sdk/popups/PopupAssets.h"

namespace tilestack {
namespace {
const char* Usage() {
  return "usage: tilestack popups check [DIR]\n"
         "  checks every NAME.json popup asset of DIR (default: the game's popups folder) and prints\n"
         "  one line per error as FILE: JSON-POINTER: message; exits 1 when there is any\n";
}
}  // namespace

int RunPopupsTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
    out << Usage();
    return 0;
  }
  if (args.empty() || args[0] != "check" || args.size() > 2 || (args.size() == 2 && args[1].rfind("--", 0) == 0)) {
    err << Usage();
    return 2;
  }
  const std::string dir = args.size() == 2 ? args[1] : engine::Assets::PathOf("popups");
  const QIV::Popups::PopupAssets::LoadResult r = QIV::Popups::PopupAssets::LoadDirectory(dir);
  for (const auto& e : r.errors) err << e.Text() << "\n";
  int warnings = 0;
  for (const auto& [name, popup] : r.popups) {
    if (popup->ButtonsCanClose()) continue;
    err << dir << "/" << name << ".json: /Buttons: warning: no button closes this popup; only Escape will\n";
    ++warnings;
  }
  out << r.popups.size() << (r.popups.size() == 1 ? " popup" : " popups") << " read from " << dir << ", "
      << r.errors.size() << (r.errors.size() == 1 ? " error" : " errors")
      << (warnings > 0 ? ", " + std::to_string(warnings) + (warnings == 1 ? " warning" : " warnings") : std::string())
      << "\n";
  return r.errors.empty() ? 0 : 1;
}

}  // namespace tilestack
