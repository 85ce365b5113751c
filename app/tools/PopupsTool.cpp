#include "app/tools/PopupsTool.h"

#include "app/Options.h"
#include "engine/Assets.h"
#include "game/settings/HowToPlayOffer.h"
#include "sdk/popups/LegalPopups.h"
#include "sdk/popups/PopupAssets.h"

namespace tilestack {

FlagTable PopupsFlags() {
  FlagTable t("tilestack popups");
  t.Usage("check [DIR]");
  t.Notes("Checks every NAME.json popup asset of DIR (default: the game's popups folder) and prints one line "
          "per error as FILE: JSON-POINTER: message, a popup the game needs (the legal flows', how to play) and "
          "the folder lacks included; exits 1 when there is any.");
  t.AddAll(GameFlagRows({"--assets", "--log-level"}));
  return t;
}

int RunPopupsTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const FlagTable table = PopupsFlags();
  const FlagTable::Parsed parsed = table.Parse(args);
  if (parsed.outcome == FlagTable::Parsed::Outcome::Help) {
    out << table.Help();
    return 0;
  }
  const std::vector<std::string>& words = parsed.words;
  std::string why = parsed.error;
  if (why.empty() && (words.empty() || words[0] != "check")) {
    why = words.empty() ? "say what to do: check" : "unknown action " + words[0];
  }
  if (why.empty() && words.size() > 2) why = "check takes at most one folder";
  if (!why.empty()) {
    err << table.ErrorLine(why);
    return 2;
  }
  if (parsed.Has("--assets")) engine::Assets::SetRoot(parsed.Get("--assets"));
  const std::string dir = words.size() == 2 ? words[1] : engine::Assets::PathOf("popups");
  // Read as the game reads it: a popup the game shows by name and cannot find is an error too.
  QIV::Popups::PopupAssets::LoadResult r = QIV::Popups::PopupAssets::LoadDirectory(dir);
  std::vector<std::string> needed(std::begin(QIV::Popups::LegalPopups::NAMES), std::end(QIV::Popups::LegalPopups::NAMES));
  needed.emplace_back(game::HowToPlayOffer::PopupName);
  QIV::Popups::PopupAssets::RequireNames(r, dir, needed);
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
