/*
 * Performs a single HTTP GET through a libcurl that is loaded at run time. Run() sets up a
 * transfer, drives it in a loop on the calling thread and turns curl's result into an Outcome,
 * while Collect gathers the body up to a cap. Cancel() sets a flag and wakes the loop; the two
 * share the flag and the multi handle under one mutex. Library() supplies the curl functions,
 * loading them on first use.
 */
#include "sdk/services/HttpRequest.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <chrono>
#include <type_traits>

namespace QIV::Services {
namespace {

// libcurl is opened when the first request runs, not linked: with its TLS stack (libcrypto,
// gnutls, krb5 and more) it is about 3.5 MB resident, which a game without a remote document
// never needs. Only these functions are used.
struct Curl {
  decltype(&curl_global_init) global_init = nullptr;
  decltype(&curl_easy_init) easy_init = nullptr;
  decltype(&curl_easy_setopt) easy_setopt = nullptr;
  decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&curl_easy_strerror) easy_strerror = nullptr;
  decltype(&curl_multi_init) multi_init = nullptr;
  decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
  decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
  decltype(&curl_multi_perform) multi_perform = nullptr;
  decltype(&curl_multi_info_read) multi_info_read = nullptr;
  decltype(&curl_multi_poll) multi_poll = nullptr;
  decltype(&curl_multi_wakeup) multi_wakeup = nullptr;
  decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
};

// The loaded library, or null with the reason in `error`.
const Curl* Library(std::string& error) {
  static Curl curl;
  static bool loaded = false;
  static std::string why;
  static std::once_flag once;
  // The first caller loads the library while others wait. The result is final: after a failure,
  // each later call reports the same reason without trying again.
  std::call_once(once, [] {
    void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);  // kept open for the process
    if (!lib) {
      const char* e = dlerror();
      why = std::string("cannot load libcurl.so.4 (") + (e ? e : "not found") + ")";
      return;
    }
    bool all = true;
    auto find = [&](auto& fn, const char* name) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
      // The cast takes its type from the field, which is declared from curl's own header. One
      // missing function makes the whole table unusable.
      all = all && fn != nullptr;
    };
    find(curl.global_init, "curl_global_init");
    find(curl.easy_init, "curl_easy_init");
    find(curl.easy_setopt, "curl_easy_setopt");
    find(curl.easy_getinfo, "curl_easy_getinfo");
    find(curl.easy_cleanup, "curl_easy_cleanup");
    find(curl.easy_strerror, "curl_easy_strerror");
    find(curl.multi_init, "curl_multi_init");
    find(curl.multi_add_handle, "curl_multi_add_handle");
    find(curl.multi_remove_handle, "curl_multi_remove_handle");
    find(curl.multi_perform, "curl_multi_perform");
    find(curl.multi_info_read, "curl_multi_info_read");
    find(curl.multi_poll, "curl_multi_poll");
    find(curl.multi_wakeup, "curl_multi_wakeup");
    find(curl.multi_cleanup, "curl_multi_cleanup");
    if (!all) {
      why = "libcurl.so.4 is older than this program needs";
      return;
    }
    // Runs inside call_once, so global set-up comes before any handle is created and cannot run
    // twice at the same time.
    curl.global_init(CURL_GLOBAL_DEFAULT);
    loaded = true;
  });
  if (!loaded) error = why;
  return loaded ? &curl : nullptr;
}

struct Body {
  std::string text;
  size_t max = 0;
  bool tooLarge = false;
};

size_t Collect(char* data, size_t size, size_t count, void* user) {
  auto* body = static_cast<Body*>(user);
  const size_t n = size * count;
  // Tested before appending, so text never grows past max: with a max of 100 and 90 bytes held, a
  // block of 10 fits and one of 11 is refused.
  if (body->text.size() + n > body->max) {
    body->tooLarge = true;
    return 0;  // curl stops the transfer with a write error
  }
  body->text.append(data, n);
  return n;
}

}  // namespace

bool HttpRequest::IsHttpAddress(const std::string& text) {
  return text.rfind("http://", 0) == 0 || text.rfind("https://", 0) == 0;
}

HttpRequest::HttpRequest(std::string url, int64_t timeoutMs, size_t maxBytes)
    : _url(std::move(url)), _timeoutMs(timeoutMs), _maxBytes(maxBytes) {}

HttpRequest::~HttpRequest() = default;

void HttpRequest::Cancel() {
  // Held through the wake-up, so Run() cannot free the multi handle in between. A Cancel() before
  // the transfer starts just leaves the flag, which the loop tests before doing any work.
  std::lock_guard<std::mutex> lock(_mutex);
  _cancelled = true;
  std::string unused;
  if (_multi) Library(unused)->multi_wakeup(static_cast<CURLM*>(_multi));  // a transfer runs: loaded
}

HttpRequest::Result HttpRequest::Run() {
  Result result;
  if (!IsHttpAddress(_url)) {
    result.error = "not an http or https address";
    return result;
  }
  const Curl* curl = Library(result.error);
  if (!curl) return result;
  CURL* easy = curl->easy_init();
  CURLM* multi = curl->multi_init();
  // Either handle may be the one that failed, so the other must still be released.
  if (!easy || !multi) {
    if (easy) curl->easy_cleanup(easy);
    if (multi) curl->multi_cleanup(multi);
    result.error = "cannot set up an HTTP transfer";
    return result;
  }
  Body body;
  body.max = _maxBytes;
  // curl writes here during the transfer, so the buffer must outlive the easy handle. It starts
  // empty to show later whether curl left a message.
  char errorText[CURL_ERROR_SIZE] = "";
  curl->easy_setopt(easy, CURLOPT_URL, _url.c_str());
  curl->easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  // A redirect such as 301 therefore ends as HttpError.
  curl->easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl->easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);  // a worker thread must not get SIGALRM
  // Covers the whole transfer, connecting included, not just the wait for the first byte.
  curl->easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(_timeoutMs));
  // Refuses a body whose announced length is too large before it is read; Collect catches one that
  // announces no length.
  curl->easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(_maxBytes));
  curl->easy_setopt(easy, CURLOPT_WRITEFUNCTION, Collect);
  curl->easy_setopt(easy, CURLOPT_WRITEDATA, &body);
  curl->easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
  curl->easy_setopt(easy, CURLOPT_USERAGENT, "tilestack");
  // The user's proxy settings stand, but never for this machine's own addresses (a local server).
  curl->easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
  curl->multi_add_handle(multi, easy);
  {
    std::lock_guard<std::mutex> lock(_mutex);
    // From here Cancel() can wake the loop. A wake-up sent before the poll begins is not lost:
    // curl makes the next poll return at once.
    _multi = multi;
  }

  CURLcode code = CURLE_OK;
  bool done = false, cancelled = false;
  while (!done) {
    {
      std::lock_guard<std::mutex> lock(_mutex);
      cancelled = _cancelled;
    }
    if (cancelled) break;
    int running = 0;
    if (curl->multi_perform(multi, &running) != CURLM_OK) {
      code = CURLE_FAILED_INIT;
      break;
    }
    int left = 0;
    // The result of the transfer comes only through this message queue, not from multi_perform, so
    // the queue is read until empty.
    while (CURLMsg* msg = curl->multi_info_read(multi, &left)) {
      if (msg->msg == CURLMSG_DONE) {
        code = msg->data.result;
        done = true;
      }
    }
    // With nothing running there is nothing left to wait for, even if no final message came.
    if (done || running == 0) break;
    // Sleeps until the socket is ready, curl's next timer, or Cancel()'s wake-up.
    curl->multi_poll(multi, nullptr, 0, 1000, nullptr);
  }
  {
    std::lock_guard<std::mutex> lock(_mutex);
    // Cleared under the mutex before the clean-up below, so Cancel() never wakes a freed handle.
    _multi = nullptr;
  }
  long status = 0;
  // Must be read before the easy handle is freed; it stays 0 when no response arrived. The easy
  // handle then leaves the multi handle before either is cleaned up.
  curl->easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  curl->multi_remove_handle(multi, easy);
  curl->easy_cleanup(easy);
  curl->multi_cleanup(multi);

  result.status = status;
  // The order matters. A cancelled transfer still has code CURLE_OK, and a body refused by Collect
  // ends with a general write error, so both are recognised before the code is judged.
  if (cancelled) {
    result.outcome = Outcome::Cancelled;
    result.error = "abandoned";
  } else if (body.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
    result.outcome = Outcome::TooLarge;
    result.error = "the answer is larger than " + std::to_string(_maxBytes) + " bytes";
  } else if (code == CURLE_OPERATION_TIMEDOUT) {
    result.outcome = Outcome::TimedOut;
    result.error = "no answer within " + std::to_string(_timeoutMs) + " ms";
  } else if (code != CURLE_OK) {
    result.outcome = Outcome::Failed;
    // curl's detailed message is preferred; the generic text for the code stands in when the
    // buffer is empty.
    result.error = errorText[0] ? errorText : curl->easy_strerror(code);
  } else if (status < 200 || status > 299) {
    // Any 2xx is accepted, so a 204 gives Ok with an empty body, while 304 and 404 are errors and
    // their body is not passed on.
    result.outcome = Outcome::HttpError;
    result.error = "HTTP status " + std::to_string(status);
  } else {
    result.outcome = Outcome::Ok;
    result.body = std::move(body.text);
  }
  return result;
}

}  // namespace QIV::Services
