#include "app/tools/EventsTool.h"

#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>
#include <nlohmann/json.hpp>
#include <thread>

#include "app/Options.h"
#include "engine/JsonText.h"
#include "engine/storage/SafeFile.h"
#include "sdk/services/EventLogFile.h"

namespace tilestack {
namespace {

constexpr size_t MAX_LINE = 256 * 1024;  // a longer line is not one the services wrote

std::string ValueText(const nlohmann::ordered_json& v) {
  if (v.is_string()) {
    const std::string s = v.get<std::string>();
    // Quotes are added where bare text would blur the key=value layout: ab stays ab, while an
    // empty text or one with a space, a quote or = is printed as a JSON string.
    const bool plain = !s.empty() && s.find_first_of(" \"=") == std::string::npos;
    return plain ? s : nlohmann::json(s).dump();
  }
  return v.dump();
}

struct ReadState {
  int unreadable = 0;     // lines that are not records
  int tooLong = 0;        // lines over MAX_LINE, skipped without holding them
  bool skipping = false;  // inside such a line, which goes on past what was read so far
  bool failed = false;    // a file was there but could not be read
};

void PrintLine(const std::string& line, const std::string& service, const std::string& pattern, ReadState& state) {
  std::string out;
  if (FormatEventLine(line, service, pattern, out)) {
    std::fputs(out.c_str(), stdout);
    std::fputc('\n', stdout);
  } else if (!out.empty()) {
    ++state.unreadable;
  }
}

// Prints the complete lines of a file from `offset` on; returns the new offset. A line still being
// written is read whole next time, unless it is already too long to be a record: then it is skipped
// as it goes, so memory stays within MAX_LINE whatever the file holds.
uint64_t PrintFrom(const std::string& path, uint64_t offset, const std::string& service, const std::string& pattern,
                   ReadState& state) {
  engine::SafeFile file = engine::SafeFile::OpenRead(path);
  if (!file.Ok()) {
    if (!file.Missing()) {
      std::fprintf(stderr, "tilestack events: %s\n", file.Error().c_str());
      state.failed = true;
    }
    return offset;
  }
  std::string line;
  std::vector<char> buf(64 * 1024);
  uint64_t at = offset;  // where the next read starts
  for (;;) {
    const ssize_t n = pread(file.Fd(), buf.data(), buf.size(), static_cast<off_t>(at));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      std::fprintf(stderr, "tilestack events: cannot read %s: %s\n", path.c_str(), std::strerror(errno));
      state.failed = true;
      break;
    }
    if (n == 0) break;
    at += static_cast<uint64_t>(n);
    const char* p = buf.data();
    const char* end = p + n;
    while (p < end) {
      const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
      const char* stop = nl ? nl : end;
      if (!state.skipping) line.append(p, static_cast<size_t>(stop - p));
      if (!state.skipping && line.size() > MAX_LINE) {
        ++state.tooLong;
        state.skipping = true;
        line.clear();
      }
      if (!nl) break;
      if (!state.skipping) PrintLine(line, service, pattern, state);
      state.skipping = false;
      line.clear();
      offset = static_cast<uint64_t>(at - static_cast<uint64_t>(end - nl - 1));
      p = nl + 1;
    }
    if (state.skipping) offset = at;  // nothing of a skipped line is kept for next time
  }
  std::fflush(stdout);
  return offset;
}

// The inode tells a replaced file from one that has merely grown. On failure inode and size keep
// their old values.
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
  // A record needs service and name as text because the filters below compare them; the other
  // members may be missing.
  if (!j.is_object() || !j.contains("service") || !j["service"].is_string() || !j.contains("name") ||
      !j["name"].is_string()) {
    out = "?";
    return false;
  }
  const std::string svc = j["service"].get<std::string>();
  const std::string name = j["name"].get<std::string>();
  if (!service.empty() && svc != service) return false;
  // fnmatch returns 0 for a match, and the pattern has to cover the whole name: level_* matches
  // level_start, plain level does not.
  if (!namePattern.empty() && fnmatch(namePattern.c_str(), name.c_str(), 0) != 0) return false;
  // value() throws for a member of another type; a hand-edited line shows "?" there instead.
  const auto text = [&j](const char* member, const char* missing) {
    const auto it = j.find(member);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string(missing);
  };
  std::string time = text("time", "");
  // Keeps 10 characters of date and 12 of clock time with a space between, 23 in all, which is the
  // width of the first column. A shorter text is printed as it is.
  if (time.size() >= 23) time = time.substr(0, 10) + " " + time.substr(11, 12);
  char head[96];
  // snprintf cuts the head at 95 characters, so a long service or type cannot overrun the buffer;
  // the name is appended afterwards and is not cut.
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
  t.Choice("--service", "S", "only the records of one service: analytics, attribution, crash, ad-network, consent, review, remote-config or notifications",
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
  ReadState state;
  ino_t inode = 0;
  uint64_t size = 0;
  if (!FileId(path, inode, size) && !FileId(rotated, inode, size) && !follow) {
    std::fprintf(stderr, "tilestack events: no events yet in %s\n", path.c_str());
    return 1;
  }
  PrintFrom(rotated, 0, service, pattern, state);
  state.skipping = false;
  uint64_t offset = PrintFrom(path, 0, service, pattern, state);
  FileId(path, inode, size);
  while (follow && !state.failed) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ino_t nowInode = 0;
    uint64_t nowSize = 0;
    if (!FileId(path, nowInode, nowSize)) continue;
    if (nowInode != inode || nowSize < offset) {
      // Rotated: finish the old file (now the rotated one), then start the new one from its top.
      if (nowInode != inode) PrintFrom(rotated, offset, service, pattern, state);
      state.skipping = false;
      inode = nowInode;
      offset = 0;
    }
    offset = PrintFrom(path, offset, service, pattern, state);
  }
  if (!follow && !state.failed && FileId(path, inode, size) && size > offset) {
    std::fprintf(stderr, "tilestack events: the last line has no end yet (%llu bytes); skipped\n",
                 static_cast<unsigned long long>(size - offset));
  }
  if (state.unreadable > 0) std::fprintf(stderr, "tilestack events: %d unreadable lines skipped\n", state.unreadable);
  if (state.tooLong > 0) {
    std::fprintf(stderr, "tilestack events: %d lines longer than %zu bytes skipped\n", state.tooLong, MAX_LINE);
  }
  return state.failed ? 1 : 0;
}

}  // namespace tilestack
