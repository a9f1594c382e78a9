#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// A 16-bit stereo PCM WAV file written as it is made, so that no more than a buffer of it is ever in
// memory: into a new temporary file created exclusively beside the target, its header's sizes filled in
// at the end, then synced and renamed over the target, as saves are written. Until `finish` succeeds
// the target is untouched (a full disk or a file-size limit leaves the old file as it was), and a writer
// dropped unfinished removes its temporary file.
class WavWriter {
public:
    // The most frames a file holds: its RIFF sizes are 32-bit, so the whole file stays under 4 GiB.
    static constexpr std::uint64_t kMaxFrames = (0xFFFFFFFFull - 36) / 4;

    WavWriter(const std::filesystem::path& target, int rate);
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Appends interleaved stereo samples; false once a write has failed or the file would pass
    // kMaxFrames, the reason in problem().
    bool append(const std::int16_t* stereo, std::size_t frames);
    // Fills in the sizes, syncs and puts the file in place; the reason when a step fails.
    std::optional<std::string> finish();
    const std::optional<std::string>& problem() const { return problem_; }
    std::uint64_t frames() const { return frames_; }

private:
    bool fail(std::string why);
    bool flush();
    void drop();

    std::filesystem::path target_, tmp_;
    int fd_ = -1;
    int rate_;
    std::uint64_t frames_ = 0;
    std::string buffer_;
    std::optional<std::string> problem_;
};
