#pragma once
// Sound cues are scene objects carrying an audio source, addressed by their exact names. These are
// the cue rules every screen shares: the button and win cues with their random suffix, and the
// character's laugh loop.
#include <string>
#include <string_view>
#include <vector>

#include "platform/time/routine.h"

namespace eng {
class AudioSource;
class Behaviour;
}  // namespace eng

namespace SoundCues {

// The audio source of the active object with that name; null (and the miss logged once) if none.
eng::AudioSource* find(std::string_view name);
void play(std::string_view name);
void stop(std::string_view name);
bool is_playing(std::string_view name);
// Starts the cue unless it is already sounding (rubbing sounds restart only after a stop).
void play_unless_playing(std::string_view name);

// Plays one of the cue's takes: its own sound or one of those numbered after it in the sound
// manifest ("Laugh_Sound1", "Laugh_Sound2"...), never the one it played last time, so a cue that
// comes again and again does not sound like one recording. The log still names the cue.
void play_a_take(std::string_view name);

// "Button_Sound" + R and "Win_Sound" + R, R uniform in 1..5 (both ends included), drawn each time.
inline constexpr int kVariants = 5;
void button_sound();
void win_sound();
// Every take those two draw from ("Button_Sound1" ... "Win_Sound5"): a screen that plays them needs
// them all in its scene.
std::vector<std::string> variant_names();

// Wait 3.5 s, laugh (a take picked as above), wait 10 s, and hand over to a fresh loop owned by `owner`: the first laugh
// comes 4 s after a scene that starts the loop 0.5 s in, then one every 13.5 s for the whole visit.
inline constexpr double kLaughFirstWait = 3.5;
inline constexpr double kLaughAfterWait = 10.0;
// The studios' girl laughs less often: every 18.5 s after the first laugh.
inline constexpr double kStudioLaughAfterWait = 15.0;
eng::Routine laugh_loop(eng::Behaviour& owner, std::string_view cue = "Laugh_Sound",
                        double after_wait = kLaughAfterWait);

}  // namespace SoundCues
