#include "sdk/services/HttpRequest.h"

#include <curl/curl.h>

#include <chrono>

namespace QIV::Services {
namespace {

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Body {
  std::string text;
  size_t max = 0;
  bool tooLarge = false;
};

size_t Collect(char* data, size_t size, size_t count, void* user) {
  auto* body = static_cast<Body*>(user);
  const size_t n = size * count;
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
    : _url(std::move(url)), _timeoutMs(timeoutMs), _maxBytes(maxBytes) {
  GlobalInit();
}

HttpRequest::~HttpRequest() = default;

void HttpRequest::Cancel() {
  std::lock_guard<std::mutex> lock(_mutex);
  _cancelled = true;
  if (_multi) curl_multi_wakeup(static_cast<CURLM*>(_multi));
}

HttpRequest::Result HttpRequest::Run() {
  Result result;
  if (!IsHttpAddress(_url)) {
    result.error = "not an http or https address";
    return result;
  }
  CURL* easy = curl_easy_init();
  CURLM* multi = curl_multi_init();
  if (!easy || !multi) {
    if (easy) curl_easy_cleanup(easy);
    if (multi) curl_multi_cleanup(multi);
    result.error = "cannot set up an HTTP transfer";
    return result;
  }
  Body body;
  body.max = _maxBytes;
  char errorText[CURL_ERROR_SIZE] = "";
  curl_easy_setopt(easy, CURLOPT_URL, _url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);  // a worker thread must not get SIGALRM
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(_timeoutMs));
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(_maxBytes));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Collect);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "tilestack");
  // The user's proxy settings stand, but never for this machine's own addresses (a local server).
  curl_easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
  curl_multi_add_handle(multi, easy);
  {
    std::lock_guard<std::mutex> lock(_mutex);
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
    if (curl_multi_perform(multi, &running) != CURLM_OK) {
      code = CURLE_FAILED_INIT;
      break;
    }
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
      if (msg->msg == CURLMSG_DONE) {
        code = msg->data.result;
        done = true;
      }
    }
    if (done || running == 0) break;
    // Sleeps until the socket is ready, curl's next timer, or Cancel()'s wake-up.
    curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
  }
  {
    std::lock_guard<std::mutex> lock(_mutex);
    _multi = nullptr;
  }
  long status = 0;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  curl_multi_remove_handle(multi, easy);
  curl_easy_cleanup(easy);
  curl_multi_cleanup(multi);

  result.status = status;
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
    result.error = errorText[0] ? errorText : curl_easy_strerror(code);
  } else if (status < 200 || status > 299) {
    result.outcome = Outcome::HttpError;
    result.error = "HTTP status " + std::to_string(status);
  } else {
    result.outcome = Outcome::Ok;
    result.body = std::move(body.text);
  }
  return result;
}

}  // namespace QIV::Services
