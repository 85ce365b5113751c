#include "sdk/services/DocumentRemoteConfigService.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>

#include "engine/EpochClock.h"
#include "engine/JsonText.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/storage/SafeFile.h"
#include "sdk/services/HttpRequest.h"

namespace QIV::Services {
namespace {
constexpr const char* TAG = "RemoteConfig";
// A cache record holds two documents plus the source and time, so it may be 3 x 1,048,576 =
// 3,145,728 bytes, more than a single document may be.
constexpr size_t MAX_CACHE = 3 * DocumentRemoteConfigService::MAX_DOCUMENT;

using Values = std::map<std::string, std::string>;

// Reads at most max + 1 bytes, so a larger file is told apart without reading it whole. A pipe or
// a device at the path is refused at once: the fetch thread must never hold the quit up.
bool ReadCapped(const std::string& path, size_t max, std::string& out, std::string& error) {
  return engine::SafeFile::ReadPrefix(path, max + 1, out, error);
}

nlohmann::json ValuesJson(const Values& v) {
  // Starts as an object rather than the default null, so an empty map is saved as {} and LoadCache
  // can read it back.
  nlohmann::json j = nlohmann::json::object();
  for (const auto& [k, value] : v) j[k] = value;
  return j;
}
}  // namespace

// State the main thread owns; completions reach it through a weak pointer, so one posted after the
// service is gone does nothing.
struct DocumentRemoteConfigService::Core {
  std::string source;
  std::string cacheFile;
  // Not owned: nothing here deletes it, and it must stay valid as long as Record can be called.
  EventSink* sink = nullptr;
  RemoteConfigSettings settings;
  Values defaults;
  Values active;
  Values fetched;
  // Tells a fetched document with no values apart from having none, which the empty map alone
  // could not.
  bool haveFetched = false;
  std::string cachedSource;  // the source the cached fetched values came from
  int64_t cachedAt = 0;      // epoch ms of that fetch (0: none usable)
  // Not part of the cache file, so restored values cannot be activated on the strength of a status
  // from an earlier run.
  RemoteFetchInfo info;

  void LoadCache() {
    if (cacheFile.empty()) return;
    std::string text, error;
    if (!engine::SafeFile::ReadAll(cacheFile, text, error, MAX_CACHE)) {
      if (errno != ENOENT) engine::Log::Warning(TAG, "cannot use the cache (" + error + "); starting without it");
      return;
    }
    try {
      const auto j = engine::JsonText::Parse(text, {.maxDepth = 4, .maxBytes = MAX_CACHE});
      Values a, f;
      std::string why;
      if (!j.is_object() || !j.contains("active") || !j.contains("fetched") ||
          !ParseDocument(j["active"].dump(), a, why) || !ParseDocument(j["fetched"].dump(), f, why)) {
        throw std::invalid_argument("not a cache record");
      }
      active = std::move(a);
      fetched = std::move(f);
      haveFetched = true;
      // Taken only when they are what this service writes: value() would convert a float out of
      // range (undefined) or throw on text.
      const auto from = j.find("source");
      cachedSource = from != j.end() && from->is_string() ? from->get<std::string>() : std::string();
      const auto at = j.find("fetchedAt");
      cachedAt = 0;
      if (at != j.end() && at->is_number_unsigned()) {
        cachedAt = at->get<uint64_t>() <= static_cast<uint64_t>(INT64_MAX) ? static_cast<int64_t>(at->get<uint64_t>()) : 0;
      } else if (at != j.end() && at->is_number_integer()) {
        cachedAt = at->get<int64_t>();
      }
    } catch (const std::exception& e) {
      engine::Log::Warning(TAG, "cache " + cacheFile + " is damaged (" + std::string(e.what()).substr(0, 120) +
                                    "); starting without it");
      active.clear();
      fetched.clear();
      haveFetched = false;
      cachedAt = 0;
    }
  }

  void SaveCache() const {
    if (cacheFile.empty()) return;
    nlohmann::json j;
    j["source"] = cachedSource;
    j["fetchedAt"] = cachedAt;
    j["fetched"] = ValuesJson(fetched);
    j["active"] = ValuesJson(active);
    std::string why;
    if (!engine::SafeFile::WriteAtomically(cacheFile, j.dump(), why)) {
      engine::Log::Warning(TAG, "cannot keep the cache (" + why + "); the next start fetches again");
    }
  }
};

// What the main thread and the fetch threads share: the requests to abandon at exit.
struct DocumentRemoteConfigService::Worker {
  // Guards both fields below. Fetch threads hold the Worker through a shared pointer.
  std::mutex mutex;
  bool stopped = false;
  // Borrowed pointers to requests on the fetch threads' stacks. A thread inserts its request
  // before Run() and erases it before the request is destroyed, so each entry is valid while the
  // mutex is held.
  std::set<HttpRequest*> requests;
};

DocumentRemoteConfigService::DocumentRemoteConfigService(std::string source, std::string cacheFile, EventSink* sink)
    : _core(std::make_shared<Core>()), _worker(std::make_shared<Worker>()) {
  _core->source = std::move(source);
  _core->cacheFile = std::move(cacheFile);
  _core->sink = sink;
  _core->LoadCache();
}

DocumentRemoteConfigService::~DocumentRemoteConfigService() {
  {
    // Holding the mutex keeps every listed request alive during Cancel(), since a thread needs it
    // to erase its own. It must be released before the joins, or those threads could never finish.
    std::lock_guard<std::mutex> lock(_worker->mutex);
    _worker->stopped = true;
    for (HttpRequest* r : _worker->requests) r->Cancel();
  }
  // Each thread returns at once: its request is cancelled and a file read is bounded.
  for (std::thread& t : _threads) t.join();
}

void DocumentRemoteConfigService::Record(const char* name, std::vector<std::pair<std::string, RecordValue>> params) {
  if (!_core->sink) return;
  ServiceRecord r;
  r.timeMs = engine::EpochClock::NowMillis();
  r.service = ServiceName::RemoteConfig;
  r.type = "call";
  r.name = name;
  r.params = std::move(params);
  _core->sink->Write(std::move(r));
}

void DocumentRemoteConfigService::SetConfigSettings(const RemoteConfigSettings& settings) { _core->settings = settings; }

void DocumentRemoteConfigService::SetDefaultsAsync(Values defaults, std::function<void(RemoteTask)> done) {
  // The new map replaces the old one whole and is readable at once; only the completion waits for
  // the main thread's queue.
  _core->defaults = std::move(defaults);
  engine::MainThreadQueue::Shared().Post([weak = std::weak_ptr<Core>(_core), done = std::move(done)] {
    if (weak.lock() && done) done(RemoteTask{});
  });
}

// Used for fetched documents and for both halves of the cache. On failure out is left empty, never
// partly filled; {} is valid and gives no values.
bool DocumentRemoteConfigService::ParseDocument(std::string_view text, Values& out, std::string& error) {
  out.clear();
  if (text.size() > MAX_DOCUMENT) {
    error = "the document is larger than 1 MiB";
    return false;
  }
  try {
    const auto j = engine::JsonText::Parse(text, {.maxDepth = 2, .maxBytes = MAX_DOCUMENT});
    if (!j.is_object()) {
      error = "the document is not a JSON object";
      return false;
    }
    for (const auto& [k, v] : j.items()) {
      if (!v.is_string()) {
        // The key is cut to 60 bytes so that a huge one cannot flood the log.
        error = "the value of \"" + k.substr(0, 60) + "\" is not a string";
        out.clear();
        return false;
      }
      out[k] = v.get<std::string>();
    }
    return true;
  } catch (const std::exception& e) {
    error = "the document is not JSON (" + std::string(e.what()).substr(0, 120) + ")";
    out.clear();
    return false;
  }
}

void DocumentRemoteConfigService::FetchAsync(std::function<void(RemoteTask)> done) {
  Core& core = *_core;
  const int64_t now = engine::EpochClock::NowMillis();
  auto post = [weak = std::weak_ptr<Core>(_core)](std::function<void(Core&)> apply) {
    engine::MainThreadQueue::Shared().Post([weak, apply = std::move(apply)] {
      if (auto c = weak.lock()) apply(*c);
    });
  };
  if (core.source.empty()) {
    core.fetched = core.active;  // nothing new: what was active stays
    core.haveFetched = true;
    core.info = {RemoteFetchInfo::Status::Success, "", now};
    post([done = std::move(done)](Core&) { if (done) done(RemoteTask{}); });
    return;
  }
  const int64_t age = now - core.cachedAt;
  if (core.haveFetched && core.cachedAt > 0 && core.cachedSource == core.source && age >= 0 &&
      age < core.settings.minimumFetchIntervalMs) {
    core.info = {RemoteFetchInfo::Status::Success, "", core.cachedAt};
    Record("fetch", {{"source", core.source}, {"cached", true}});
    post([done = std::move(done)](Core&) { if (done) done(RemoteTask{}); });
    return;
  }
  core.info.status = RemoteFetchInfo::Status::Pending;
  const int64_t timeoutMs = core.settings.fetchTimeoutMs > 0 ? core.settings.fetchTimeoutMs : DEFAULT_TIMEOUT_MS;
  Record("fetch", {{"source", core.source}, {"cached", false}});
  _threads.emplace_back([source = core.source, timeoutMs, worker = _worker, post, done = std::move(done)]() mutable {
    try {
      std::string text, error, reason;
      bool ok = false;
      if (HttpRequest::IsHttpAddress(source)) {
        HttpRequest request(source, timeoutMs, MAX_DOCUMENT + 1);
        {
          std::lock_guard<std::mutex> lock(worker->mutex);
          if (worker->stopped) return;
          worker->requests.insert(&request);
        }
        HttpRequest::Result r = request.Run();
        {
          std::lock_guard<std::mutex> lock(worker->mutex);
          worker->requests.erase(&request);
          if (worker->stopped) return;
        }
        switch (r.outcome) {
          case HttpRequest::Outcome::Ok: ok = true; text = std::move(r.body); break;
          case HttpRequest::Outcome::TooLarge: reason = "InvalidDocument"; error = "the document is larger than 1 MiB"; break;
          case HttpRequest::Outcome::TimedOut: reason = "Timeout"; error = r.error; break;
          default: reason = "Error"; error = r.error; break;
        }
      } else {
        ok = ReadCapped(source, MAX_DOCUMENT, text, error);
        if (!ok) reason = "Error";
      }
      Values values;
      if (ok && !ParseDocument(text, values, error)) {
        ok = false;
        reason = "InvalidDocument";
      }
      const int64_t at = engine::EpochClock::NowMillis();
      post([ok, values = std::move(values), error, reason, at, source, done = std::move(done)](Core& c) mutable {
        if (ok) {
          c.fetched = std::move(values);
          c.haveFetched = true;
          c.cachedSource = source;
          c.cachedAt = at;
          c.info = {RemoteFetchInfo::Status::Success, "", at};
          c.SaveCache();
          if (done) done(RemoteTask{});
          return;
        }
        engine::Log::Warning(TAG, "remote configuration from " + source + " failed: " + error +
                                      "; the game plays on its default values");
        c.info.status = RemoteFetchInfo::Status::Failure;
        c.info.failureReason = reason;
        if (done) done(RemoteTask{RemoteTask::Outcome::Failed, error});
      });
    } catch (const std::exception& e) {
      // Told, and the fetch stays pending: the game plays on the values it has.
      engine::Log::Error(TAG, std::string("the remote configuration fetch failed: ") + e.what());
    }
  });
}

RemoteFetchInfo DocumentRemoteConfigService::Info() const { return _core->info; }

void DocumentRemoteConfigService::ActivateAsync(std::function<void(RemoteTask, bool)> done) {
  // Applied when the completion runs, as an asynchronous activation is: until then the values
  // read are the ones active before.
  engine::MainThreadQueue::Shared().Post([this, weak = std::weak_ptr<Core>(_core), done = std::move(done)] {
    // The service is Core's lasting owner, so a successful lock also shows that the captured this
    // may still be used by Record.
    const std::shared_ptr<Core> core = weak.lock();
    if (!core) return;
    bool changed = false;
    // Status is checked when this runs, not when activation was requested. A pending or failed
    // fetch leaves active alone and reports changed as false.
    if (core->info.status == RemoteFetchInfo::Status::Success && core->haveFetched && core->fetched != core->active) {
      core->active = core->fetched;
      core->SaveCache();
      changed = true;
    }
    Record("activate", {{"changed", changed}});
    if (done) done(RemoteTask{}, changed);
  });
}

std::string DocumentRemoteConfigService::GetString(const std::string& key) const {
  // A key that is active with an empty value returns that empty value; the default is used only
  // when the key is absent.
  if (auto it = _core->active.find(key); it != _core->active.end()) return it->second;
  if (auto it = _core->defaults.find(key); it != _core->defaults.end()) return it->second;
  return {};
}

}  // namespace QIV::Services
