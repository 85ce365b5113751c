#pragma once
// One HTTP GET, run on a worker thread and abandonable from any other: Run() blocks until the
// answer, a failure, the time-out or Cancel(). Only http and https addresses are fetched, the body
// is capped, and redirects are not followed (a configuration address names its document).
// libcurl's multi interface does the I/O, so Cancel() ends a wait in progress at once, even one
// still connecting, instead of waiting for the time-out.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

namespace QIV::Services {

class HttpRequest {
 public:
  enum class Outcome { Ok, HttpError, TooLarge, TimedOut, Cancelled, Failed };
  struct Result {
    Outcome outcome = Outcome::Failed;
    long status = 0;     // the HTTP status, when one came
    std::string body;    // Ok only
    std::string error;   // one line saying why, for every outcome but Ok
  };

  HttpRequest(std::string url, int64_t timeoutMs, size_t maxBytes);
  ~HttpRequest();
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

  // Worker thread; once.
  Result Run();
  // Any thread; Run() returns Cancelled soon after (at once when it is waiting).
  void Cancel();

  static bool IsHttpAddress(const std::string& text);  // "http://..." or "https://..."

 private:
  std::string _url;
  int64_t _timeoutMs;
  size_t _maxBytes;
  std::mutex _mutex;  // guards _multi and _cancelled against Cancel from another thread
  void* _multi = nullptr;
  bool _cancelled = false;
};

}  // namespace QIV::Services
