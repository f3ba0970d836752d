#include "platform/net/http.h"

#include <cctype>
#include <mutex>
#include <thread>
#include <vector>

#ifndef __EMSCRIPTEN__
#include <curl/curl.h>
#endif

namespace eng::net {

#ifndef __EMSCRIPTEN__
namespace {

void global_init() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Body {
  std::string data;
  bool too_big = false;
};

size_t collect(char* ptr, size_t size, size_t nmemb, void* user) {
  auto* body = static_cast<Body*>(user);
  size_t n = size * nmemb;
  if (body->data.size() + n > kMaxResponseBytes) {
    body->too_big = true;
    return 0;  // makes curl stop with a write error
  }
  body->data.append(ptr, n);
  return n;
}

struct Easy {
  CURL* h = curl_easy_init();
  ~Easy() { if (h) curl_easy_cleanup(h); }
};

}  // namespace

struct HttpWorker {
  // Runs on the worker thread; `post` null means GET.
  static void run(std::shared_ptr<HttpRequest> req, std::string url, std::shared_ptr<std::string> post, double timeout) {
    HttpResult& r = req->result_;
    Easy easy;
    if (!easy.h) {
      r.error = "could not start a request";
      req->done_.store(true, std::memory_order_release);
      return;
    }
    Body body;
    char errbuf[CURL_ERROR_SIZE] = {};
    CURL* h = easy.h;
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout * 1000));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
#else
    curl_easy_setopt(h, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE, static_cast<long>(kMaxResponseBytes));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &body);
    if (post) {
      curl_easy_setopt(h, CURLOPT_POSTFIELDS, post->c_str());
      curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE, static_cast<long>(post->size()));
    }
    CURLcode code = curl_easy_perform(h);
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &r.status);
    if (body.too_big || code == CURLE_FILESIZE_EXCEEDED) {
      r.error = "the reply is larger than " + std::to_string(kMaxResponseBytes) + " bytes";
    } else if (code != CURLE_OK) {
      r.timed_out = code == CURLE_OPERATION_TIMEDOUT;
      r.error = errbuf[0] ? errbuf : curl_easy_strerror(code);
    } else if (r.status < 200 || r.status >= 300) {
      r.error = "HTTP " + std::to_string(r.status);
    } else {
      r.ok = true;
      r.body = std::move(body.data);
    }
    req->done_.store(true, std::memory_order_release);
  }
};

namespace {
std::shared_ptr<const HttpRequest> start(std::string url, std::shared_ptr<std::string> post, double timeout) {
  global_init();
  auto req = std::make_shared<HttpRequest>();
  // Detached: the request owns its state, so a caller that stops waiting leaves nothing dangling.
  std::thread(HttpWorker::run, req, std::move(url), std::move(post), timeout).detach();
  return req;
}
}  // namespace

std::shared_ptr<const HttpRequest> http_get(std::string url, double timeout_seconds) {
  return start(std::move(url), nullptr, timeout_seconds);
}

std::shared_ptr<const HttpRequest> http_post_form(std::string url, std::map<std::string, std::string> fields,
                                                  double timeout_seconds) {
  auto form = std::make_shared<std::string>();
  for (const auto& [k, v] : fields) {
    if (!form->empty()) *form += '&';
    *form += url_escape(k) + "=" + url_escape(v);
  }
  return start(std::move(url), std::move(form), timeout_seconds);
}

std::string url_escape(std::string_view value) {
  global_init();
  char* s = curl_easy_escape(nullptr, value.data(), static_cast<int>(value.size()));
  if (!s) return {};
  std::string out(s);
  curl_free(s);
  return out;
}

#else  // the browser build has no HTTP client here; requests fail at once

struct HttpWorker {
  static std::shared_ptr<const HttpRequest> fail() {
    auto req = std::make_shared<HttpRequest>();
    req->result_.error = "HTTP is not available in this build";
    req->done_.store(true);
    return req;
  }
};
std::shared_ptr<const HttpRequest> http_get(std::string, double) { return HttpWorker::fail(); }
std::shared_ptr<const HttpRequest> http_post_form(std::string, std::map<std::string, std::string>, double) {
  return HttpWorker::fail();
}
std::string url_escape(std::string_view value) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : value) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') out += static_cast<char>(c);
    else { out += '%'; out += hex[c >> 4]; out += hex[c & 15]; }
  }
  return out;
}
#endif

}  // namespace eng::net
