/*
 * Turns a text with one command a line into steps and runs them against a GameDriver. Parsing
 * comes first and in full: tokenize splits a line into words, and parse_line picks an expectation,
 * a built-in command or a registered one and stores a closure for it in the step. run_scenario
 * then calls the closures in order and stops at the first failure. A problem found in a line
 * travels up as LineError, to which parse_scenario adds the place before it leaves as
 * ScenarioError. Registered commands and subjects share one registry and must be in it before a
 * scenario that names them is parsed.
 */
#include "app/scenario.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/game_driver.h"
#include "app/scenario_commands.h"
#include "platform/base/random.h"
#include "platform/log/log.h"
#include "platform/prefs/pref_store.h"
#include "platform/scene/engine.h"

namespace salon {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// ---- words ------------------------------------------------------------------------

struct Token {
  std::string text;
  // Quoting changes the meaning: a quoted word is text even when it reads as null, a number or an
  // operator.
  bool quoted = false;
};

// A problem with one line; the caller adds where it is.
struct LineError {
  std::string message;
};

// Splits a line into words. "..." keeps spaces (\" and \\ escape); a word starting with # begins a
// comment; "2.33, -0.68" is read as the one point "2.33,-0.68".
std::vector<Token> tokenize(std::string_view line) {
  std::vector<Token> out;
  std::size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') { ++i; continue; }
    if (c == '#') break;
    Token t;
    if (c == '"') {
      t.quoted = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char q = line[i++];
        if (q == '"') { closed = true; break; }
        // The backslash gives way to whatever character follows it, so \n in a quoted text is a
        // plain n, not a new line.
        if (q == '\\' && i < line.size()) q = line[i++];
        t.text += q;
      }
      if (!closed) throw LineError{"a quoted text is not closed"};
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') t.text += line[i++];
    }
    // Glues a word to the one before when that ends in a comma: "1," "2," "3" become 1,2,3. Quoted
    // words on either side stay apart, and nothing is glued onto a lone comma. Plain text is glued
    // as well, so Hello, world turns into Hello,world unless it is quoted.
    if (!out.empty() && !t.quoted && !out.back().quoted && out.back().text.size() > 1 && out.back().text.back() == ',')
      out.back().text += t.text;
    else
      out.push_back(std::move(t));
  }
  return out;
}

std::string join(const std::vector<Token>& tokens, std::size_t from = 0) {
  std::string out;
  for (std::size_t i = from; i < tokens.size(); ++i) {
    if (!out.empty()) out += ' ';
    out += tokens[i].quoted ? json(tokens[i].text).dump() : tokens[i].text;
  }
  return out;
}

std::optional<double> to_number(const std::string& s) {
  if (s.empty()) return std::nullopt;
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  // strtod stops at the first character it cannot use, so anything left over, as in 12px, means
  // this is no number. 1e999 overflows to infinity and is refused too.
  if (*end != 0 || !std::isfinite(v)) return std::nullopt;
  return v;
}

double number(const Token& t, const char* what) {
  auto v = t.quoted ? std::nullopt : to_number(t.text);
  if (!v) throw LineError{std::string(what) + ": '" + t.text + "' is not a number"};
  return *v;
}

int integer(const Token& t, const char* what) {
  double v = number(t, what);
  // The range is tested on the double, before the cast, because casting a value that int cannot
  // hold is undefined. 3.0 passes as 3, while 3.5 is refused.
  if (v != std::floor(v) || v < -2147483648.0 || v > 2147483647.0)
    throw LineError{std::string(what) + ": '" + t.text + "' is not a whole number"};
  return static_cast<int>(v);
}

// ---- values -------------------------------------------------------------------------

std::string show_number(double v) {
  std::ostringstream s;
  s.precision(6);
  s << v;
  return s.str();
}

std::string show(const json& v) {
  if (v.is_null()) return "null";
  if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
  if (v.is_number()) return show_number(v.get<double>());
  // By default dump throws on text that is not valid UTF-8; with the replace handler the failure
  // message still gets written.
  if (v.is_string()) return json(v).dump(-1, ' ', false, json::error_handler_t::replace);
  if (v.is_array() && !v.empty() && v[0].is_number()) {
    std::string out;
    for (auto& x : v) out += (out.empty() ? "" : ",") + show_number(x.get<double>());
    return out;
  }
  if (v.is_array()) {
    if (v.empty()) return "nothing";
    constexpr std::size_t kShown = 5;
    std::size_t from = v.size() > kShown ? v.size() - kShown : 0;
    std::string out = std::to_string(v.size()) + (v.size() == 1 ? " entry: " : " entries: ");
    if (from > 0) out = std::to_string(v.size()) + " entries, the last " + std::to_string(kShown) + ": ";
    for (std::size_t i = from; i < v.size(); ++i) out += (i == from ? "" : "; ") + show(v[i]);
    return out;
  }
  return v.dump();
}

// What a written value means: null, true/false, a number, a point x,y[,z] or a text.
json literal(const Token& t) {
  if (t.quoted) return t.text;
  if (t.text == "null") return nullptr;
  if (t.text == "true") return true;
  if (t.text == "false") return false;
  if (auto n = to_number(t.text)) return *n;
  if (t.text.find(',') != std::string::npos) {
    json p = json::array();
    std::stringstream parts(t.text);
    std::string part;
    while (std::getline(parts, part, ',')) {
      auto n = to_number(part);
      // One part that is not a number makes the whole word a text: p becomes null and fails the
      // array test below. An empty part counts as such, so 1,,2 is a text.
      if (!n) { p = nullptr; break; }
      p.push_back(*n);
    }
    // getline yields no empty part after a final comma, so without the last test "1,2," would pass
    // as the point 1,2. Fewer than two numbers or more than three also leave the word a text.
    if (p.is_array() && p.size() >= 2 && p.size() <= 3 && t.text.back() != ',') return p;
  }
  return t.text;
}

bool is_point(const json& v) { return v.is_array() && !v.empty() && v[0].is_number(); }

const char* const kOperators[] = {"==", "!=", "<=", ">=", "<", ">", "contains", "!contains"};
constexpr double kTolerance = 0.001;

// A value within the tolerance counts as equal throughout, which widens ==, <= and >= and narrows
// !=, < and >. With want 5 and tol 0.001, a found 4.9995 satisfies == and <= but not <. The last
// line serves >, since holds deals with the contains operators before it calls this.
bool compare(double found, const std::string& op, double want, double tol) {
  if (op == "==") return std::fabs(found - want) <= tol;
  if (op == "!=") return std::fabs(found - want) > tol;
  if (op == "<=") return found <= want + tol;
  if (op == ">=") return found >= want - tol;
  if (op == "<") return found < want - tol;
  return found > want + tol;
}

bool contains(const json& found, const std::string& needle) {
  auto in = [&](const std::string& s) {
    return s.find(needle) != std::string::npos || eng::strip_markup(s).find(needle) != std::string::npos;
  };
  if (found.is_string()) return in(found.get<std::string>());
  if (found.is_array())
    for (auto& e : found)
      if (e.is_string() && in(e.get<std::string>())) return true;
  // Null and numbers hold no text, so contains fails on them and !contains succeeds.
  return false;
}

bool holds(const json& found, const std::string& op, const json& want, double tol) {
  if (op == "contains" || op == "!contains") return contains(found, want.get<std::string>()) == (op == "contains");
  bool negate = op == "!=";
  // A wanted number needs a found number; anything else fails here, under != as well.
  if (want.is_number()) return found.is_number() && compare(found.get<double>(), op, want.get<double>(), tol);
  if (is_point(want)) {
    // The expected components are compared; "2,3" checks x and y of a position.
    bool same = is_point(found) && found.size() >= want.size();
    // A found value that is no point, or has fewer components than wanted, counts as different: ==
    // fails and != holds.
    for (std::size_t i = 0; same && i < want.size(); ++i)
      same = std::fabs(found[i].get<double>() - want[i].get<double>()) <= tol;
    return same != negate;
  }
  // Null, true, false and texts are compared exactly, and the tolerance plays no part. The
  // ordering operators do not get this far, because parse_expectation demands a number for them.
  return (found == want) != negate;
}

// ---- expectations ---------------------------------------------------------------------

struct Expectation {
  std::string subject;
  std::vector<std::string> args;
  std::string op;
  json want;
  double tol = kTolerance;
  std::string written;
};

using Reader = std::function<json(GameDriver&, const Expectation&)>;
struct Subject {
  const char* name;
  // The exact count of words between subject and operator. parse_expectation enforces it, which
  // lets the readers below use args[0] without a test.
  int args;
  Reader read;
};

json point(eng::Vec3 v) { return {v.x, v.y, v.z}; }
json optional_text(const std::optional<std::string>& s) { return s ? json(*s) : json(nullptr); }

const std::vector<Subject>& builtin_subjects() {
  static const std::vector<Subject> subjects = {
      {"scene", 0, [](GameDriver& d, const Expectation& e) {
         // A text names the scene, a number is its build index.
         return e.want.is_string() ? json(d.scene_name()) : json(d.scene());
       }},
      {"pref", 1, [](GameDriver& d, const Expectation& e) { return json(d.pref(e.args[0])); }},
      {"gm", 1, [](GameDriver& d, const Expectation& e) { return optional_text(d.gm(e.args[0])); }},
      {"active", 1, [](GameDriver& d, const Expectation& e) { return json(d.active(e.args[0])); }},
      {"visible", 1, [](GameDriver& d, const Expectation& e) { return json(d.visible(e.args[0])); }},
      {"enabled", 1, [](GameDriver& d, const Expectation& e) { return json(d.enabled(e.args[0])); }},
      {"playing", 1, [](GameDriver& d, const Expectation& e) { return json(d.playing(e.args[0])); }},
      {"sprite", 1, [](GameDriver& d, const Expectation& e) { return optional_text(d.sprite(e.args[0])); }},
      {"alpha", 1, [](GameDriver& d, const Expectation& e) { return json(d.alpha(e.args[0])); }},
      {"order", 1, [](GameDriver& d, const Expectation& e) { return json(d.order(e.args[0])); }},
      {"text", 1, [](GameDriver& d, const Expectation& e) { return json(d.text(e.args[0])); }},
      {"pos", 1, [](GameDriver& d, const Expectation& e) { return point(d.pos(e.args[0])); }},
      {"world", 1, [](GameDriver& d, const Expectation& e) { return point(d.world(e.args[0])); }},
      {"scale", 1, [](GameDriver& d, const Expectation& e) {
         eng::Vec2 s = d.scale(e.args[0]);
         return json{s.x, s.y};
       }},
      {"log", 0, [](GameDriver& d, const Expectation&) { return json(d.log_lines()); }},
      {"url", 0, [](GameDriver& d, const Expectation&) { return json(d.urls()); }},
  };
  return subjects;
}

const Subject* builtin_subject(std::string_view name) {
  for (auto& s : builtin_subjects())
    if (name == s.name) return &s;
  return nullptr;
}

// "SUBJECT ARGS... OP VALUE [TOLERANCE]"
Expectation parse_expectation(const std::vector<Token>& t) {
  constexpr const char* kForm = "expect SUBJECT [NAME] OP VALUE [TOLERANCE]";
  if (t.empty()) throw LineError{std::string("expect needs something to check: ") + kForm};
  Expectation e;
  e.subject = t[0].text;
  e.written = join(t);
  std::size_t op = 1;
  // A quoted operator is an ordinary word, so it can be part of the arguments without ending them.
  auto is_op = [](const Token& k) {
    for (const char* o : kOperators)
      if (!k.quoted && k.text == o) return true;
    return false;
  };
  while (op < t.size() && !is_op(t[op])) e.args.push_back(t[op++].text);
  if (op == t.size()) throw LineError{"expect " + e.written + ": no comparison (==, !=, <=, >=, <, >, contains)"};
  e.op = t[op].text;
  // For "pos Cup == 2,3 0.05" the operator is at index 2 of 5 words, so value_count is 2: the
  // point and its tolerance.
  std::size_t value_count = t.size() - op - 1;
  if (value_count == 0 || value_count > 2) throw LineError{"expect " + e.written + ": " + kForm};
  const Subject* builtin = builtin_subject(e.subject);
  // An unknown subject already stops the parse, so a registered one must exist by now. How many
  // names it takes is left for it to judge; the count below is checked for built-in subjects.
  if (!builtin && !find_expect_subject(e.subject)) throw LineError{"expect: unknown subject '" + e.subject + "'"};
  if (builtin && static_cast<int>(e.args.size()) != builtin->args)
    throw LineError{"expect " + e.subject + (builtin->args ? " takes one NAME" : " takes no NAME")};
  bool text_op = e.op == "contains" || e.op == "!contains";
  // After contains the word stays a text even if it reads as a number, because holds takes it out
  // as a string: contains 12 looks for the characters 12.
  e.want = text_op ? json(t[op + 1].text) : literal(t[op + 1]);
  if (value_count == 2) {
    if (text_op) throw LineError{"expect " + e.written + ": contains takes one text"};
    e.tol = number(t[op + 2], "tolerance");
  }
  // holds tests points and texts for sameness alone, so < with such a value would be answered as
  // if it were ==. It is refused here instead.
  bool ordering = e.op != "==" && e.op != "!=" && !text_op;
  if (ordering && !e.want.is_number()) throw LineError{"expect " + e.written + ": " + e.op + " compares numbers"};
  return e;
}

std::optional<std::string> evaluate(GameDriver& d, const Expectation& e) {
  json found;
  // A reader that throws makes the expectation fail with the reader's message instead of passing
  // the exception on. The registered subject is looked up again without a null test: parsing has
  // found it, and nothing takes entries out of the registry.
  try {
    if (const Subject* s = builtin_subject(e.subject)) found = s->read(d, e);
    else found = (*find_expect_subject(e.subject))(d, e.args);
  } catch (const std::exception& ex) {
    return "expected " + e.written + ", but " + ex.what();
  }
  if (holds(found, e.op, e.want, e.tol)) return std::nullopt;
  return "expected " + e.written + ", found " + show(found);
}

// ---- commands -----------------------------------------------------------------------

using Action = std::function<void(GameDriver&)>;
struct Context {
  // The folder a relative scenes DIR is joined to; shot and dump hand on their paths as written.
  fs::path base;
};
struct Command {
  const char* name;
  const char* usage;
  // Called while the scenario is read: it checks the words and returns an Action that holds copies
  // of the values. The driver comes in when that Action is called, so wrong usage shows before the
  // game has moved.
  std::function<Action(const std::vector<Token>&, const Context&)> parse;
};

std::optional<double> over_seconds(const std::vector<Token>& a, std::size_t at, const char* usage) {
  if (a.size() == at) return std::nullopt;
  // The tail is either absent or exactly the two words "over SECONDS". For drag, at is 3, so
  // "Brush to Cup over 2" fits with 3 + 2 = 5 words. Callers have already made sure of the first
  // at words.
  if (a.size() != at + 2 || a[at].text != "over") throw LineError{std::string("usage: ") + usage};
  double s = number(a[at + 1], "over");
  if (s < 0) throw LineError{"over: a time cannot be negative"};
  return s;
}

void count(const std::vector<Token>& a, std::size_t lo, std::size_t hi, const char* usage) {
  if (a.size() < lo || a.size() > hi) throw LineError{std::string("usage: ") + usage};
}

// One target argument: an address or a world point.
Command one_target(const char* name, const char* usage, void (GameDriver::*fn)(std::string_view)) {
  return {name, usage, [=](const std::vector<Token>& a, const Context&) -> Action {
            count(a, 1, 1, usage);
            // The Action outlives the words, so it keeps a string of its own for the driver's
            // string_view to point into. One word is allowed, so an address with spaces must be
            // quoted, while a point such as 2.33, -0.68 has been glued into one by tokenize.
            std::string target = a[0].text;
            return [=](GameDriver& d) { (d.*fn)(target); };
          }};
}

const std::vector<Command>& builtin_commands() {
  static const std::vector<Command> commands = {
      {"pref", "pref KEY VALUE", [](const std::vector<Token>& a, const Context&) -> Action {
         count(a, 2, 2, "pref KEY VALUE");
         std::string key = a[0].text;
         int value = integer(a[1], "pref");
         return [=](GameDriver& d) { d.pref(key, value); };
       }},
      {"gm", "gm FIELD VALUE|null", [](const std::vector<Token>& a, const Context&) -> Action {
         count(a, 2, 2, "gm FIELD VALUE|null");
         std::string field = a[0].text;
         std::optional<std::string> value;
         // Plain null passes nullopt to the driver, while a quoted "null" is the text of four
         // letters.
         if (a[1].quoted || a[1].text != "null") value = a[1].text;
         return [=](GameDriver& d) { d.gm(field, value); };
       }},
      {"seed", "seed N", [](const std::vector<Token>& a, const Context&) -> Action {
         count(a, 1, 1, "seed N");
         double n = number(a[0], "seed");
         if (n < 0 || n != std::floor(n)) throw LineError{"seed: a whole number from 0 up"};
         auto seed = static_cast<std::uint64_t>(n);
         return [=](GameDriver&) { eng::seed_random(seed); };
       }},
      {"scenes", "scenes DIR", [](const std::vector<Token>& a, const Context& c) -> Action {
         count(a, 1, 1, "scenes DIR");
         fs::path dir = a[0].text;
         if (dir.is_relative()) dir = c.base / dir;
         return [=](GameDriver& d) { d.set_scenes_dir(dir); };
       }},
      {"boot", "boot [INDEX]", [](const std::vector<Token>& a, const Context&) -> Action {
         count(a, 0, 1, "boot [INDEX]");
         int index = a.empty() ? 0 : integer(a[0], "boot");
         return [=](GameDriver& d) { d.boot(index); };
       }},
      {"wait", "wait SECONDS", [](const std::vector<Token>& a, const Context&) -> Action {
         count(a, 1, 1, "wait SECONDS");
         double s = number(a[0], "wait");
         if (s < 0) throw LineError{"wait: a time cannot be negative"};
         return [=](GameDriver& d) { d.wait(s); };
       }},
      {"frames", "frames N", [](const std::vector<Token>& a, const Context&) -> Action {
         count(a, 1, 1, "frames N");
         int n = integer(a[0], "frames");
         if (n < 0) throw LineError{"frames: a count cannot be negative"};
         return [=](GameDriver& d) { d.frames(n); };
       }},
      one_target("tap", "tap TARGET", &GameDriver::tap),
      one_target("flick", "flick TARGET", &GameDriver::flick),
      one_target("press", "press TARGET", &GameDriver::press),
      one_target("move", "move TARGET", &GameDriver::move),
      one_target("pick", "pick ICON", &GameDriver::pick),
      {"release", "release", [](const std::vector<Token>& a, const Context&) -> Action {
         count(a, 0, 0, "release");
         return [](GameDriver& d) { d.release(); };
       }},
      {"drag", "drag OBJECT to TARGET [over SECONDS]", [](const std::vector<Token>& a, const Context&) -> Action {
         constexpr const char* usage = "drag OBJECT to TARGET [over SECONDS]";
         if (a.size() < 3 || a[1].text != "to") throw LineError{std::string("usage: ") + usage};
         std::string object = a[0].text, target = a[2].text;
         auto over = over_seconds(a, 3, usage);
         return [=](GameDriver& d) { d.drag(object, target, over); };
       }},
      {"sweep", "sweep OBJECT GROUP [over SECONDS]", [](const std::vector<Token>& a, const Context&) -> Action {
         constexpr const char* usage = "sweep OBJECT GROUP [over SECONDS]";
         if (a.size() < 2) throw LineError{std::string("usage: ") + usage};
         std::string object = a[0].text, group = a[1].text;
         auto over = over_seconds(a, 2, usage);
         return [=](GameDriver& d) { d.sweep(object, group, over); };
       }},
      {"shot", "shot FILE.png", [](const std::vector<Token>& a, const Context&) -> Action {
         count(a, 1, 1, "shot FILE.png");
         fs::path file = a[0].text;
         return [=](GameDriver& d) { d.shot(file); };
       }},
      {"dump", "dump FILE.json", [](const std::vector<Token>& a, const Context&) -> Action {
         count(a, 1, 1, "dump FILE.json");
         fs::path file = a[0].text;
         return [=](GameDriver& d) { d.dump(file); };
       }},
  };
  return commands;
}

bool builtin_command(std::string_view name) {
  // expect has no entry in the table, but its name is taken all the same and cannot be registered.
  if (name == "expect") return true;
  for (auto& c : builtin_commands())
    if (name == c.name) return true;
  return false;
}

struct Registry {
  // std::less<> lets find take a string_view without building a string. A map also keeps its
  // entries in place when others are added, which parse_line relies on when a step stores a
  // pointer to a registered command.
  std::map<std::string, ScenarioCommand, std::less<>> commands;
  std::map<std::string, ExpectSubject, std::less<>> subjects;
};
Registry& registry() {
  // Built on first use, so a registration made during the static initialisation of another source
  // file finds it ready.
  static Registry r;
  return r;
}

ScenarioStep parse_line(const std::vector<Token>& tokens, int line, const std::string& text, const Context& ctx) {
  ScenarioStep step;
  step.line = line;
  step.text = text;
  const std::string& name = tokens[0].text;
  std::vector<Token> args(tokens.begin() + 1, tokens.end());
  if (name == "expect") {
    step.expectation = true;
    Expectation e = parse_expectation(args);
    step.run = [e](GameDriver& d) { return evaluate(d, e); };
    return step;
  }
  for (auto& c : builtin_commands()) {
    if (name != c.name) continue;
    Action act = c.parse(args, ctx);
    // A command reports trouble by throwing, which run_scenario catches; when it returns normally
    // the step has succeeded, hence the nullopt.
    step.run = [act](GameDriver& d) -> std::optional<std::string> {
      act(d);
      return std::nullopt;
    };
    return step;
  }
  if (const ScenarioCommand* fn = find_scenario_command(name)) {
    std::vector<std::string> words;
    // Registered commands get bare words: whether one was quoted is lost, and counting or
    // converting them is up to the command.
    for (auto& t : args) words.push_back(t.text);
    step.run = [fn, words](GameDriver& d) -> std::optional<std::string> {
      (*fn)(d, words);
      return std::nullopt;
    };
    return step;
  }
  throw LineError{"unknown command '" + name + "'"};
}

}  // namespace

bool register_scenario_command(const std::string& name, ScenarioCommand fn) {
  if (builtin_command(name)) return false;
  // emplace leaves an existing entry alone, so the first registration of a name stays and a second
  // one returns false.
  return registry().commands.emplace(name, std::move(fn)).second;
}

bool register_expect_subject(const std::string& name, ExpectSubject fn) {
  if (builtin_subject(name)) return false;
  return registry().subjects.emplace(name, std::move(fn)).second;
}

const ScenarioCommand* find_scenario_command(std::string_view name) {
  auto it = registry().commands.find(name);
  return it == registry().commands.end() ? nullptr : &it->second;
}

const ExpectSubject* find_expect_subject(std::string_view name) {
  auto it = registry().subjects.find(name);
  return it == registry().subjects.end() ? nullptr : &it->second;
}

std::vector<ScenarioStep> parse_scenario(std::string_view text, const std::string& label, const fs::path& base) {
  std::vector<ScenarioStep> steps;
  Context ctx{base};
  int line = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(start, end - start);
    ++line;
    start = end + 1;
    try {
      std::vector<Token> tokens = tokenize(raw);
      // Blank and comment lines are counted before they are skipped, which keeps the line numbers
      // in messages right. The skip also passes over the break below, but after the last line
      // start is end + 1, past the text, and that ends the loop.
      if (tokens.empty()) continue;
      std::size_t first = raw.find_first_not_of(" \t");
      std::size_t last = raw.find_last_not_of(" \t\r");
      // tokenize found a word, so first and last both exist and the subtraction cannot wrap. The
      // text kept for messages includes a comment at the end of the line.
      steps.push_back(parse_line(tokens, line, std::string(raw.substr(first, last - first + 1)), ctx));
    } catch (const LineError& e) {
      throw ScenarioError(label + ":" + std::to_string(line) + ": " + e.message);
    }
    if (end == text.size()) break;
  }
  return steps;
}

ScenarioResult run_scenario(GameDriver& driver, const std::vector<ScenarioStep>& steps, const std::string& label,
                            std::ostream& out) {
  ScenarioResult r;
  for (const ScenarioStep& step : steps) {
    std::optional<std::string> failure;
    try {
      failure = step.run(driver);
    } catch (const std::exception& e) {
      // The thrown message may not tell which command it came from, so the line's text is put
      // before it; a failed expectation already quotes itself.
      failure = step.text + ": " + e.what();
    }
    if (!failure) {
      if (step.expectation) ++r.passed;
      continue;
    }
    ++r.failed;
    r.failures.push_back(label + ":" + std::to_string(step.line) + ": " + *failure);
    out << r.failures.back() << '\n';
    const std::string where = driver.scene_name().empty() ? std::string("no scene yet") : driver.scene_name();
    out << "(at " << where << ", game time " << show_number(driver.engine().clock().seconds())
        << " s; random seed " << eng::random_seed() << ")\n";
    // The first failure ends the run, so failed is 0 or 1. The break still leads to the flush and
    // the summary below. Commands that succeed add nothing to passed, which counts the
    // expectations that held.
    break;
  }
  // Everything the run set is on disk (and its reports made) when the scenario ends.
  driver.engine().prefs().flush();
  out << r.passed << " passed, " << r.failed << " failed" << std::endl;
  return r;
}

namespace {
// A scenario that never ran is a failure, never "0 passed, 0 failed".
ScenarioResult not_run(const std::string& why, std::ostream& out) {
  ScenarioResult r;
  r.failed = 1;
  r.failures.push_back(why);
  out << why << '\n' << "0 passed, 1 failed" << std::endl;
  return r;
}
}  // namespace

ScenarioResult run_scenario_text(GameDriver& driver, std::string_view text, const std::string& label,
                                 const fs::path& base, std::ostream& out) {
  std::vector<ScenarioStep> steps;
  try {
    // The whole text is parsed before the first step runs, so a typo in the last line leaves the
    // game untouched.
    steps = parse_scenario(text, label, base);
  } catch (const ScenarioError& e) {
    return not_run(e.what(), out);
  }
  if (steps.empty()) return not_run(label + ": the scenario holds no command", out);
  return run_scenario(driver, steps, label, out);
}

ScenarioResult run_scenario_file(GameDriver& driver, const fs::path& file, std::ostream& out) {
  std::error_code ec;
  auto status = fs::status(file, ec);
  // Folders are caught beforehand, because on Linux opening one as a stream can succeed and the
  // trouble would show up on reading.
  if (fs::is_directory(status)) return not_run(file.string() + ": cannot read the scenario (it is a folder)", out);
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  if (in) ss << in.rdbuf();
  // An empty file passes this test, because copying nothing sets the fail bit of ss and not of in.
  // Its empty text is then turned down by run_scenario_text as holding no command.
  if (!in || in.bad()) return not_run(file.string() + ": cannot read the scenario", out);
  return run_scenario_text(driver, ss.str(), file.string(), file.parent_path(), out);
}

std::optional<std::string> check_expectation(GameDriver& driver, std::string_view expectation) {
  try {
    // Takes the words that would follow expect, without expect itself. There is no scenario line
    // to name here, so the ScenarioError carries the bare message.
    return evaluate(driver, parse_expectation(tokenize(expectation)));
  } catch (const LineError& e) {
    throw ScenarioError(e.message);
  }
}

}  // namespace salon
