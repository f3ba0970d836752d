/*
 * Turns a line-based song text into a flat list of timed notes, and that list into the bytes of a
 * single-track MIDI file. The reader keeps a current section and a table of parts as it goes: a
 * chords line fixes the section's length, then part lines fill it with notes, either written out
 * or drawn from the chords by a named pattern. Once all lines are read, the form strings copies of
 * the sections together into one song. The writer then converts beats to ticks, sorts the events
 * and stores the gaps between them. Bad input throws a BuildError naming the file and, where there
 * is one, the line.
 */
#include "sound_builder_music.h"

#include "tool_support.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

namespace sound {

using tools::BuildError;
using tools::parse_number;

namespace {

std::string num(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// A declared instrument: later lines starting with its name play on its channel, and `octave`
// places its patterns.
struct Part {
  int channel = 0, octave = 4;
  bool drums = false;
};

struct Chord {
  int root = 0;                // pitch class, C = 0
  std::vector<int> intervals;  // semitones over the root, the root first
  double start = 0, length = 0;  // beats within the section
};

struct Section {
  // Set by the chords line; written lines must add up to exactly this, and drum patterns stop at
  // it.
  double beats = 0;
  std::vector<Chord> chords;
  std::vector<Note> notes;  // from 0 within the section
  bool has_chords = false;
};

// Reads a letter and an optional accidental from the front of `s` and leaves `i` just past them,
// so the caller can parse what follows.
int pitch_class(const std::string& s, size_t& i, const std::string& where) {
  static const std::map<char, int> base = {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5}, {'G', 7}, {'A', 9}, {'B', 11}};
  if (s.empty() || !base.count(s[0])) throw BuildError(where + ": bad note \"" + s + "\"");
  int pc = base.at(s[0]);
  i = 1;
  if (i < s.size() && s[i] == '#') pc++, i++;
  else if (i < s.size() && s[i] == 'b') pc--, i++;
  // Wraps into 0..11: Cb is -1 and becomes 11, B# is 12 and becomes 0. The octave this crosses is
  // put right in note_key.
  return (pc + 12) % 12;
}

Chord parse_chord(const std::string& s, const std::string& where) {
  static const std::map<std::string, std::vector<int>> qualities = {
      {"", {0, 4, 7}},      {"m", {0, 3, 7}},        {"7", {0, 4, 7, 10}},  {"maj7", {0, 4, 7, 11}},
      {"m7", {0, 3, 7, 10}}, {"sus2", {0, 2, 7}},    {"sus4", {0, 5, 7}},   {"dim", {0, 3, 6}},
      {"6", {0, 4, 7, 9}},  {"add9", {0, 4, 7, 14}}, {"m6", {0, 3, 7, 9}}};
  Chord c;
  size_t i = 0;
  c.root = pitch_class(s, i, where);
  // The whole rest of the name must match a quality. "F#m7" leaves i at 2 with root 6, and "m7"
  // gives 0, 3, 7, 10; a bare "F#" looks up the empty quality, a major triad.
  auto q = qualities.find(s.substr(i));
  if (q == qualities.end()) throw BuildError(where + ": unknown chord \"" + s + "\"");
  c.intervals = q->second;
  return c;
}

// A note token: NOTE or "-" (rest), then *N or /N for its length in beats (1 by default).
double token_length(std::string& tok, const std::string& where) {
  // The length suffix is cut off `tok`, leaving the caller only the note names or "-". "C4+E4*2"
  // returns 2 and leaves "C4+E4"; "C4/2" returns 0.5.
  double len = 1;
  if (size_t star = tok.find('*'); star != std::string::npos) {
    len = parse_number(tok.substr(star + 1), where);
    tok.resize(star);
  } else if (size_t slash = tok.find('/'); slash != std::string::npos) {
    len = 1 / parse_number(tok.substr(slash + 1), where);
    tok.resize(slash);
  }
  // Written as a negation so that NaN is refused along with zero and negative lengths.
  if (!(len > 0)) throw BuildError(where + ": a note needs a positive length");
  return len;
}

// Small, repeatable changes of loudness so repeated notes do not sound machine-made.
int humanise(int velocity, size_t index) {
  // The multiplication scatters neighbouring indices, and the remainder less 5 gives a change of
  // -5 to +5: velocity 88 becomes 83 at index 0 and 84 at index 1. The floor is 1 because a MIDI
  // note-on with velocity 0 counts as a note-off.
  const unsigned h = unsigned(index) * 2654435761u;
  return std::clamp(velocity + int((h >> 16) % 11) - 5, 1, 127);
}

// Accompaniment drawn from the section's chords.
void pattern(const std::string& name, const Part& part, const Section& sec, double meter,
             std::vector<Note>& out, const std::string& where) {
  const int ch = part.channel;
  auto add = [&](int key, int vel, double start, double len) {
    out.push_back({ch, std::clamp(key, 0, 127), vel, start, len});
  };
  if (part.drums) {
    // Key numbers from the General MIDI percussion map, where the key picks the instrument instead
    // of a pitch.
    enum { kick = 36, stick = 37, clap = 39, hat = 42, shaker = 82, ride = 51, triangle = 81 };
    for (double bar = 0; bar < sec.beats; bar += meter) {
      // Half-beat steps are exact in binary, so the equality tests on `b` below hold. The second
      // condition cuts the last bar short if the section does not end on a bar line of the current
      // meter.
      for (double b = 0; b < meter && bar + b < sec.beats; b += 0.5) {
        const bool on_beat = b == std::floor(b), down = b == 0;
        // The backbeat exists only in a meter of 4, on its second and fourth beats; in other
        // meters "beat" has no stick at all.
        const bool back = on_beat && meter == 4 && (b == 1 || b == 3);
        if (name == "beat") {
          if (down || (meter == 4 && b == 2)) add(kick, 90, bar + b, 0.5);
          if (back) add(stick, 70, bar + b, 0.5);
          add(hat, on_beat ? 60 : 42, bar + b, 0.5);
        } else if (name == "clap") {
          if (down || (meter == 4 && b == 2)) add(kick, 95, bar + b, 0.5);
          if (back || (meter == 3 && b == 2)) add(clap, 70, bar + b, 0.5);
          add(hat, on_beat ? 62 : 45, bar + b, 0.5);
        } else if (name == "soft") {
          if (down) add(kick, 75, bar + b, 0.5);
          add(shaker, on_beat ? 55 : 38, bar + b, 0.5);
        } else if (name == "shaker") {
          add(shaker, on_beat ? 50 : 34, bar + b, 0.5);
        } else if (name == "ride") {
          if (down) add(kick, 70, bar + b, 0.5);
          if (on_beat) add(ride, down ? 60 : 45, bar + b, 1);
        } else if (name == "sparkle") {
          if (down) add(triangle, 55, bar + b, 1);
        } else {
          throw BuildError(where + ": unknown drum pattern \"" + name + "\" (beat, clap, soft, shaker, ride, sparkle)");
        }
      }
    }
    return;
  }
  if (!sec.has_chords) throw BuildError(where + ": pattern \"" + name + "\" needs a chords line in its section");
  // Octave 4 starts at key 60, the same numbering as note_key.
  const int base = 12 * (part.octave + 1);
  for (const Chord& c : sec.chords) {
    auto tone = [&](int i) {  // chord tone i, going up through the octaves
      // Past the last interval the count wraps and climbs an octave. In octave 4, tone 3 of C is
      // 72, the root again, while tone 3 of Cmaj7 is 71, its seventh.
      const int n = int(c.intervals.size());
      return base + c.root + c.intervals[size_t(i % n)] + 12 * (i / n);
    };
    if (name == "arp" || name == "arp-wide") {
      // Up and down the chord in eighths; wide spans two octaves.
      static const int narrow[] = {0, 1, 2, 3, 2, 1}, wide[] = {0, 2, 4, 5, 3, 1};
      const int* seq = name == "arp" ? narrow : wide;
      // The figure restarts with each chord; a four-beat chord has eight eighths, so it plays all
      // six steps and then the first two again.
      int i = 0;
      for (double b = 0; b < c.length; b += 0.5, ++i) add(tone(seq[i % 6]), b == 0 ? 78 : 64, c.start + b, 0.5);
    } else if (name == "block") {
      // Takes the first three tones only, so a chord's seventh, sixth or ninth is not heard here.
      for (int i = 0; i < 3; ++i) add(tone(i), 62, c.start, c.length);
    } else if (name == "pulse") {
      // Each chord is struck again on every beat and released at 0.45 of it, which leaves a gap
      // before the next.
      for (double b = 0; b < c.length; b += 1)
        for (int i = 0; i < 3; ++i) add(tone(i), b == 0 ? 68 : 56, c.start + b, 0.45);
    } else if (name == "waltz") {
      // Root on the first beat, the chord on the others.
      for (double b = 0; b < c.length; b += 1)
        if (std::fmod(b, meter) == 0) add(tone(0) - 12, 72, c.start + b, 1);
        else
          for (int i = 1; i < 4; ++i) add(tone(i), 54, c.start + b, 0.6);
    } else if (name == "root") {
      // Alternates every half bar between the root and the third chord tone dropped an octave: C
      // in octave 4 gives 60, then 55. The last note is trimmed to end with its chord.
      for (double b = 0; b < c.length; b += meter / 2)
        add(b == 0 ? tone(0) : tone(2) - 12, b == 0 ? 84 : 72, c.start + b, std::min(meter / 2, c.length - b));
    } else if (name == "walk") {
      static const int seq[] = {0, 1, 2, 1};
      int i = 0;
      for (double b = 0; b < c.length; b += 1, ++i) add(tone(seq[i % 4]), i == 0 ? 84 : 70, c.start + b, 0.9);
    } else if (name == "hold") {
      add(tone(0), 76, c.start, c.length);
    } else {
      throw BuildError(where + ": unknown pattern \"" + name + "\" (arp, arp-wide, block, pulse, waltz, root, walk, hold)");
    }
  }
}

}  // namespace

int note_key(const std::string& note, const std::string& where) {
  size_t i = 0;
  const int pc = pitch_class(note, i, where);
  // Exactly one digit must follow the name, so octaves run from 0 to 9. The size test comes first,
  // which keeps note[i] within the string.
  if (i + 1 != note.size() || !std::isdigit(static_cast<unsigned char>(note[i])))
    throw BuildError(where + ": bad note \"" + note + "\"");
  // Cb and B# belong to the neighbouring octave.
  int octave = note[i] - '0';
  // Cb4 has pitch class 11, so dropping to octave 3 gives 59, one below C4 at 60; B#4 likewise
  // moves up to 72.
  if (note[0] == 'C' && note[1] == 'b') octave--;
  if (note[0] == 'B' && note[1] == '#') octave++;
  return 12 * (octave + 1) + pc;
}

Song read_song(const std::string& text, const std::string& file) {
  Song song;
  // Applies to the lines below it until the next meter line, so sections may differ in meter.
  double meter = 4;
  std::map<std::string, Part> parts;
  std::map<std::string, Section> sections;
  std::vector<std::string> form;
  // Points into `sections`; a std::map never moves its elements, so it stays valid as more
  // sections are added.
  Section* sec = nullptr;
  int next_channel = 0;
  // Runs on through the whole song, so the same text always gives the same velocities.
  size_t note_index = 0;
  // -1 marks a channel no part uses, and midi_file skips those.
  song.programs.assign(16, -1);
  song.volumes.assign(16, 100);
  song.pans.assign(16, 64);

  std::istringstream in(text);
  std::string line;
  std::map<std::string, std::string> part_lines;  // part -> where, to catch a part given twice
  for (int n = 1; std::getline(in, line); ++n) {
    const std::string where = file + ":" + std::to_string(n);
    // a comment starts with # at a word's start (F#5 is a note)
    for (size_t i = 0; i < line.size(); ++i)
      if (line[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1])))) {
        line.resize(i);
        break;
      }
    std::vector<std::string> w = words(line);
    if (w.empty()) continue;
    const std::string& head = w[0];
    if (head == "tempo" && w.size() == 2) {
      song.tempo = parse_number(w[1], where);
      if (!(song.tempo >= 20 && song.tempo <= 300)) throw BuildError(where + ": tempo is 20 to 300");
    } else if (head == "meter" && w.size() == 2) {
      meter = parse_number(w[1], where);
      if (meter != 2 && meter != 3 && meter != 4 && meter != 6) throw BuildError(where + ": meter is 2, 3, 4 or 6");
    } else if (head == "part" && w.size() >= 2) {
      Part p;
      int program = 0, volume = 100, pan = 64;
      for (size_t i = 2; i < w.size(); ++i) {
        const size_t eq = w[i].find('=');
        const std::string key = w[i].substr(0, eq);
        // Tested before the key=value check, since this option has no "=".
        if (w[i] == "drums") { p.drums = true; continue; }
        if (eq == std::string::npos) throw BuildError(where + ": expected key=value, got \"" + w[i] + "\"");
        const int v = int(parse_number(w[i].substr(eq + 1), where));
        if (key == "program" && v >= 0 && v < 128) program = v;
        else if (key == "volume" && v >= 0 && v < 128) volume = v;
        else if (key == "pan" && v >= 0 && v < 128) pan = v;
        else if (key == "octave" && v >= 0 && v < 9) p.octave = v;
        else throw BuildError(where + ": bad option \"" + w[i] + "\" (program, volume, pan 0..127; octave 0..8; drums)");
      }
      if (p.drums) {
        // General MIDI keeps channel 9, counted from 0, for percussion. All drum parts share it,
        // so the last one declared sets its volume and pan.
        p.channel = 9;
      } else {
        // Instruments take 0 to 8 and then 10 to 15, which makes the 15 the error speaks of.
        if (next_channel == 9) next_channel++;
        if (next_channel > 15) throw BuildError(where + ": at most 15 instrument parts");
        p.channel = next_channel++;
      }
      if (!parts.emplace(w[1], p).second) throw BuildError(where + ": part " + w[1] + " given twice");
      song.programs[size_t(p.channel)] = p.drums ? 0 : program;
      song.volumes[size_t(p.channel)] = volume;
      song.pans[size_t(p.channel)] = pan;
    } else if (head == "section" && w.size() == 2) {
      if (sections.count(w[1])) throw BuildError(where + ": section " + w[1] + " given twice");
      sec = &sections[w[1]];
      // A part may play once per section, so the record starts afresh here.
      part_lines.clear();
    } else if (head == "chords") {
      if (!sec) throw BuildError(where + ": chords outside a section");
      if (sec->has_chords) throw BuildError(where + ": the section has its chords already");
      sec->has_chords = true;
      double bar = 0;
      // Each word is one bar in the current meter.
      for (size_t i = 1; i < w.size(); ++i, bar += meter) {
        // C.G splits the bar between the chords.
        std::vector<std::string> names;
        std::stringstream s(w[i]);
        for (std::string c; std::getline(s, c, '.');) names.push_back(c);
        for (size_t k = 0; k < names.size(); ++k) {
          Chord c = parse_chord(names[k], where);
          // In a meter of 4, "C.G" gives C beats 0 to 2 and G beats 2 to 4.
          c.length = meter / double(names.size());
          c.start = bar + c.length * double(k);
          sec->chords.push_back(c);
        }
      }
      sec->beats = bar;
    } else if (head == "form") {
      // Names are looked up only after the last line, so the form may stand above its sections;
      // further form lines add to the first.
      for (size_t i = 1; i < w.size(); ++i) {
        std::string name = w[i];
        int times = 1;
        if (size_t star = name.find('*'); star != std::string::npos) {
          times = int(parse_number(name.substr(star + 1), where));
          name.resize(star);
        }
        for (int t = 0; t < times; ++t) form.push_back(name);
      }
    } else if (parts.count(head)) {
      if (!sec) throw BuildError(where + ": " + head + " plays outside a section");
      if (!sec->has_chords) throw BuildError(where + ": a section starts with its chords line");
      if (auto [it, fresh] = part_lines.emplace(head, where); !fresh)
        throw BuildError(where + ": " + head + " already plays in this section at " + it->second);
      const Part& p = parts.at(head);
      // A written note carries an octave digit and no pattern name does, so the first word tells
      // the two kinds of line apart, even when a single note fills the section.
      const bool notes = w.size() > 1 && (w[1] == "-" || w[1] == "|" || w[1].find_first_of("0123456789") != std::string::npos);
      if (w.size() == 2 && !notes) {
        pattern(w[1], p, *sec, meter, sec->notes, where);
        continue;
      }
      // A written line: notes, "-" rests, "|" bar marks; C4+E4+G4 plays them together.
      double t = 0;
      for (size_t i = 1; i < w.size(); ++i) {
        std::string tok = w[i];
        if (tok == "|") {
          if (std::fmod(t, meter) != 0) throw BuildError(where + ": bar mark at beat " + num(t) + ", not on a bar line");
          continue;
        }
        // Must come before the rest test: "-*2" equals "-" only once its length is cut off.
        const double len = token_length(tok, where);
        if (tok != "-") {
          std::stringstream s(tok);
          for (std::string one; std::getline(s, one, '+');) {
            if (p.drums) throw BuildError(where + ": drum parts play patterns");
            sec->notes.push_back({p.channel, note_key(one, where), humanise(88, note_index++), t, len});
          }
        }
        t += len;
      }
      // The tolerance absorbs rounding from lengths such as a third of a beat.
      if (std::abs(t - sec->beats) > 1e-9)
        throw BuildError(where + ": " + head + " plays " + num(t) + " beats in a section of " + num(sec->beats));
    } else {
      throw BuildError(where + ": expected tempo, meter, part, section, chords, form or a part's line, got \"" + head + "\"");
    }
  }
  if (form.empty()) throw BuildError(file + ": no form line");
  for (const std::string& name : form) {
    auto s = sections.find(name);
    if (s == sections.end()) throw BuildError(file + ": the form names an unknown section \"" + name + "\"");
    // Takes a copy, so the section's own notes stay at their local beats and can be placed again.
    // With an 8-beat section played twice, a note at beat 1 lands on 1 and 9.
    for (Note n : s->second.notes) {
      n.start += song.beats;
      song.notes.push_back(n);
    }
    song.beats += s->second.beats;
  }
  if (song.beats <= 0) throw BuildError(file + ": the song is empty");
  return song;
}

std::string midi_file(const Song& song, int passes) {
  constexpr int kTicks = 480;
  struct Event {
    long tick;
    int order;  // note-offs before note-ons at the same tick
    std::string bytes;
  };
  std::vector<Event> events;
  // Appends byte by byte, so zero bytes are kept.
  auto msg = [](std::initializer_list<int> b) {
    std::string s;
    for (int v : b) s += char(v);
    return s;
  };
  // MIDI gives tempo as microseconds per beat in three bytes: 120 becomes 500000, or 07 A1 20. The
  // slowest tempo read_song accepts, 20, gives 3000000, which still fits.
  const long tempo_us = std::lround(60e6 / song.tempo);
  events.push_back({0, 0, msg({0xFF, 0x51, 3, int(tempo_us >> 16) & 0xFF, int(tempo_us >> 8) & 0xFF, int(tempo_us) & 0xFF})});
  for (int ch = 0; ch < 16; ++ch) {
    if (song.programs[size_t(ch)] < 0) continue;
    // The drum channel gets no program change; its stored program only marks it as used.
    if (ch != 9) events.push_back({0, 0, msg({0xC0 | ch, song.programs[size_t(ch)]})});
    events.push_back({0, 0, msg({0xB0 | ch, 7, song.volumes[size_t(ch)]})});
    events.push_back({0, 0, msg({0xB0 | ch, 10, song.pans[size_t(ch)]})});
    events.push_back({0, 0, msg({0xB0 | ch, 91, 50})});  // a room around every instrument
  }
  for (int pass = 0; pass < passes; ++pass)
    for (const Note& n : song.notes) {
      const double start = n.start + song.beats * pass;
      // Sounding 96 % of the length leaves a gap, so a repeated key is struck anew: a one-beat
      // note at 0 ends at tick 461 and the next starts at 480. Both ticks are rounded from
      // absolute beats, so errors do not add up.
      const long on = std::lround(start * kTicks), off = std::lround((start + n.length * 0.96) * kTicks);
      events.push_back({on, 2, msg({0x90 | n.channel, n.key, n.velocity})});
      // A note lasts at least one tick. If both fell on the same tick, the note-off would sort
      // ahead of its own note-on and the note would hang.
      events.push_back({std::max(on + 1, off), 1, msg({0x80 | n.channel, n.key, 0})});
    }
  const long end = std::lround(song.beats * passes * kTicks);
  // Setup messages have order 0 and so precede any note at tick 0; the stable sort keeps events
  // that tie in the order they were added.
  std::stable_sort(events.begin(), events.end(),
                   [](const Event& a, const Event& b) { return a.tick != b.tick ? a.tick < b.tick : a.order < b.order; });

  std::string track;
  // MIDI's variable-length number: seven bits a byte, high group first, the top bit set on all but
  // the last. The groups are collected low first and then written backwards, so 480 becomes 83 60.
  // `v` must not be negative, or the shift would never reach zero; the sort ensures that for the
  // gaps between events.
  auto varlen = [&](long v) {
    char buf[5];
    int n = 0;
    buf[n++] = char(v & 0x7F);
    while (v >>= 7) buf[n++] = char((v & 0x7F) | 0x80);
    while (n) track += buf[--n];
  };
  long last = 0;
  for (const Event& e : events) {
    varlen(e.tick - last);
    last = e.tick;
    track += e.bytes;
  }
  // Carries the track to the full length of its passes, so a closing rest is kept; the gap is 0 if
  // the last event already lies at or past the end.
  varlen(std::max(0L, end - last));
  track += msg({0xFF, 0x2F, 0});

  auto be32 = [](size_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
  // The header's six bytes say format 0, one track and 480 ticks a beat, split into 01 E0.
  std::string out = "MThd" + be32(6) + msg({0, 0, 0, 1, kTicks >> 8, kTicks & 0xFF});
  out += "MTrk" + be32(track.size()) + track;
  return out;
}

}  // namespace sound
