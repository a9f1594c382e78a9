#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Backend.h"

namespace eng::headless {

// One recorded draw call of the last frame, in draw order.
struct DrawCall {
    std::string kind;  // "rect", "image", "sprite", "text"
    std::uint64_t objectId = 0;
    double x = 0, y = 0;           // canvas position of the box centre
    double width = 0, height = 0;  // canvas size after scaling
    double rotation = 0;           // degrees
    int frame = 0;                 // sheet frame (sprites), 0 otherwise
    float alpha = 1;
    float brightness = 0;
    std::string detail;  // texture path, or the text
};

class RecordingRenderer : public Renderer {
public:
    // How a text's size is measured: in canvas units, as Renderer::measureText.
    using TextMeasure = std::function<void(const TextStyle& style, float& width, float& height)>;

    Texture loadTexture(const std::string& path) override;  // reads the PNG header for its size only
    void releaseTexture(int id) override;
    // It reads sizes only, at once; a test may make it stand in for a browser still decoding some.
    int picturesDecoding() const override { return decoding_; }
    void setPicturesDecoding(int count) { decoding_ = count; }
    // A deterministic stand-in for a font, unless measureTextWith gave a measure of a real one.
    void measureText(const TextStyle& style, float& width, float& height) override;
    // For tests of a layout in a real font: measures every text with `measure` from now on.
    void measureTextWith(TextMeasure measure) { measure_ = std::move(measure); }
    void beginFrame() override;
    void drawRect(const RectDraw& draw) override;
    void drawImage(const ImageDraw& draw) override;
    void drawText(const TextDraw& draw) override;
    void endFrame() override {}

    const std::vector<DrawCall>& lastFrame() const { return calls_; }
    // The files of the pictures loaded and not let go, sorted (one entry per load).
    std::vector<std::string> heldPictures() const;
    // Bytes the held pictures would take decoded (4 a pixel), as a screen's renderer would hold them.
    std::size_t heldPictureBytes() const;

private:
    struct Held {
        std::string path;
        int width = 0, height = 0;
    };
    std::vector<DrawCall> calls_;
    std::map<int, Held> held_;  // by texture id
    int nextTexture_ = 1;
    int decoding_ = 0;
    TextMeasure measure_;
};

struct PlayedSound {
    std::string path;
    double timeMs = 0;
};

class RecordingAudio : public AudioDevice {
public:
    explicit RecordingAudio(const double& clock) : clock_(clock) {}
    int load(const std::string& path) override;  // succeeds when the file exists
    void play(int soundId) override;
    const std::vector<PlayedSound>& played() const { return played_; }
    // Forgets what has played, for long runs that never read it.
    void clear() { played_.clear(); }
    // Told of every sound as it starts, whatever clear() forgets (a recording of the mix).
    void onPlay(std::function<void(const PlayedSound&)> listener) { listener_ = std::move(listener); }

private:
    const double& clock_;
    std::function<void(const PlayedSound&)> listener_;
    std::vector<std::string> paths_;
    std::vector<PlayedSound> played_;
};

// The deterministic backend: a virtual clock moved only by `advance`, a recording renderer and audio,
// and device metrics given by the caller.
class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(DeviceInfo device = {});
    Renderer& renderer() override { return renderer_; }
    AudioDevice& audio() override { return audio_; }
    DeviceInfo deviceInfo() const override { return device_; }
    double nowMs() override { return clock_; }

    // The clock counts whole 1/60 ms ticks, so a run of 60 fps frames lands exactly on whole
    // milliseconds (60 frames are exactly 1000 ms) instead of drifting by rounding errors.
    static constexpr double kTicksPerMs = 60;
    void advance(double ms);
    std::int64_t ticks() const { return ticks_; }
    RecordingRenderer& recorder() { return renderer_; }
    RecordingAudio& recordedAudio() { return audio_; }

    // A storage as a browser's can be: one that keeps nothing past the run, or one still committing.
    bool savesKept() const override { return savesKept_; }
    bool savesStored() const override { return savesStored_; }
    void setSavesKept(bool kept) { savesKept_ = kept; }
    void setSavesStored(bool stored) { savesStored_ = stored; }

private:
    bool savesKept_ = true;
    bool savesStored_ = true;
    DeviceInfo device_;
    std::int64_t ticks_ = 0;
    double clock_ = 0;
    RecordingRenderer renderer_;
    RecordingAudio audio_;
};

}  // namespace eng::headless
