#include "app/tools/PopupsTool.h"

#include "engine/Assets.h"
#include "sdk/popups/LegalPopups.h"
#include "sdk/popups/PopupAssets.h"

namespace tilestack {
namespace {
const char* Usage() {
  return "usage: tilestack popups check [DIR]\n"
         "  checks every NAME.json popup asset of DIR (default: the game's popups folder) and prints\n"
         "  one line per error as FILE: JSON-POINTER: message, a popup the game needs (the legal\n"
         "  flows') and the folder lacks included; exits 1 when there is any\n";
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
  // Read as the game reads it: a popup the game shows by name and cannot find is an error too.
  QIV::Popups::PopupAssets::LoadResult r = QIV::Popups::PopupAssets::LoadDirectory(dir);
  QIV::Popups::PopupAssets::RequireNames(
      r, dir, {std::begin(QIV::Popups::LegalPopups::NAMES), std::end(QIV::Popups::LegalPopups::NAMES)});
  for (const auto& e : r.errors) err << e.Text() << "\n";
  out << r.popups.size() << (r.popups.size() == 1 ? " popup" : " popups") << " read from " << dir << ", "
      << r.errors.size() << (r.errors.size() == 1 ? " error" : " errors") << "\n";
  return r.errors.empty() ? 0 : 1;
}

}  // namespace tilestack
