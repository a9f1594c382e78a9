#include "WavFile.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

bool WavFile::write(const std::string& path, const std::vector<float>& samples, int rate) {
    // Rounded here, half away from zero, rather than by libsndfile's own conversion from float: the
    // encoder must see the very samples the bundle was made from.
    std::vector<short> pcm(samples.size());
    std::transform(samples.begin(), samples.end(), pcm.begin(), [](float s) {
        return static_cast<short>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
    });
    SF_INFO format{};
    format.samplerate = rate;
    format.channels = 1;
    format.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    std::unique_ptr<SNDFILE, decltype(&sf_close)> file(sf_open(path.c_str(), SFM_WRITE, &format), &sf_close);
    if (!file) return false;
    const auto count = static_cast<sf_count_t>(pcm.size());
    if (sf_write_short(file.get(), pcm.data(), count) != count) return false;
    return sf_close(file.release()) == 0;
}
