#pragma once
// HTTP for the game: GET with a time-out and POST of a form, run on a worker thread so a frame is
// never held. The caller keeps the request and awaits it in a routine:
//   auto req = eng::net::http_get(url, 4.0);
//   co_await eng::wait_until([&] { return req->done(); });
// Certificates are verified, only http and https are spoken, and a reply body over
// kMaxResponseBytes is refused as an error.
#include <atomic>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace eng::net {

inline constexpr std::size_t kMaxResponseBytes = 1024 * 1024;

struct HttpResult {
  bool ok = false;         // a reply with a 2xx status arrived in full
  bool timed_out = false;  // the time-out ended the request
  long status = 0;         // HTTP status, 0 when no reply
  std::string body;
  std::string error;       // why not ok (network error text or "HTTP 500")
};

// One request in flight. result() may be read once done() is true.
class HttpRequest {
 public:
  bool done() const { return done_.load(std::memory_order_acquire); }
  const HttpResult& result() const { return result_; }

 private:
  friend struct HttpWorker;
  std::atomic<bool> done_{false};
  HttpResult result_;
};

std::shared_ptr<const HttpRequest> http_get(std::string url, double timeout_seconds);
std::shared_ptr<const HttpRequest> http_post_form(std::string url, std::map<std::string, std::string> fields,
                                                  double timeout_seconds);

// An address as the HTTP client reads it: the host it would connect to (IPv4 and IPv6 numbers in
// their plain form, "[::1]"), and whether it carries a user name or password. A check on who
// receives a request must use this, never the text's prefix: "http://127.0.0.1:1@any.host/"
// connects to any.host.
struct ParsedUrl {
  std::string scheme;  // lower case
  std::string host;
  bool user_info = false;
  std::string error;  // not empty: the client cannot use the address
};
ParsedUrl parse_url(const std::string& url);

// Percent-encodes a value for a query string.
std::string url_escape(std::string_view value);

}  // namespace eng::net
