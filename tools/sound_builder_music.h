#pragma once
// Songs written as text (format in docs/art.md, "Songs") turned into Standard MIDI files that
// FluidSynth plays with the General MIDI sound font.
#include <string>
#include <vector>

namespace sound {

struct Note {
  int channel, key, velocity;
  double start, length;  // beats
};

struct Song {
  double tempo = 100;       // beats per minute
  double beats = 0;         // one pass through the form
  std::vector<int> programs;  // General MIDI program per channel, -1 unused (channel 9: drums)
  std::vector<int> volumes, pans;
  std::vector<Note> notes;  // one pass
  double seconds() const { return beats * 60 / tempo; }
};

// Reads a song; `where` names the file in errors.
Song read_song(const std::string& text, const std::string& where);

// MIDI file bytes (format 0, 480 ticks a beat) playing the song `passes` times in a row.
std::string midi_file(const Song& song, int passes);

// MIDI key of a note like C4, F#5 or Bb3 (C4 = 60); throws naming `where` when it is not one.
int note_key(const std::string& note, const std::string& where);

}  // namespace sound
