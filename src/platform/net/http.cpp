/*
 * Sends HTTP requests through a libcurl opened at run time, one detached thread per request.
 * http_get and http_post_form return at once with a shared request; HttpWorker::run fills in its
 * result and sets done_ last, so the result may be read only after done_ is seen. curl() binds the
 * library on first use, and both the worker and parse_url go through it. In a browser build
 * requests come back already failed.
 */
#include "platform/net/http.h"

#include <cctype>
#include <thread>
#include <vector>

#ifndef __EMSCRIPTEN__
#include <curl/curl.h>

#include "platform/base/loaded_library.h"
#endif

namespace eng::net {

// Letters, digits and - _ . ~ pass, and other bytes become % and two hex digits: "a b&" gives
// "a%20b%26". The unsigned char keeps c >> 4 within 0 to 15 for bytes above 127.
std::string url_escape(std::string_view value) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : value) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') out += static_cast<char>(c);
    else { out += '%'; out += hex[c >> 4]; out += hex[c & 15]; }
  }
  return out;
}

#ifndef __EMSCRIPTEN__
namespace {

// libcurl, and the thirty libraries it brings (TLS, Kerberos, LDAP, SSH...), load with the first
// request: most runs never make one, and loading them at start cost start-up time and some 6 MiB.
struct Curl {
  CURLcode (*global_init)(long) = nullptr;
  CURL* (*easy_init)() = nullptr;
  void (*easy_cleanup)(CURL*) = nullptr;
  CURLcode (*easy_setopt)(CURL*, CURLoption, ...) = nullptr;
  CURLcode (*easy_perform)(CURL*) = nullptr;
  CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...) = nullptr;
  const char* (*easy_strerror)(CURLcode) = nullptr;
  CURLU* (*url)() = nullptr;
  void (*url_cleanup)(CURLU*) = nullptr;
  CURLUcode (*url_set)(CURLU*, CURLUPart, const char*, unsigned int) = nullptr;
  CURLUcode (*url_get)(const CURLU*, CURLUPart, char**, unsigned int) = nullptr;
  void (*free)(void*) = nullptr;
  std::string error;  // why it is not there
};

const Curl& curl() {
  static LoadedLibrary lib("libcurl.so.4");
  static const Curl loaded = [] {
    Curl c;
    // && stops at the first function that is missing, and the failure branch below returns a fresh
    // Curl with null pointers throughout. Callers therefore need to test one pointer, not all
    // twelve.
    const bool all = lib.bind("curl_global_init", c.global_init) && lib.bind("curl_easy_init", c.easy_init) &&
                     lib.bind("curl_easy_cleanup", c.easy_cleanup) && lib.bind("curl_easy_setopt", c.easy_setopt) &&
                     lib.bind("curl_easy_perform", c.easy_perform) && lib.bind("curl_easy_getinfo", c.easy_getinfo) &&
                     lib.bind("curl_easy_strerror", c.easy_strerror) && lib.bind("curl_url", c.url) &&
                     lib.bind("curl_url_cleanup", c.url_cleanup) && lib.bind("curl_url_set", c.url_set) &&
                     lib.bind("curl_url_get", c.url_get) && lib.bind("curl_free", c.free);
    if (!all || !lib.ok()) {
      Curl none;
      none.error = lib.error();
      return none;
    }
    // Runs once, inside the static's initialisation, which other threads wait for, so no handle is
    // made before it.
    c.global_init(CURL_GLOBAL_DEFAULT);
    return c;
  }();
  return loaded;
}

struct Body {
  std::string data;
  bool too_big = false;
};

size_t collect(char* ptr, size_t size, size_t nmemb, void* user) {
  auto* body = static_cast<Body*>(user);
  size_t n = size * nmemb;
  // A reply whose length was not announced gets past CURLOPT_MAXFILESIZE, so the bytes are counted
  // here as they come.
  if (body->data.size() + n > kMaxResponseBytes) {
    body->too_big = true;
    return 0;  // makes curl stop with a write error
  }
  body->data.append(ptr, n);
  return n;
}

struct Easy {
  // lib stands before h because members are initialised in order and h needs it. The destructor
  // frees the handle on each way out of run.
  const Curl& lib = curl();
  CURL* h = lib.easy_init ? lib.easy_init() : nullptr;
  ~Easy() { if (h) lib.easy_cleanup(h); }
};

}  // namespace

ParsedUrl parse_url(const std::string& url) {
  ParsedUrl out;
  const Curl& lib = curl();
  if (!lib.url) {
    out.error = lib.error.empty() ? "no HTTP client" : lib.error;
    return out;
  }
  CURLU* u = lib.url();
  if (CURLUcode rc = lib.url_set(u, CURLUPART_URL, url.c_str(), 0); rc != CURLUE_OK) {
    out.error = "not an address the HTTP client reads (error " + std::to_string(static_cast<int>(rc)) + ")";
    lib.url_cleanup(u);
    return out;
  }
  // The string p belongs to libcurl and must go back through its own free. A null text only asks
  // whether the part is present.
  auto part = [&](CURLUPart which, std::string* text) {
    char* p = nullptr;
    if (lib.url_get(u, which, &p, 0) != CURLUE_OK || !p) return false;
    if (text) *text = p;
    lib.free(p);
    return true;
  };
  part(CURLUPART_SCHEME, &out.scheme);
  part(CURLUPART_HOST, &out.host);
  out.user_info = part(CURLUPART_USER, nullptr) || part(CURLUPART_PASSWORD, nullptr);
  for (char& c : out.scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  lib.url_cleanup(u);
  return out;
}

struct HttpWorker {
  // Runs on the worker thread; `post` null means GET.
  static void run(std::shared_ptr<HttpRequest> req, std::string url, std::shared_ptr<std::string> post, double timeout) {
    HttpResult& r = req->result_;
    Easy easy;
    if (!easy.h) {
      r.error = easy.lib.error.empty() ? "could not start a request" : easy.lib.error;
      req->done_.store(true, std::memory_order_release);
      return;
    }
    Body body;
    char errbuf[CURL_ERROR_SIZE] = {};
    CURL* h = easy.h;
    // Named like the library's function, so the calls below read as usual but go through the
    // loaded pointer and need no linking against libcurl.
    const auto curl_easy_setopt = easy.lib.easy_setopt;
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errbuf);
    // Keeps libcurl from using signals for timeouts, which does not work with requests on several
    // threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // Seconds to milliseconds, so 2.5 becomes 2500; libcurl takes 0 as no limit.
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout * 1000));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    // This machine is reached directly: a proxy set in the environment never sees what goes to it.
    curl_easy_setopt(h, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
#else
    curl_easy_setopt(h, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE, static_cast<long>(kMaxResponseBytes));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &body);
    if (post) {
      // libcurl keeps this pointer without copying the data; post is held by this thread and
      // outlives the transfer.
      curl_easy_setopt(h, CURLOPT_POSTFIELDS, post->c_str());
      curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE, static_cast<long>(post->size()));
    }
    CURLcode code = easy.lib.easy_perform(h);
    easy.lib.easy_getinfo(h, CURLINFO_RESPONSE_CODE, &r.status);
    // too_big is tested first because the transfer that collect stopped also reports a write
    // error, which would say less.
    if (body.too_big || code == CURLE_FILESIZE_EXCEEDED) {
      r.error = "the reply is larger than " + std::to_string(kMaxResponseBytes) + " bytes";
    } else if (code != CURLE_OK) {
      r.timed_out = code == CURLE_OPERATION_TIMEDOUT;
      r.error = errbuf[0] ? errbuf : easy.lib.easy_strerror(code);
    } else if (r.status < 200 || r.status >= 300) {
      // Redirects are not followed, so a 301 ends here as "HTTP 301" and its body is dropped.
      r.error = "HTTP " + std::to_string(r.status);
    } else {
      r.ok = true;
      r.body = std::move(body.data);
    }
    // Release order publishes result_: a thread that reads done_ as true with acquire order sees
    // the finished result.
    req->done_.store(true, std::memory_order_release);
  }
};

namespace {
std::shared_ptr<const HttpRequest> start(std::string url, std::shared_ptr<std::string> post, double timeout) {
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
  // The map is sorted by key, so b=2 and a=1 go out as a=1&b=2. No fields give an empty body,
  // still sent as a POST because form is not null.
  for (const auto& [k, v] : fields) {
    if (!form->empty()) *form += '&';
    *form += url_escape(k) + "=" + url_escape(v);
  }
  return start(std::move(url), std::move(form), timeout_seconds);
}

#else  // the browser build has no HTTP client here; requests fail at once

struct HttpWorker {
  // done_ is already true on return, so a caller that polls it gets the error on its first look.
  static std::shared_ptr<const HttpRequest> fail() {
    auto req = std::make_shared<HttpRequest>();
    req->result_.error = "HTTP is not available in this build";
    req->done_.store(true);
    return req;
  }
};
std::shared_ptr<const HttpRequest> http_get(std::string, double) { return HttpWorker::fail(); }
ParsedUrl parse_url(const std::string&) { return ParsedUrl{{}, {}, false, "HTTP is not available in this build"}; }
std::shared_ptr<const HttpRequest> http_post_form(std::string, std::map<std::string, std::string>, double) {
  return HttpWorker::fail();
}
#endif

}  // namespace eng::net
