#include "app/Tools.h"

#include <iostream>

#include "app/Options.h"
#include "app/Startup.h"
#include "app/tools/AutoplayTool.h"
#include "app/tools/CatalogueTool.h"
#include "app/tools/DailyTool.h"
#include "app/tools/EditorTool.h"
#include "app/tools/EventsTool.h"
#include "app/tools/PopupsTool.h"
#include "app/tools/RemoteConfigTool.h"
#include "app/tools/SaveTool.h"
#include "app/tools/ShapeTool.h"
#include "app/tools/SolveTool.h"
#include "engine/Assets.h"
#include "engine/Device.h"
#include "engine/Log.h"

namespace tilestack {

const std::vector<Tool>& Tools() {
  static const std::vector<Tool> tools = {
      {"shape", "shape --level N | --levels A-B [--stats [--deals K]]", ShapeFlags,
       [](const std::vector<std::string>& a, const DataPlaces&) { return RunShapeTool(a); }},
      {"daily", "daily [--date YYYY-MM-DD]", DailyFlags,
       [](const std::vector<std::string>& a, const DataPlaces&) { return RunDailyTool(a, std::cout, std::cerr); }},
      {"solve", "solve [--json] [--level N --deal-seed S]", SolveTool::Flags,
       [](const std::vector<std::string>& a, const DataPlaces& at) { return SolveTool::Run(a, at.data, std::cout, std::cerr); }},
      {"save", "save list | get KEY | set KEY VALUE | export FILE | import FILE", SaveTool::Flags,
       [](const std::vector<std::string>& a, const DataPlaces& at) { return RunSaveTool(a, at.data); }},
      {"catalogue", "catalogue --screenshot FILE", CatalogueFlags,
       [](const std::vector<std::string>& a, const DataPlaces&) { return RunCatalogueTool(a); }},
      {"autoplay", "autoplay --levels N [--seed S] [--strategy S] [--window]", AutoplayFlags,
       [](const std::vector<std::string>& a, const DataPlaces&) { return RunAutoplayTool(a); }},
      {"editor", "editor [--templates DIR] [--width W --height H --symmetry S]", EditorFlags,
       [](const std::vector<std::string>& a, const DataPlaces&) { return RunEditorTool(a); }},
      {"events", "events [--follow] [--service S] [--name PATTERN]", EventsFlags,
       [](const std::vector<std::string>& a, const DataPlaces& at) { return RunEventsTool(a, at.state); }},
      {"remote-config", "remote-config serve DIR [--port P] [--delay S] [--status CODE]", RemoteConfigFlags,
       [](const std::vector<std::string>& a, const DataPlaces&) { return RunRemoteConfigTool(a); }},
      {"popups", "popups check [DIR]", PopupsFlags,
       [](const std::vector<std::string>& a, const DataPlaces&) { return RunPopupsTool(a, std::cout, std::cerr); }},
  };
  return tools;
}

const Tool* FindTool(const std::string& name) {
  for (const Tool& t : Tools()) {
    if (t.name == name) return &t;
  }
  return nullptr;
}

int RunTool(const Tool& tool, const std::vector<std::string>& args) {
  const FlagTable table = tool.flags();
  const FlagTable::Parsed parsed = table.Parse(args);
  if (const int status = table.Finish(parsed); status >= 0) return status;
  engine::LogLevel level = engine::LogLevel::Warning;
  if (parsed.Has("--log-level")) engine::Log::ParseLevel(parsed.Get("--log-level"), level);
  engine::Log::SetLevel(level);
  engine::Assets::SetRoot(parsed.Get("--assets", DefaultAssetDir()));
  const DataPlaces places = parsed.Has("--data-dir") ? DataPlaces::In(parsed.Get("--data-dir")) : DataPlaces::Default();
  engine::Device::SetDataDirectory(places.data);
  if (table.Find("--data-dir") && places.data.empty()) {
    std::fprintf(stderr, "%s: no home directory to find the save in (neither XDG_DATA_HOME nor HOME is an "
                         "absolute path, and the account has none); give one with --data-dir DIR\n",
                 table.Command().c_str());
    return 1;
  }
  return tool.run(args, places);
}

}  // namespace tilestack
