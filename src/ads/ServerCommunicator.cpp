/*
 * Talks to the ad service over HTTP in two directions. Fetching is a routine that polls the
 * request between frames and leaves an empty string on failure, while pushing the app report
 * blocks its thread until the reply is in. Both do nothing but log when LINK_BASE is empty.
 */
#include "ads/ServerCommunicator.h"

#include <chrono>
#include <thread>

#include "ads/AdTypes.h"
#include "ads/OffLoop.h"
#include "platform/log/log.h"
#include "platform/net/http.h"

namespace VantorStudio {

namespace {

using Clock = std::chrono::steady_clock;

// The limit is a fractional number of seconds, and the clock counts in whole ticks; that
// conversion has to be spelled out with duration_cast.
Clock::duration time_out() {
  return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(ServerCommunicator::SERVER_REQUEST_TIME_OUT));
}

// The report carries the networks' keys: it goes out only over https or to this machine.
bool safe_to_send_secrets(const std::string& url) {
  // Searching backwards from position 0 can match at the very start alone, which makes this a
  // prefix test.
  if (url.rfind("https://", 0) == 0) return true;
  for (const char* local : {"http://127.0.0.1", "http://localhost", "http://[::1]"}) {
    std::string prefix = local;
    // The host must end right after the prefix. Localhost followed by a colon and a port passes,
    // while a longer host name that merely begins with localhost does not.
    if (url.rfind(prefix, 0) == 0 && (url.size() == prefix.size() || url[prefix.size()] == '/' || url[prefix.size()] == ':'))
      return true;
  }
  return false;
}

// The reply as the log shows it: keys masked, and a long one cut short.
std::string loggable(const std::string& body) {
  constexpr std::size_t kShown = 16 * 1024;
  // Masking comes before cutting, because a cut document might no longer be readable as one and a
  // key could be split at the edge. A body of 20000 bytes is logged as the first 16384 bytes of
  // its masked text plus a note of the 20000.
  std::string text = redact_document(body);
  if (text.size() <= kShown) return text;
  return text.substr(0, kShown) + "... (" + std::to_string(body.size()) + " bytes in all)";
}

}  // namespace

// The strings are taken by value because the routine outlives the call that starts it. The target
// of out must stay alive until the routine ends; it is cleared first, so an early exit leaves it
// empty.
eng::Routine ServerCommunicator::GetNetworkIdsJson(std::string bundleId, std::string platform, std::string* out) {
  out->clear();
  if (LINK_BASE.empty()) {
    eng::log().write("No ad service is set; using the authored ad configuration");
    co_return;
  }
  std::string url = LINK_BASE + "api/fetch-app-data.php?b_id=" + eng::net::url_escape(bundleId) +
                    "&platform=" + eng::net::url_escape(platform);
  auto request = eng::net::http_get(url, SERVER_REQUEST_TIME_OUT);
  // A second limit beside the request's own, so the wait ends even if the request has not reported
  // back by then.
  const Clock::time_point deadline = Clock::now() + time_out();
  co_await eng::wait_until([&] {
    hold_fixed_step_frame([&] { return request->done(); }, deadline);
    return request->done() || Clock::now() >= deadline;
  });
  // Read once, so that the log lines and the choice below agree even if the reply arrives in
  // between.
  const bool done = request->done();
  if (!done || request->result().timed_out) eng::log().write("========== TIME OUT FETCHING JSON ==========");
  if (done && request->result().ok && !request->result().body.empty()) {
    std::optional<std::string> shown;
    // Named, not a temporary of the co_await: GCC 12 destroys such temporaries twice.
    auto work = [body = request->result().body] { return loggable(body); };
    co_await OffLoop<std::string>(std::move(work), &shown);
    eng::log().write(*shown);
    *out = request->result().body;
    co_return;
  }
  // The result is read only when the request is done; the other case gives "no reply within 4
  // seconds".
  std::string error = !done ? "no reply within " + std::to_string(static_cast<int>(SERVER_REQUEST_TIME_OUT)) + " seconds"
                      : request->result().ok ? "the reply is empty"
                                             : request->result().error;
  eng::log().write("ERROR: Couldn't download the json. " + error);
}

// Returns an empty string on failure, which a caller cannot tell from a successful reply with an
// empty body.
std::string ServerCommunicator::SyncAppWithServer(const std::string& appDataJson) {
  if (LINK_BASE.empty()) {
    eng::log().write("<color=red><b>ERROR:</b></color> No ad service is set");
    return {};
  }
  std::string url = LINK_BASE + "api/push-app-data.php";
  if (!safe_to_send_secrets(url)) {
    eng::log().write("<color=red><b>ERROR:</b></color> The app report is sent only over https or to this machine: " + url);
    return {};
  }
  // The loop below has no deadline of its own and depends on the request becoming done, by reply,
  // error or its time limit.
  auto request = eng::net::http_post_form(url, {{"data", appDataJson}}, SERVER_REQUEST_TIME_OUT);
  while (!request->done()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const auto& r = request->result();
  if (!r.ok) {
    eng::log().write("<color=red><b>ERROR:</b></color> Couldn't push the app data. " + r.error);
    return {};
  }
  eng::log().write(r.body);
  return r.body;
}

}  // namespace VantorStudio
