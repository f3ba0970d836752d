// Reference ad service for local runs and tests. Serves a placement document at
// api/fetch-app-data.php and accepts app reports at api/push-app-data.php.
//
//   ad_service [--host 127.0.0.1] [--port N] [--document FILE] [--store FILE]
//              [--delay S] [--status CODE] [--body-file FILE] [--oversize] [--exit-with-stdin]
//
// --port 0 (the default) takes a free port. The first line on stdout is "listening on URL", the
// base address to hand the game (--ad-service URL). The fault modes (--delay, --status,
// --body-file, --oversize) change every fetch reply, so tests can see the game survive them.
// --exit-with-stdin stops the service when its standard input closes: a test that starts it
// keeps the other end, so a test program that dies takes its service with it.
#include <httplib.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include <unistd.h>

#include <nlohmann/json.hpp>

namespace {

struct Options {
  std::string host = "127.0.0.1";
  int port = 0;
  std::string document;  // file; empty: a small built-in document
  std::string store;     // where pushed reports are written; empty: kept nowhere
  double delay = 0;
  int status = 200;
  std::string body_file;
  bool oversize = false;
  bool exit_with_stdin = false;
};

constexpr const char* kDefaultDocument = R"({
  "hide_ads": 0,
  "ad_show_mechanism": "Priority",
  "scenes": [
    {"name": "MainMenu", "banner_ad": "Admob", "banner_ad_size": "StandardBanner", "banner_ad_position": "Bottom",
     "interstitial_sequence": ["Admob", "Facebook"], "failover_interstitial": "Rivex",
     "rewarded_sequence": ["Admob", "Rivex"], "failover_rewarded": "Facebook"},
    {"name": "LevelSelection", "interstitial_sequence": ["Admob", "Applovin"], "failover_interstitial": "Rivex",
     "rewarded_sequence": ["Admob"], "failover_rewarded": "Facebook"},
    {"name": "PlayerSelection", "interstitial_sequence": ["Facebook", "Admob"], "failover_interstitial": "Rivex",
     "rewarded_sequence": ["Admob"], "failover_rewarded": "Facebook"},
    {"name": "Gameplay", "interstitial_sequence": ["Admob", "Rivex"], "failover_interstitial": "Facebook",
     "rewarded_sequence": ["Admob"], "failover_rewarded": "Facebook"}
  ]
})";

std::optional<std::string> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

[[noreturn]] void usage(const std::string& problem) {
  std::cerr << "ad_service: " << problem << "\n"
            << "usage: ad_service [--host H] [--port N] [--document FILE] [--store FILE] [--delay S] [--status CODE]"
               " [--body-file FILE] [--oversize] [--exit-with-stdin]\n";
  std::exit(2);
}

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) usage(a + " needs a value");
      return argv[++i];
    };
    try {
      if (a == "--host") o.host = value();
      else if (a == "--port") o.port = std::stoi(value());
      else if (a == "--document") o.document = value();
      else if (a == "--store") o.store = value();
      else if (a == "--delay") o.delay = std::stod(value());
      else if (a == "--status") o.status = std::stoi(value());
      else if (a == "--body-file") o.body_file = value();
      else if (a == "--oversize") o.oversize = true;
      else if (a == "--exit-with-stdin") o.exit_with_stdin = true;
      else usage("unknown argument " + a);
    } catch (const std::logic_error&) {
      usage("bad number for " + a);
    }
  }
  if (o.port < 0 || o.port > 65535) usage("--port must be 0 to 65535");
  if (o.delay < 0) usage("--delay must not be negative");
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt = parse(argc, argv);
  std::string document = kDefaultDocument;
  if (!opt.document.empty()) {
    auto text = read_file(opt.document);
    if (!text) usage("cannot read " + opt.document);
    document = *text;
  }
  std::string fault_body;
  if (!opt.body_file.empty()) {
    auto text = read_file(opt.body_file);
    if (!text) usage("cannot read " + opt.body_file);
    fault_body = *text;
  }

  httplib::Server server;
  server.Get("/api/fetch-app-data.php", [&](const httplib::Request& req, httplib::Response& res) {
    if (opt.delay > 0) std::this_thread::sleep_for(std::chrono::duration<double>(opt.delay));
    if (!req.has_param("b_id") || !req.has_param("platform")) {
      res.status = 400;
      res.set_content("missing b_id or platform", "text/plain");
      return;
    }
    res.status = opt.status;
    if (opt.oversize) {
      // Valid JSON, just larger than any client should take.
      res.set_content("{\"pad\":\"" + std::string(1024 * 1024 + 1, 'x') + "\"}", "application/json");
    } else if (!opt.body_file.empty()) {
      res.set_content(fault_body, "application/json");
    } else {
      res.set_content(document, "application/json");
    }
  });
  server.Post("/api/push-app-data.php", [&](const httplib::Request& req, httplib::Response& res) {
    if (!req.has_param("data")) {
      res.status = 400;
      res.set_content("missing data", "text/plain");
      return;
    }
    auto report = nlohmann::json::parse(req.get_param_value("data"), nullptr, false);
    if (report.is_discarded() || !report.is_object()) {
      res.status = 400;
      res.set_content("data is not a JSON object", "text/plain");
      return;
    }
    if (!opt.store.empty()) std::ofstream(opt.store, std::ios::binary) << req.get_param_value("data");
    res.set_content("Saved app data for " + report.value("bundleIdentifier", std::string("?")), "text/plain");
  });
  server.set_payload_max_length(4 * 1024 * 1024);

  int port = opt.port;
  if (port == 0) port = server.bind_to_any_port(opt.host);
  else if (!server.bind_to_port(opt.host, port)) port = -1;
  if (port <= 0) {
    std::cerr << "ad_service: cannot listen on " << opt.host << ":" << opt.port << "\n";
    return 1;
  }
  if (opt.exit_with_stdin)
    std::thread([&server] {
      char buf[256];
      while (read(STDIN_FILENO, buf, sizeof buf) > 0) {
      }
      // A stop that comes before the server listens is lost, and the service would run on.
      while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      server.stop();
    }).detach();
  std::cout << "listening on http://" << opt.host << ":" << port << "/" << std::endl;
  return server.listen_after_bind() ? 0 : 1;
}
