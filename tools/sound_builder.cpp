// sound_builder: makes the game's sound cues from the recipes in *.sounds files
// (format in docs/art.md) with sox, Festival, espeak-ng and FluidSynth, brings every cue to one
// loudness, and writes sounds.json.
//
//   sound_builder [--jobs N] [--soundfont SF2] [--cache DIR] SOUND_DIR OUT_DIR
//   sound_builder --report [--check] [--music-volume V] SOUND_DIR OUT_DIR
//                 loudness and peak of every built cue, and the peak of the loudest mix
//
// Tools are started with argument vectors (posix_spawnp), never through a shell,
// and sox runs in repeatable mode so the same recipes give the same files. A cue whose recipe
// (and song file) is unchanged since the last build is kept as it is.

#include <nlohmann/json.hpp>

#include "sound_builder_laugh.h"
#include "sound_builder_loudness.h"
#include "sound_builder_music.h"
#include "language_tables.h"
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

struct Recipe {
  std::string name, where;  // where = "file:line"
  std::string kind;         // sox | speak | tune | music | laugh
  Args args;                // before "|"
  Args effects;             // after "|"
  std::string text;         // the recipe as written, for telling when it changed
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

// Output format shared by every cue: mono 44.1 kHz Ogg Vorbis; music is stereo.
const Args kSox = {"sox", "-R", "-V1"};
const Args kRate = {"-r", "44100", "-c", "1"};
const Args kStereo = {"-r", "44100", "-c", "2"};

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
    size_t colon = line.find(':');
    if (colon == std::string::npos) throw BuildError(where + ": expected \"Name: kind args...\"");
    Recipe r;
    r.where = where;
    r.name = line.substr(first, colon - first);
    r.name.erase(r.name.find_last_not_of(" \t") + 1);
    if (!valid_name(r.name)) throw BuildError(where + ": bad cue name \"" + r.name + "\"");
    Args toks = tokenize(line.substr(colon + 1), where);
    if (toks.empty()) throw BuildError(where + ": no recipe for " + r.name);
    r.kind = toks[0];
    auto bar = std::find(toks.begin(), toks.end(), "|");
    r.args.assign(toks.begin() + 1, bar);
    if (bar != toks.end()) r.effects.assign(bar + 1, toks.end());
    static const std::set<std::string> kinds = {"sox", "speak", "tune", "music", "laugh"};
    if (!kinds.count(r.kind))
      throw BuildError(where + ": unknown kind \"" + r.kind + "\" (sox, speak, tune, music or laugh)");
    r.text = line.substr(colon + 1);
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

uint64_t fnv1a(std::string_view s, uint64_t h = 1469598103934665603ull) {
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return h;
}

// --- the kinds ----------------------------------------------------------------
// Each writes its sound, before levelling, to `raw`.

struct Context {
  fs::path sound_dir, soundfont, cache;  // cache: what each cue was made from, outside the assets
  std::string builder;  // a digest of this program
};

void make_sox(const Recipe& r, const fs::path& raw, const fs::path&, const Context&) {
  run(concat({kSox, kRate, {"-n", raw.string()}, r.args}), r.where);
}

// The voice a language speaks with when a recipe names none: English has Festival's natural
// HTS voice, the others espeak-ng's (Festival has no voices for them in Debian).
const std::map<std::string, std::string> kVoiceOfLanguage = {
    {"en", "festival:cmu_us_slt_arctic_hts"}, {"es", "espeak:es+f4"}, {"fr", "espeak:fr+f4"},
    {"de", "espeak:de+f4"},                   {"it", "espeak:it+f4"}, {"pt-br", "espeak:pt-br+f4"}};

void make_speak(const Recipe& r, const fs::path& raw, const fs::path& work, const Context&) {
  Options o = split_options(r, {"lang", "voice", "pitch", "speed", "amp", "gap", "shift", "tempo"});
  if (o.positional.size() != 1) throw BuildError(r.where + ": speak takes one quoted text");
  const std::string lang = o.values.count("lang") ? o.values["lang"] : "en";
  std::string voice;
  if (o.values.count("voice")) voice = o.values["voice"];
  else if (kVoiceOfLanguage.count(lang)) voice = kVoiceOfLanguage.at(lang);
  else throw BuildError(r.where + ": no voice for language \"" + lang + "\"; name one with voice=");
  // ENGINE:NAME; a bare name is an espeak-ng voice
  std::string engine = "espeak";
  if (size_t c = voice.find(':'); c != std::string::npos) {
    engine = voice.substr(0, c);
    voice = voice.substr(c + 1);
  }
  if (!valid_name(voice, "+")) throw BuildError(r.where + ": bad voice \"" + voice + "\"");
  // the text goes through a file so it can never be read as an option
  const fs::path text = work / "text.txt", wav = work / "speech.wav";
  std::ofstream(text) << o.positional[0] << "\n";
  if (engine == "festival") {
    for (const char* key : {"pitch", "speed", "amp", "gap"})
      if (o.values.count(key))
        throw BuildError(r.where + ": " + key + " is an espeak-ng option; Festival voices take shift= and tempo=");
    run({"text2wave", "-eval", "(voice_" + voice + ")", text.string(), "-o", wav.string()}, r.where);
  } else if (engine == "espeak") {
    Args argv = {"espeak-ng", "-v", voice};
    for (auto [key, flag] : {std::pair{"pitch", "-p"}, {"speed", "-s"}, {"amp", "-a"}, {"gap", "-g"}})
      if (o.values.count(key)) argv.insert(argv.end(), {flag, fmt(parse_number(o.values[key], r.where))});
    argv.insert(argv.end(), {"-w", wav.string(), "-f", text.string()});
    run(argv, r.where);
  } else {
    throw BuildError(r.where + ": unknown speech engine \"" + engine + "\" (festival or espeak)");
  }
  // The voice raised (cents) or hurried without changing its pitch, for a younger sound.
  Args voice_fx;
  if (o.values.count("shift")) voice_fx.insert(voice_fx.end(), {"pitch", fmt(parse_number(o.values["shift"], r.where))});
  if (o.values.count("tempo")) voice_fx.insert(voice_fx.end(), {"tempo", "-s", fmt(parse_number(o.values["tempo"], r.where))});
  // speech comes padded with silence; cut it so the cue starts when it is played
  const Args trim_silence = {"silence", "1", "0.01", "0.5%", "reverse", "silence", "1", "0.01", "0.5%", "reverse"};
  run(concat({kSox, {wav.string()}, kRate, {raw.string()}, voice_fx, trim_silence, r.effects}), r.where);
}

// tune step=S "WAVE: C5 E5*2 - G5 ..." ... | effects
// One track per quoted part, each a row of notes one step long (*N for N steps,
// "-" for a rest; noise waves play "x"); the tracks are mixed.
void make_tune(const Recipe& r, const fs::path& raw, const fs::path& work, const Context&) {
  Options o = split_options(r, {"step"});
  const double step = o.values.count("step") ? parse_number(o.values["step"], r.where) : 0.25;
  if (!(step > 0)) throw BuildError(r.where + ": step must be positive");
  if (o.positional.empty()) throw BuildError(r.where + ": a tune needs at least one track");
  Args tracks;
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
        const double hz = 440.0 * std::pow(2.0, (sound::note_key(n, r.where) - 69) / 12.0);
        run(concat({kSox, kRate, {"-n", file, "synth", fmt(len), wave, fmt(hz), "fade", "h", "0.01", fmt(len),
                                  fmt(std::min(0.08, len / 2))}}),
            r.where);
      }
      notes.push_back(file);
    }
    if (notes.empty()) throw BuildError(r.where + ": empty track");
    const std::string track = (work / (std::to_string(t) + ".track.wav")).string();
    if (notes.size() == 1) fs::copy_file(notes[0], track);
    else run(concat({kSox, notes, {track}}), r.where);
    tracks.push_back(track);
  }
  Args mix = kSox;
  if (tracks.size() > 1) mix.push_back("-m");
  run(concat({mix, tracks, kRate, {raw.string()}, r.effects}), r.where);
}

// music FILE.song | effects — a song (relative to the recipes' folder) played by FluidSynth with
// the General MIDI sound font. Music loops, so the song is played twice and the second pass kept:
// its start carries the first pass's ringing notes, just as when the track comes round again.
void make_music(const Recipe& r, const fs::path& raw, const fs::path& work, const Context& ctx) {
  if (r.args.size() != 1) throw BuildError(r.where + ": music takes one song file");
  const fs::path song_file = ctx.sound_dir / r.args[0];
  const sound::Song song = sound::read_song(tools::read_text(song_file, r.where), song_file.generic_string());
  const fs::path midi = work / "song.mid", render = work / "render.wav";
  {
    std::ofstream out(midi, std::ios::binary);
    out << sound::midi_file(song, 2);
    if (!out) throw BuildError(r.where + ": cannot write " + midi.generic_string());
  }
  run({"fluidsynth", "-n", "-i", "-q", "-r", "44100", "-g", "0.5", "-o", "synth.chorus.active=0", "-F",
       render.string(), ctx.soundfont.string(), midi.string()},
      r.where);
  const double length = song.seconds();
  // A render cut short (FluidSynth starved on a busy machine) would trim to a short or silent track
  // and be kept as made: refuse it, so that the next build plays the song again.
  const std::string rendered = run({"soxi", "-D", render.string()}, r.where, true);
  if (parse_number(rendered.substr(0, rendered.find_last_not_of(" \n\r") + 1), r.where + ": soxi") < 2 * length - 0.05)
    throw BuildError(r.where + ": FluidSynth stopped before the song's end (" + rendered.substr(0, rendered.find('\n')) +
                     " s of " + fmt(2 * length) + " s); build again");
  run(concat({kSox, {render.string()}, kStereo, {raw.string(), "trim", fmt(length), fmt(length)}, r.effects}), r.where);
}

// laugh [seed=N] [syllables=N] [pitch=HZ] [rate=PER_SECOND] [vowel=i|e|a] [inhale=0|1] | effects
void make_laugh(const Recipe& r, const fs::path& raw, const fs::path& work, const Context&) {
  Options o = split_options(r, {"seed", "syllables", "pitch", "rate", "vowel", "inhale"});
  if (!o.positional.empty()) throw BuildError(r.where + ": laugh takes only key=value options");
  sound::Giggle g;
  auto number = [&](const char* key, double fallback, double lo, double hi) {
    if (!o.values.count(key)) return fallback;
    const double v = parse_number(o.values[key], r.where);
    if (!(v >= lo && v <= hi)) throw BuildError(r.where + ": " + key + " is " + fmt(lo) + " to " + fmt(hi));
    return v;
  };
  g.seed = unsigned(number("seed", 1, 0, 1e9));
  g.syllables = int(number("syllables", 5, 1, 20));
  g.pitch = number("pitch", 380, 100, 1200);
  g.rate = number("rate", 6, 2, 15);
  g.inhale = number("inhale", 0, 0, 1) == 1;
  if (o.values.count("vowel")) {
    const std::string& v = o.values["vowel"];
    if (v != "i" && v != "e" && v != "a") throw BuildError(r.where + ": vowel is i, e or a");
    g.vowel = v[0];
  }
  const std::vector<float> samples = sound::giggle(g, 44100);
  const fs::path pcm = work / "giggle.f32";
  {
    std::ofstream out(pcm, std::ios::binary);
    out.write(reinterpret_cast<const char*>(samples.data()), std::streamsize(samples.size() * sizeof(float)));
  }
  run(concat({kSox, {"-t", "raw", "-e", "floating-point", "-b", "32"}, kRate, {pcm.string()}, kRate, {raw.string()},
              r.effects}),
      r.where);
}

// --- levels -------------------------------------------------------------------

// Every cue and track is brought to this loudness, so none stands out or gets lost, and kept
// under the peak ceiling, so the loudest cues together over the music still do not clip (the
// report's mix stays about two decibels under full scale).
constexpr double kTargetLoudness = -23;  // LUFS
constexpr double kPeakCeiling = -10;     // dBFS

struct Samples {
  std::vector<float> data;  // interleaved
  int channels = 1;
};

Samples read_samples(const fs::path& file, const std::string& where) {
  const std::string channels = run({"soxi", "-c", file.string()}, where, true);
  Samples s;
  s.channels = int(parse_number(channels.substr(0, channels.find_last_not_of(" \n\r") + 1), where + ": soxi"));
  const std::string bytes =
      run(concat({kSox, {file.string(), "-t", "raw", "-e", "floating-point", "-b", "32", "-r", "44100", "-"}}), where, true);
  s.data.resize(bytes.size() / sizeof(float));
  std::memcpy(s.data.data(), bytes.data(), s.data.size() * sizeof(float));
  return s;
}

sound::Level measure_file(const fs::path& file, const std::string& where) {
  const Samples s = read_samples(file, where);
  return sound::measure(s.data, s.channels, 44100);
}

// Gain to the shared loudness, with the peaks that the gain would lift over the ceiling held
// by a limiter rather than leaving the cue quieter than the rest. The encoded file is measured
// (the encoder trims the highest notes, and the limiter takes some loudness) and made again
// when it is off.
sound::Level level_and_encode(const fs::path& raw, const fs::path& out, bool music, const std::string& where) {
  const Samples source = read_samples(raw, where);
  const sound::Level before = sound::measure(source.data, source.channels, 44100);
  if (before.loudness <= -70) throw BuildError(where + ": the sound is silent");
  double gain_db = kTargetLoudness - before.loudness;
  const fs::path pcm = raw.parent_path() / "levelled.f32";
  sound::Level made;
  // the encoder's ripple lifts peaks a little (more on noise): the limiter aims under the ceiling
  double limit_db = kPeakCeiling - 0.5;
  for (int pass = 0; pass < 4; ++pass) {
    Samples s = source;
    sound::gain_and_limit(s.data, s.channels, 44100, std::pow(10, gain_db / 20), std::pow(10, limit_db / 20));
    {
      std::ofstream f(pcm, std::ios::binary);
      f.write(reinterpret_cast<const char*>(s.data.data()), std::streamsize(s.data.size() * sizeof(float)));
      if (!f) throw BuildError(where + ": cannot write " + pcm.generic_string());
    }
    run(concat({kSox, {"-t", "raw", "-e", "floating-point", "-b", "32", "-r", "44100", "-c", std::to_string(s.channels),
                       pcm.string(), "-C", music ? "0" : "4", out.string()}}),
        where);
    made = measure_file(out, where);
    const bool over = made.peak > kPeakCeiling;
    if (std::abs(made.loudness - kTargetLoudness) < 0.2 && !over) break;
    gain_db += kTargetLoudness - made.loudness;
    if (over) limit_db -= made.peak - kPeakCeiling;
  }
  if (std::abs(made.loudness - kTargetLoudness) > 1)
    std::cerr << "sound_builder: warning: " << where << ": reaches " << fmt(made.loudness) << " LUFS, not "
              << fmt(kTargetLoudness) << " (its peaks stand too far over the rest, or most of it is too low to hear)\n";
  return made;
}

// --- building, with the cues made last time kept --------------------------------

struct Built {
  double length = 0;
};

// What the cue is made from: the builder itself (a change in how sounds are made or levelled
// makes every cue again), the recipe, a song's text and the sound font.
std::string cache_key(const Recipe& r, const Context& ctx) {
  std::string what = ctx.builder + "\n" + r.name + ":" + r.text;
  if (r.kind == "music" && !r.args.empty())
    what += "\n" + tools::read_text(ctx.sound_dir / r.args[0], r.where) + "\n" + ctx.soundfont.string();
  char buf[20];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(fnv1a(what)));
  return buf;
}

Built build(const Recipe& r, const fs::path& out_dir, const Context& ctx) {
  const fs::path out = out_dir / "sound" / (r.name + ".ogg");
  const fs::path stamp = ctx.cache / (r.name + ".made");
  const std::string key = cache_key(r, ctx);
  Built b;
  if (fs::exists(out)) {
    std::ifstream in(stamp);
    std::string old;
    if (in >> old >> b.length && old == key) return b;
  }
  // scratch files beside the stamps, so a failed build leaves nothing among the assets
  const fs::path work = ctx.cache / ("work-" + r.name);
  fs::remove_all(work);
  fs::create_directories(work);
  const fs::path raw = work / "raw.wav";
  using Maker = void (*)(const Recipe&, const fs::path&, const fs::path&, const Context&);
  static const std::map<std::string, Maker> makers = {
      {"sox", make_sox}, {"speak", make_speak}, {"tune", make_tune}, {"music", make_music}, {"laugh", make_laugh}};
  makers.at(r.kind)(r, raw, work, ctx);
  level_and_encode(raw, out, r.kind == "music", r.where);
  fs::remove_all(work);
  const std::string len = run({"soxi", "-D", out.string()}, r.where, true);
  b.length = parse_number(len.substr(0, len.find_last_not_of(" \n\r") + 1), r.where + ": soxi");
  std::ofstream(stamp) << key << " " << fmt(b.length) << "\n";
  return b;
}

// What a cue is, for the report: music, voice (speech and laughs) or an effect.
std::string role(const Recipe& r) {
  if (r.kind == "music") return "music";
  if (r.kind == "speak" || r.kind == "laugh") return "voice";
  return "effect";
}

// A spoken cue is made once more in each language whose table (assets/text beside the recipes)
// has its words: "Spa_Sound@fr", in that language's voice. A cue that names its voice or its
// language is left as it is.
void add_language_takes(const fs::path& texts_dir, std::vector<Recipe>& recipes) {
  std::error_code ec;
  if (!fs::is_directory(texts_dir, ec)) return;
  const size_t authored = recipes.size();
  for (const tools::LanguageTable& t : tools::read_language_tables(texts_dir)) {
    if (t.code == "en") continue;
    std::string voice_lang = t.code;
    for (char& c : voice_lang) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (size_t i = 0; i < authored; ++i) {
      const Recipe& r = recipes[i];
      if (r.kind != "speak") continue;
      Args args;
      bool own_voice = false;
      std::string words;
      for (const std::string& a : r.args) {
        if (a.starts_with("lang=") || a.starts_with("voice=")) own_voice = true;
        if (a.find('=') == std::string::npos || a.find(' ') != std::string::npos) words = a;
      }
      auto said_it = t.texts.find(words);
      if (own_voice || words.empty() || said_it == t.texts.end()) continue;
      const std::string& said = said_it->second;
      for (const std::string& a : r.args) args.push_back(a == words ? said : a);
      args.push_back("lang=" + voice_lang);
      Recipe v = r;
      v.name = r.name + "@" + t.code;
      v.where = r.where + " (" + t.code + ")";
      v.args = std::move(args);
      v.text = r.text + " @" + t.code + " " + said;
      recipes.push_back(std::move(v));
    }
  }
}

std::vector<Recipe> read_all(const fs::path& src) {
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(src))
    if (e.path().extension() == ".sounds") files.push_back(e.path());
  std::sort(files.begin(), files.end());

  std::vector<Recipe> recipes;
  std::map<std::string, std::string> seen;
  for (const fs::path& f : files)
    for (Recipe& r : read_recipes(f)) {
      if (auto [it, fresh] = seen.emplace(r.name, r.where); !fresh)
        throw BuildError(r.where + ": " + r.name + " is already made at " + it->second);
      recipes.push_back(std::move(r));
    }
  add_language_takes(src.parent_path() / "text", recipes);
  return recipes;
}

int build_all(const fs::path& src, const fs::path& out_dir, const fs::path& cache, unsigned jobs,
              const fs::path& soundfont) {
  const std::vector<Recipe> recipes = read_all(src);
  std::set<std::string> seen;
  for (const Recipe& r : recipes) seen.insert(r.name);
  const Context ctx{src, soundfont, cache, std::to_string(fnv1a(tools::read_text("/proc/self/exe", "sound_builder")))};
  fs::create_directories(out_dir / "sound");
  fs::create_directories(cache);
  std::vector<Built> built(recipes.size());
  tools::parallel_for(recipes.size(), jobs, [&](size_t i) { built[i] = build(recipes[i], out_dir, ctx); });

  // cues whose recipe is gone
  for (const fs::path& dir : {out_dir / "sound", cache})
    for (const auto& e : fs::directory_iterator(dir))
      if ((e.path().extension() == ".ogg" || e.path().extension() == ".made") && !seen.count(e.path().stem().string()))
        fs::remove(e.path());

  std::string text = "{\"sounds\":[";
  for (size_t i = 0; i < recipes.size(); ++i) {
    nlohmann::ordered_json j;
    j["name"] = recipes[i].name;
    j["file"] = "sound/" + recipes[i].name + ".ogg";
    // to the millisecond: finer is below a frame, and the manifest is loaded before the first frame
    j["length"] = std::round(built[i].length * 1000) / 1000;
    text += (i ? ",\n" : "\n") + j.dump();
  }
  text += "\n]}\n";
  tools::write_file_atomically(out_dir / "sounds.json", text);
  return 0;
}

// --- the report -----------------------------------------------------------------

// Prints every cue's loudness and peak, the spread, how far the voice sits over the music, and
// the peak of a mix rendered with sox: each music track at its scene volume with the loudest
// effects and voices starting together on top. With --check, a figure out of bounds fails.
int report(const fs::path& src, const fs::path& out_dir, double music_volume, bool check) {
  struct Cue {
    std::string name, role, file;
    bool giggle = false;
    double loudness = -70, peak = -120, length = 0, pitch = 0;
  };
  std::vector<Cue> cues;
  for (const Recipe& r : read_all(src))
    cues.push_back({r.name, role(r), (out_dir / "sound" / (r.name + ".ogg")).string(), r.kind == "laugh"});
  if (cues.empty()) throw BuildError("no recipes in " + src.generic_string());
  tools::parallel_for(cues.size(), tools::default_jobs(16), [&](size_t i) {
    const Samples s = read_samples(cues[i].file, cues[i].name);
    const sound::Level l = sound::measure(s.data, s.channels, 44100);
    cues[i].loudness = l.loudness;
    cues[i].peak = l.peak;
    cues[i].length = double(s.data.size()) / s.channels / 44100;
    if (cues[i].giggle && s.channels == 1) cues[i].pitch = sound::median_pitch(s.data, 44100);
  });

  const double music_gain = 20 * std::log10(music_volume);
  double lo = 1e9, hi = -1e9, voice_hi = -1e9, music_lo = 1e9;
  std::printf("%-22s %-7s %7s %9s %8s\n", "cue", "role", "length", "loudness", "peak");
  for (const Cue& c : cues) {
    std::printf("%-22s %-7s %6.2fs %5.1f LUFS %5.1f dB\n", c.name.c_str(), c.role.c_str(), c.length, c.loudness, c.peak);
    lo = std::min(lo, c.loudness);
    hi = std::max(hi, c.loudness);
    if (c.role == "voice") voice_hi = std::max(voice_hi, c.loudness);
    if (c.role == "music") music_lo = std::min(music_lo, c.loudness + music_gain);
  }
  const double spread = hi - lo;
  const double voice_over_music = voice_hi > -1e9 && music_lo < 1e9 ? voice_hi - music_lo : 0;
  std::printf("loudness spread: %.2f LU (%.1f to %.1f LUFS)\n", spread, lo, hi);
  std::printf("loudest voice over the quietest music (at volume %.2f): %+.2f dB\n", music_volume, voice_over_music);
  for (const Cue& c : cues)
    if (c.giggle) std::printf("giggle %-15s pitch %4.0f Hz (median of its voiced frames)\n", c.name.c_str(), c.pitch);

  // What can sound at once: two voices (the laugh loop's giggle and a cheer) and two effects
  // (a press and a rubbing tool). The loudest-peaking of each kind play together over every
  // track; takes and numbered variants of one cue share one source, so one of them counts.
  std::vector<const Cue*> by_peak;
  for (const Cue& c : cues)
    if (c.role != "music") by_peak.push_back(&c);
  std::sort(by_peak.begin(), by_peak.end(), [](const Cue* a, const Cue* b) { return a->peak > b->peak; });
  std::vector<const Cue*> loud;
  std::set<std::string> families;
  std::map<std::string, int> of_role;
  for (const Cue* c : by_peak) {
    const std::string family = c->name.substr(0, c->name.find_last_not_of("0123456789") + 1);
    if (of_role[c->role] < 2 && families.insert(family).second) {
      loud.push_back(c);
      of_role[c->role]++;
    }
  }
  const fs::path work = fs::temp_directory_path() / ("sound-report-" + std::to_string(getpid()));
  fs::create_directories(work);
  double worst = -120;
  std::string worst_track;
  int tracks = 0;
  for (const Cue& m : cues) {
    if (m.role != "music") continue;
    ++tracks;
    const fs::path out = work / "mix.wav";
    // the cues are mono, the music stereo: every input is made stereo and cut to 4 s
    Args stereo_cues;
    for (size_t i = 0; i < loud.size(); ++i) {
      const fs::path st = work / (std::to_string(i) + ".wav");
      // one frame (1/60 s) apart: cues set off by different presses start in different frames,
      // and noise cues (made from the same noise) would otherwise add up sample for sample
      run(concat({kSox, {loud[i]->file}, kStereo, {st.string(), "pad", fmt(1 + double(i) / 60)}}), "report");
      stereo_cues.push_back(st.string());
    }
    // mixed at half level, so a sum over full scale shows rather than being clipped by sox
    Args argv = concat({kSox, {"-m", "-v", fmt(music_volume / 2), m.file}});
    for (const std::string& st : stereo_cues) argv.insert(argv.end(), {"-v", "0.5", st});
    argv.insert(argv.end(), {"-e", "floating-point", "-b", "32", out.string(), "trim", "0", "4"});
    run(argv, "report");
    const double peak = measure_file(out, "report").peak + 20 * std::log10(2.0);
    std::printf("mix over %-16s peak %6.2f dBFS\n", m.name.c_str(), peak);
    if (peak > worst) worst = peak, worst_track = m.name;
  }
  fs::remove_all(work);
  std::string names;
  for (const Cue* c : loud) names += (names.empty() ? "" : " + ") + c->name;
  if (tracks) std::printf("loudest mix: %s over %s: peak %.2f dBFS\n", names.c_str(), worst_track.c_str(), worst);

  if (!check) return 0;
  bool ok = true;
  auto fail = [&](const std::string& what) {
    std::fprintf(stderr, "sound_builder: %s\n", what.c_str());
    ok = false;
  };
  if (spread > 2) fail("loudness spread " + fmt(spread) + " LU is over 2 LU");
  if (voice_over_music > 3) fail("voice sits " + fmt(voice_over_music) + " dB over the music (3 at most)");
  if (tracks && worst >= 0) fail("the loudest mix clips (" + fmt(worst) + " dBFS)");
  for (const Cue& c : cues)
    if (c.giggle && !(c.pitch >= sound::kChildPitchLow && c.pitch <= sound::kChildPitchHigh))
      fail(c.name + ": a giggle at " + fmt(c.pitch) + " Hz is no child's (" + fmt(sound::kChildPitchLow) + " to " +
           fmt(sound::kChildPitchHigh) + " Hz)");
  return ok ? 0 : 1;
}

int main_impl(int argc, char** argv) {
  unsigned jobs = tools::default_jobs(16);
  fs::path soundfont = "/usr/share/sounds/sf2/FluidR3_GM.sf2", cache;
  bool want_report = false, check = false;
  double music_volume = 0.8;  // the home scene's tracks
  Args pos;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--jobs" && i + 1 < argc) jobs = unsigned(std::max(1.0, parse_number(argv[++i], a)));
    else if (a == "--soundfont" && i + 1 < argc) soundfont = argv[++i];
    else if (a == "--cache" && i + 1 < argc) cache = argv[++i];
    else if (a == "--report") want_report = true;
    else if (a == "--check") check = true;
    else if (a == "--music-volume" && i + 1 < argc) music_volume = parse_number(argv[++i], a);
    else if (a.starts_with("--")) throw BuildError("unknown option " + a);
    else pos.push_back(a);
  }
  if (pos.size() != 2) {
    std::cerr << "usage: sound_builder [--jobs N] [--soundfont SF2] [--cache DIR] SOUND_DIR OUT_DIR\n"
                 "       sound_builder --report [--check] [--music-volume V] SOUND_DIR OUT_DIR\n";
    return 2;
  }
  if (want_report) return report(pos[0], pos[1], music_volume, check);
  // beside the assets by default, so the stamps are never packed with them
  if (cache.empty()) cache = fs::absolute(pos[1]).parent_path() / "sound-cache";
  return build_all(pos[0], pos[1], cache, jobs, soundfont);
}

}  // namespace

int main(int argc, char** argv) {
  return tools::guarded_main("sound_builder", [&] { return main_impl(argc, argv); });
}
