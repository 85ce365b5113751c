#include "app/tools/EventsTool.h"

#include "app/Options.h"

#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/JsonText.h"
#include "sdk/services/EventLogFile.h"

namespace tilestack {
namespace {

constexpr size_t MAX_LINE = 256 * 1024;  // a longer line is not one the services wrote

std::string ValueText(const nlohmann::ordered_json& v) {
  if (v.is_string()) {
    const std::string s = v.get<std::string>();
    const bool plain = !s.empty() && s.find_first_of(" \"=") == std::string::npos;
    return plain ? s : nlohmann::json(s).dump();
  }
  return v.dump();
}

// Prints the complete lines of a file from `offset` on; returns the new offset.
uint64_t PrintFrom(const std::string& path, uint64_t offset, const std::string& service, const std::string& pattern,
                   int& unreadable) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return offset;
  in.seekg(static_cast<std::streamoff>(offset));
  std::string line, out;
  while (true) {
    const std::streampos start = in.tellg();
    if (!std::getline(in, line)) break;
    if (in.eof()) {  // a line still being written: read it whole next time
      in.clear();
      in.seekg(start);
      break;
    }
    offset += line.size() + 1;
    if (line.size() > MAX_LINE) {
      ++unreadable;
      continue;
    }
    if (FormatEventLine(line, service, pattern, out)) {
      std::fputs(out.c_str(), stdout);
      std::fputc('\n', stdout);
    } else if (!out.empty()) {
      ++unreadable;
    }
  }
  std::fflush(stdout);
  return offset;
}

bool FileId(const std::string& path, ino_t& inode, uint64_t& size) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return false;
  inode = st.st_ino;
  size = static_cast<uint64_t>(st.st_size);
  return true;
}

}  // namespace

bool FormatEventLine(const std::string& jsonLine, const std::string& service, const std::string& namePattern,
                     std::string& out) {
  out.clear();
  nlohmann::ordered_json j;
  try {
    j = engine::JsonText::Parse(jsonLine);
  } catch (const std::exception&) {
    out = "?";  // tells the caller the line was unreadable, not filtered
    return false;
  }
  if (!j.is_object() || !j.contains("service") || !j["service"].is_string() || !j.contains("name") ||
      !j["name"].is_string()) {
    out = "?";
    return false;
  }
  const std::string svc = j["service"].get<std::string>();
  const std::string name = j["name"].get<std::string>();
  if (!service.empty() && svc != service) return false;
  if (!namePattern.empty() && fnmatch(namePattern.c_str(), name.c_str(), 0) != 0) return false;
  // value() throws for a member of another type; a hand-edited line shows "?" there instead.
  const auto text = [&j](const char* member, const char* missing) {
    const auto it = j.find(member);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string(missing);
  };
  std::string time = text("time", "");
  if (time.size() >= 23) time = time.substr(0, 10) + " " + time.substr(11, 12);
  char head[96];
  std::snprintf(head, sizeof head, "%-23s %-11s %-15s ", time.c_str(), svc.c_str(), text("type", "?").c_str());
  out = head;
  out += name;
  if (j.contains("params") && j["params"].is_object()) {
    for (const auto& [k, v] : j["params"].items()) out += "  " + k + "=" + ValueText(v);
  }
  if (j.contains("refused") && j["refused"].is_string()) out += "  [refused: " + j["refused"].get<std::string>() + "]";
  return true;
}

FlagTable EventsFlags() {
  FlagTable t("tilestack events");
  t.Usage("[--follow] [--service S] [--name PATTERN]");
  t.Notes("Prints the local services' log (the rotated file first), one readable line per record.");
  Flag follow = MakeFlag("--follow", "", "keep printing records as they are written (Ctrl-C ends)");
  follow.shortName = 'f';
  t.Add(follow);
  t.Choice("--service", "S", "only the records of one service",
           {"analytics", "attribution", "crash", "ad-network", "consent", "review", "remote-config", "notifications"});
  t.Value("--name", "PATTERN", "only records whose name matches the pattern (* and ? wildcards)");
  t.AddAll(GameFlagRows({"--data-dir", "--log-level"}));
  return t;
}

int RunEventsTool(const std::vector<std::string>& args, const std::string& dataDir) {
  const FlagTable table = EventsFlags();
  const FlagTable::Parsed parsed = table.Parse(args);
  if (const int status = table.Finish(parsed); status >= 0) return status;
  if (!parsed.words.empty()) {
    std::fputs(table.ErrorLine("takes no word " + parsed.words.front()).c_str(), stderr);
    return 2;
  }
  const bool follow = parsed.Has("--follow");
  const std::string service = parsed.Get("--service"), pattern = parsed.Get("--name");
  const std::string path = dataDir + "/events.jsonl";
  const std::string rotated = QIV::Services::EventLogFile::RotatedPath(path);
  int unreadable = 0;
  ino_t inode = 0;
  uint64_t size = 0;
  if (!FileId(path, inode, size) && !FileId(rotated, inode, size) && !follow) {
    std::fprintf(stderr, "tilestack events: no events yet in %s\n", path.c_str());
    return 1;
  }
  PrintFrom(rotated, 0, service, pattern, unreadable);
  uint64_t offset = PrintFrom(path, 0, service, pattern, unreadable);
  FileId(path, inode, size);
  while (follow) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ino_t nowInode = 0;
    uint64_t nowSize = 0;
    if (!FileId(path, nowInode, nowSize)) continue;
    if (nowInode != inode || nowSize < offset) {
      // Rotated: finish the old file (now the rotated one), then start the new one from its top.
      if (nowInode != inode) PrintFrom(rotated, offset, service, pattern, unreadable);
      inode = nowInode;
      offset = 0;
    }
    offset = PrintFrom(path, offset, service, pattern, unreadable);
  }
  if (unreadable > 0) std::fprintf(stderr, "tilestack events: %d unreadable lines skipped\n", unreadable);
  return 0;
}

}  // namespace tilestack
