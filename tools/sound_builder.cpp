// sound_builder: makes the game's sound cues from the recipes in *.sounds files
// (format in docs/art.md) with sox and espeak-ng, and writes sounds.json.
//
//   sound_builder [--jobs N] SOUND_DIR OUT_DIR
//
// Tools are started with argument vectors (posix_spawnp), never through a shell,
// and sox runs in repeatable mode so the same recipes give the same files.

#include <nlohmann/json.hpp>

#include "tool_support.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// Recipes are all parsed and checked for duplicate names before any tool starts, then built in
// parallel, one output file per recipe. The function for a recipe's kind turns it into argument
// vectors, and run() starts each tool and waits for it. Threads share no locks: a cue has its own
// work folder, named after it, and its own slot in the results, which is why names must be unique.
// The JSON list is written last, so a failed recipe leaves the previous list in place.
extern char** environ;

namespace fs = std::filesystem;

namespace {

using tools::BuildError;

using Args = std::vector<std::string>;

// One recipe line split into words, not yet checked against what its kind accepts; the make_
// functions do that.
struct Recipe {
  std::string name, where;  // where = "file:line"
  std::string kind;         // sox | speak | tune
  Args args;                // before "|"
  // Appended after the output file of the last sox call for speak and tune. Stays empty for sox
  // recipes, whose args are already an effect chain.
  Args effects;             // after "|"
};

// --- running tools ------------------------------------------------------------

// Runs argv; returns its stdout when `capture`. Throws naming the recipe on failure.
std::string run(const Args& argv, const std::string& where, bool capture = false) {
  std::vector<char*> cargv;
  // The pointers borrow the strings in argv, which outlive the call. The cast is needed because
  // posix_spawnp takes char* const[].
  for (const std::string& a : argv) cargv.push_back(const_cast<char*>(a.c_str()));
  cargv.push_back(nullptr);

  int fds[2] = {-1, -1};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (capture) {
    if (pipe(fds) != 0) throw BuildError(where + ": pipe failed");
    // The child gets the pipe's write end as its stdout, then drops both original descriptors.
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
  }
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, cargv[0], &actions, nullptr, cargv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  std::string out;
  if (capture) {
    // The parent must close its copy of the write end first, or read() would never see end of
    // file. The pipe is then drained before waitpid, since a child blocked on a full pipe would
    // never exit.
    close(fds[1]);
    if (rc == 0) {
      char buf[4096];
      for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, size_t(n));
    }
    close(fds[0]);
  }
  // posix_spawnp returns the error number rather than setting errno. The test waits until here so
  // that the pipe is closed on failure too.
  if (rc != 0) throw BuildError(where + ": cannot start " + argv[0] + ": " + std::strerror(rc));
  int status = 0;
  // A signal can interrupt the wait, so it is retried; otherwise status would be read before the
  // child has finished.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
  // A tool killed by a signal counts as failed, just like a non-zero exit code.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::string cmd;
    for (const std::string& a : argv) cmd += (cmd.empty() ? "" : " ") + a;
    throw BuildError(where + ": failed: " + cmd);
  }
  return out;
}

// Output format shared by every cue: mono 44.1 kHz Ogg Vorbis.
const Args kSox = {"sox", "-R", "-V1"};
// sox applies format options to the file named next, so the place of kRate in a command decides
// whether it describes the input or the output.
const Args kRate = {"-r", "44100", "-c", "1"};

Args concat(std::initializer_list<Args> parts) {
  Args out;
  for (const Args& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// --- recipes ------------------------------------------------------------------

// Splits on blanks; "double quotes" group words (\" and \\ escape inside them).
Args tokenize(const std::string& line, const std::string& where) {
  Args out;
  size_t i = 0;
  while (i < line.size()) {
    if (std::isspace(static_cast<unsigned char>(line[i]))) { ++i; continue; }
    std::string tok;
    bool quoted = false;
    while (i < line.size() && (quoted || !std::isspace(static_cast<unsigned char>(line[i])))) {
      char c = line[i++];
      // Quotes toggle inside a word and are dropped, so a"b c"d gives the single word ab cd, and
      // "" gives an empty word.
      if (c == '"') quoted = !quoted;
      else if (quoted && c == '\\' && i < line.size()) tok += line[i++];
      else tok += c;
    }
    if (quoted) throw BuildError(where + ": unclosed quote");
    out.push_back(tok);
  }
  return out;
}

// Cue names become file names, so slashes and dots are refused; this also lets stem() recover the
// name from NAME.ogg. The extra characters widen the set for one caller.
bool valid_name(const std::string& s, std::string_view extra = "") {
  return !s.empty() && std::all_of(s.begin(), s.end(), [&](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' ||
           extra.find(c) != std::string_view::npos;
  });
}

std::vector<Recipe> read_recipes(const fs::path& file) {
  std::ifstream in(file);
  if (!in) throw BuildError(file.generic_string() + ": cannot read");
  std::vector<Recipe> out;
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    const std::string where = file.generic_string() + ":" + std::to_string(n);
    size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    // Only the first colon ends the name, so the colons inside tune tracks survive.
    size_t colon = line.find(':');
    if (colon == std::string::npos) throw BuildError(where + ": expected \"Name: kind args...\"");
    Recipe r;
    r.where = where;
    r.name = line.substr(first, colon - first);
    // If only blanks are left, find_last_not_of gives npos, npos + 1 wraps to 0 and the name is
    // erased whole; valid_name then rejects it.
    r.name.erase(r.name.find_last_not_of(" \t") + 1);
    if (!valid_name(r.name)) throw BuildError(where + ": bad cue name \"" + r.name + "\"");
    Args toks = tokenize(line.substr(colon + 1), where);
    if (toks.empty()) throw BuildError(where + ": no recipe for " + r.name);
    r.kind = toks[0];
    // For speak pitch=60 "hi there" | reverb, args become pitch=60 and hi there, and effects
    // become reverb. Without a bar, args take everything after the kind.
    auto bar = std::find(toks.begin(), toks.end(), "|");
    r.args.assign(toks.begin() + 1, bar);
    if (bar != toks.end()) r.effects.assign(bar + 1, toks.end());
    if (r.kind != "sox" && r.kind != "speak" && r.kind != "tune")
      throw BuildError(where + ": unknown kind \"" + r.kind + "\" (sox, speak or tune)");
    if (r.kind == "sox" && !r.effects.empty())
      throw BuildError(where + ": a sox recipe is one effect chain; drop the \"|\"");
    out.push_back(std::move(r));
  }
  return out;
}

// key=value options of speak and tune; everything else is positional.
struct Options {
  std::map<std::string, std::string> values;
  Args positional;
};

Options split_options(const Recipe& r, const std::set<std::string>& keys) {
  Options o;
  for (const std::string& a : r.args) {
    size_t eq = a.find('=');
    // A word with a space is text or a track even if it contains "=", so "a = b" can be spoken. A
    // single word with "=" is read as an option.
    if (eq == std::string::npos || a.find(' ') != std::string::npos) {
      o.positional.push_back(a);
      continue;
    }
    std::string key = a.substr(0, eq);
    if (!keys.count(key)) throw BuildError(r.where + ": unknown option \"" + key + "\"");
    // A repeated key keeps its last value.
    o.values[key] = a.substr(eq + 1);
  }
  return o;
}

using tools::parse_number;

// Six significant digits, without trailing zeros: 261.62557 becomes 261.626 and 0.50 becomes 0.5.
std::string fmt(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

// --- the three kinds ------------------------------------------------------------

void make_sox(const Recipe& r, const fs::path& out, const fs::path&) {
  // The input is the null file -n, so the recipe's args, placed after the output file, must
  // generate the sound themselves.
  run(concat({kSox, kRate, {"-n", out.string()}, r.args}), r.where);
}

void make_speak(const Recipe& r, const fs::path& out, const fs::path& work) {
  Options o = split_options(r, {"voice", "pitch", "speed", "amp", "gap"});
  if (o.positional.size() != 1) throw BuildError(r.where + ": speak takes one quoted text");
  std::string voice = o.values.count("voice") ? o.values["voice"] : "en+f3";
  if (!valid_name(voice, "+"))
    throw BuildError(r.where + ": bad voice \"" + voice + "\"");
  Args argv = {"espeak-ng", "-v", voice};
  for (auto [key, flag] : {std::pair{"pitch", "-p"}, {"speed", "-s"}, {"amp", "-a"}, {"gap", "-g"}})
    if (o.values.count(key)) argv.insert(argv.end(), {flag, fmt(parse_number(o.values[key], r.where))});
  // the text goes through a file so it can never be read as an option
  const fs::path text = work / "text.txt", wav = work / "speech.wav";
  // The temporary stream is closed at the end of this statement, so the text is on disk before
  // espeak-ng opens it.
  std::ofstream(text) << o.positional[0] << "\n";
  argv.insert(argv.end(), {"-w", wav.string(), "-f", text.string()});
  run(argv, r.where);
  // espeak pads its speech with silence; cut it so the cue starts when it is played
  const Args trim_silence = {"silence", "1", "0.01", "0.5%", "reverse", "silence", "1", "0.01", "0.5%", "reverse"};
  // The recipe's effects come after the trimming, so a tail they add, such as an echo, is not cut
  // off.
  run(concat({kSox, {wav.string()}, kRate, {out.string()}, trim_silence, r.effects}), r.where);
}

// Frequency of a note like C4, F#5 or Bb3 (A4 = 440 Hz).
double note_hz(const std::string& note, const std::string& where) {
  // Semitones from A within one octave. Octaves start at C, so C to G lie below A.
  static const std::map<char, int> base = {{'C', -9}, {'D', -7}, {'E', -5}, {'F', -4},
                                           {'G', -2}, {'A', 0},  {'B', 2}};
  auto bad = [&] { return BuildError(where + ": bad note \"" + note + "\""); };
  if (note.size() < 2 || !base.count(note[0])) throw bad();
  int semis = base.at(note[0]);
  size_t i = 1;
  if (note[i] == '#') semis++, i++;
  else if (note[i] == 'b') semis--, i++;
  // Exactly one octave digit must remain. The size test comes first, so "C#" fails before note[i]
  // is looked at.
  if (i + 1 != note.size() || !std::isdigit(static_cast<unsigned char>(note[i]))) throw bad();
  // Bb3 is 2 - 1 - 12 = -11 semitones from A4, about 233.08 Hz; C4 is -9, about 261.63 Hz.
  semis += (note[i] - '4') * 12;
  return 440.0 * std::pow(2.0, semis / 12.0);
}

// tune step=S "WAVE: C5 E5*2 - G5 ..." ... | effects
// One track per quoted part, each a row of notes one step long (*N for N steps,
// "-" for a rest; noise waves play "x"); the tracks are mixed.
void make_tune(const Recipe& r, const fs::path& out, const fs::path& work) {
  Options o = split_options(r, {"step"});
  const double step = o.values.count("step") ? parse_number(o.values["step"], r.where) : 0.25;
  if (!(step > 0)) throw BuildError(r.where + ": step must be positive");
  if (o.positional.empty()) throw BuildError(r.where + ": a tune needs at least one track");
  Args tracks;
  // Runs on across tracks, so note files of different tracks never share a name in the work
  // folder.
  int note_index = 0;
  for (size_t t = 0; t < o.positional.size(); ++t) {
    const std::string& part = o.positional[t];
    size_t colon = part.find(':');
    if (colon == std::string::npos) throw BuildError(r.where + ": track needs \"wave: notes\"");
    const std::string wave = tokenize(part.substr(0, colon), r.where).at(0);
    static const std::set<std::string> tones = {"sine", "square", "triangle", "sawtooth", "pluck"};
    static const std::set<std::string> noises = {"whitenoise", "pinknoise", "brownnoise"};
    const bool noise = noises.count(wave) > 0;
    if (!noise && !tones.count(wave)) throw BuildError(r.where + ": unknown wave \"" + wave + "\"");
    Args notes;
    for (const std::string& tok : tokenize(part.substr(colon + 1), r.where)) {
      std::string n = tok;
      double len = step;
      // The length is cut off before the note is examined, so rests and noise can be stretched
      // too. With step 0.25, E5*2 lasts 0.5 seconds and -*3 lasts 0.75.
      if (size_t star = n.find('*'); star != std::string::npos) {
        len = step * parse_number(n.substr(star + 1), r.where);
        n.resize(star);
      }
      const std::string file = (work / (std::to_string(note_index++) + ".wav")).string();
      if (n == "-") {
        run(concat({kSox, kRate, {"-n", file, "trim", "0", fmt(len)}}), r.where);
      } else if (noise) {
        // a noise "note" (x) swells and fades: a whoosh
        if (n != "x") throw BuildError(r.where + ": noise tracks take x and -, not \"" + n + "\"");
        run(concat({kSox, kRate, {"-n", file, "synth", fmt(len), wave, "fade", "q", fmt(len / 2), fmt(len),
                                  fmt(len / 2)}}),
            r.where);
      } else {
        // soft attack and release so notes join without clicks
        run(concat({kSox, kRate, {"-n", file, "synth", fmt(len), wave, fmt(note_hz(n, r.where)), "fade",
                                  "h", "0.01", fmt(len), fmt(std::min(0.08, len / 2))}}),
            r.where);
      }
      notes.push_back(file);
    }
    if (notes.empty()) throw BuildError(r.where + ": empty track");
    const std::string track = (work / (std::to_string(t) + ".track.wav")).string();
    // A single note needs no joining. copy_file refuses an existing target, which relies on
    // build() having emptied the work folder.
    if (notes.size() == 1) fs::copy_file(notes[0], track);
    else run(concat({kSox, notes, {track}}), r.where);
    tracks.push_back(track);
  }
  Args mix = kSox;
  // sox needs at least two inputs to mix, so a lone track goes through without -m.
  if (tracks.size() > 1) mix.push_back("-m");
  run(concat({mix, tracks, kRate, {out.string()}, r.effects}), r.where);
}

struct Built {
  double length = 0;
};

Built build(const Recipe& r, const fs::path& out_dir) {
  const fs::path out = out_dir / "sound" / (r.name + ".ogg");
  const fs::path work = out_dir / "sound" / (".work-" + r.name);
  // Clears what a failed run left behind, since an exception skips the removal below.
  fs::remove_all(work);
  fs::create_directories(work);
  if (r.kind == "sox") make_sox(r, out, work);
  else if (r.kind == "speak") make_speak(r, out, work);
  else make_tune(r, out, work);
  fs::remove_all(work);
  const std::string len = run({"soxi", "-D", out.string()}, r.where, true);
  // parse_number accepts no trailing characters, so soxi's newline is cut first. Blank output
  // becomes an empty string and is reported as not a number.
  return {parse_number(len.substr(0, len.find_last_not_of(" \n\r") + 1), r.where + ": soxi")};
}

int main_impl(int argc, char** argv) {
  unsigned jobs = tools::default_jobs(16);
  Args pos;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Values below 1 are raised to 1 and fractions dropped. A final --jobs without a value falls
    // through to the unknown option error.
    if (a == "--jobs" && i + 1 < argc) jobs = unsigned(std::max(1.0, parse_number(argv[++i], a)));
    else if (a.starts_with("--")) throw BuildError("unknown option " + a);
    else pos.push_back(a);
  }
  if (pos.size() != 2) {
    std::cerr << "usage: sound_builder [--jobs N] SOUND_DIR OUT_DIR\n";
    return 2;
  }
  const fs::path src = pos[0], out_dir = pos[1];
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(src))
    if (e.path().extension() == ".sounds") files.push_back(e.path());
  // Directory order is unspecified; sorting fixes the order of the JSON entries and which of two
  // duplicates is reported.
  std::sort(files.begin(), files.end());

  std::vector<Recipe> recipes;
  // Maps a cue name to where it was defined, for the duplicate error and later for finding
  // outdated .ogg files.
  std::map<std::string, std::string> seen;
  for (const fs::path& f : files)
    for (Recipe& r : read_recipes(f)) {
      if (auto [it, fresh] = seen.emplace(r.name, r.where); !fresh)
        throw BuildError(r.where + ": " + r.name + " is already made at " + it->second);
      recipes.push_back(std::move(r));
    }

  fs::create_directories(out_dir / "sound");
  // Sized beforehand so each thread writes only its own element, and results keep recipe order
  // whichever cue finishes first.
  std::vector<Built> built(recipes.size());
  // Throws once all the workers are done if any recipe failed, so the cleanup and the JSON below
  // are then skipped.
  tools::parallel_for(recipes.size(), jobs, [&](size_t i) { built[i] = build(recipes[i], out_dir); });

  // cues whose recipe is gone
  for (const auto& e : fs::directory_iterator(out_dir / "sound"))
    if (e.path().extension() == ".ogg" && !seen.count(e.path().stem().string())) fs::remove(e.path());

  // The outer object is put together by hand to keep one cue per line; dump() handles the quoting
  // within each entry.
  std::string text = "{\"sounds\":[";
  for (size_t i = 0; i < recipes.size(); ++i) {
    nlohmann::ordered_json j;
    j["name"] = recipes[i].name;
    j["file"] = "sound/" + recipes[i].name + ".ogg";
    j["length"] = built[i].length;
    text += (i ? ",\n" : "\n") + j.dump();
  }
  text += "\n]}\n";
  tools::write_file_atomically(out_dir / "sounds.json", text);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return tools::guarded_main("sound_builder", [&] { return main_impl(argc, argv); });
}
