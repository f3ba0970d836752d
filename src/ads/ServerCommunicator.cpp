/*
 * Talks to the ad service: fetches the placement document in a routine that lets frames go on, and
 * posts the app report in a call that blocks. Both log why they failed and hand back an empty
 * string, which is how a caller recognizes failure. The report is sent only after its address
 * passes refusal_to_send_secrets, and a fetched document is masked before it reaches the log.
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

Clock::duration time_out() {
  // Goes through duration<double> so that a fraction of a second survives: 2.5 would become 2500
  // ms.
  return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(ServerCommunicator::SERVER_REQUEST_TIME_OUT));
}

}  // namespace

// Decided on the host the HTTP client connects to; an address with a user name or password in it
// is refused outright, since that is how "http://127.0.0.1:1@any.host/" reads as this machine.
std::string refusal_to_send_secrets(const std::string& url) {
  // An empty result means sending is allowed; any other text is the reason for refusing.
  const eng::net::ParsedUrl parsed = eng::net::parse_url(url);
  if (!parsed.error.empty()) return parsed.error;
  if (parsed.user_info) return "the address carries a user name or password";
  if (parsed.scheme == "https") return {};
  std::string host = parsed.host;
  // Lowercasing lets plain http to LOCALHOST pass, while the whole-name comparison below refuses
  // localhost.example. The cast to unsigned char is needed because tolower is undefined for
  // negative values.
  for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (parsed.scheme == "http" && (host == "127.0.0.1" || host == "localhost" || host == "[::1]")) return {};
  return "'" + parsed.host + "' is not this machine and the address is not https";
}

namespace {

// The reply as the log shows it: keys masked, and a long one cut short.
std::string loggable(const std::string& body) {
  // Masking comes before cutting, since a truncated document would no longer parse as JSON. A
  // masked text of 20000 bytes is cut to 16384, and the note gives the size of the original body.
  constexpr std::size_t kShown = 16 * 1024;
  std::string text = redact_document(body);
  if (text.size() <= kShown) return text;
  return text.substr(0, kShown) + "... (" + std::to_string(body.size()) + " bytes in all)";
}

}  // namespace

// The strings are taken by value because the routine runs on across frames; out must stay valid
// until it ends.
eng::Routine ServerCommunicator::GetNetworkIdsJson(std::string bundleId, std::string platform, std::string* out) {
  out->clear();
  if (LINK_BASE.empty()) {
    eng::log().write("No ad service is set; using the authored ad configuration");
    co_return;
  }
  // The path is appended without a separator, so LINK_BASE has to end in a slash.
  std::string url = LINK_BASE + "api/fetch-app-data.php?b_id=" + eng::net::url_escape(bundleId) +
                    "&platform=" + eng::net::url_escape(platform);
  auto request = eng::net::http_get(url, SERVER_REQUEST_TIME_OUT);
  // A second limit beside the request's own, so the wait ends even if the request never reports
  // done.
  const Clock::time_point deadline = Clock::now() + time_out();
  co_await eng::wait_until([&] {
    hold_fixed_step_frame([&] { return request->done(); }, deadline);
    return request->done() || Clock::now() >= deadline;
  });
  // Read once so that the branches below agree: a reply landing just after this counts as none.
  const bool done = request->done();
  if (!done || request->result().timed_out) eng::log().write("========== TIME OUT FETCHING JSON ==========");
  if (done && request->result().ok && !request->result().body.empty()) {
    std::optional<std::string> shown;
    // Named, not a temporary of the co_await: GCC 12 destroys such temporaries twice.
    auto work = [body = request->result().body] { return loggable(body); };
    // The work owns its copy of the body, and shown is filled by the time the await returns. The
    // log gets the masked text, the caller the untouched body.
    co_await OffLoop<std::string>(std::move(work), &shown);
    eng::log().write(*shown);
    *out = request->result().body;
    co_return;
  }
  std::string error = !done ? "no reply within " + std::to_string(static_cast<int>(SERVER_REQUEST_TIME_OUT)) + " seconds"
                      : request->result().ok ? "the reply is empty"
                                             : request->result().error;
  eng::log().write("ERROR: Couldn't download the json. " + error);
}

// Blocks the calling thread, polling every 5 ms until the request reports done, so it does not
// belong in a frame.
std::string ServerCommunicator::SyncAppWithServer(const std::string& appDataJson) {
  if (LINK_BASE.empty()) {
    eng::log().write("<color=red><b>ERROR:</b></color> No ad service is set");
    return {};
  }
  std::string url = LINK_BASE + "api/push-app-data.php";
  if (std::string why = refusal_to_send_secrets(url); !why.empty()) {
    eng::log().write("<color=red><b>ERROR:</b></color> The app report is sent only over https or to this machine (" +
                     why + ")");
    return {};
  }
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
