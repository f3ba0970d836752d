// stb_vorbis's decoder, compiled once (sound_stream.cpp includes its declarations only).
#include <stb_vorbis.h>
