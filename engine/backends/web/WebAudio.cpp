/*
 * Forwards sounds to the page's audio functions, dropping ids of zero or below.
 */
#include "web/WebAudio.h"

#include "WebJs.h"

namespace eng::web {

int WebAudio::load(const std::string& path) { return snakeweb_audio_load(path.c_str()); }

void WebAudio::play(int soundId) {
    if (soundId > 0) snakeweb_audio_play(soundId);
}

}  // namespace eng::web
