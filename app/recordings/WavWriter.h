#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sf_private_tag;
struct WavFileIo;

// A 16-bit stereo PCM WAV file written as it is made, so that no more than a buffer of it is ever in
// memory: libsndfile lays it out and writes it, through SafeFile, into a new temporary file created
// exclusively beside the target, and fills in the header's sizes at the end; the file is then synced
// and renamed over the target, as saves are written. Until `finish` succeeds the target is untouched
// (a full disk or a file-size limit leaves the old file as it was), and a writer dropped unfinished
// removes its temporary file.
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
    struct SndfileCloser {
        void operator()(sf_private_tag* file) const;
    };

    bool open(int rate);
    bool fail(std::string why);
    // Why a write failed: `error`, else the errno of the file write that failed, else libsndfile's say.
    std::string writeProblem(int error = 0) const;
    bool flush();
    bool close();
    void drop();

    std::filesystem::path target_, tmp_;
    std::unique_ptr<WavFileIo> io_;  // the temporary file's descriptor, for libsndfile's operations
    std::unique_ptr<sf_private_tag, SndfileCloser> file_;  // writes through io_
    std::uint64_t frames_ = 0;
    std::vector<std::int16_t> buffer_;  // interleaved samples on their way to libsndfile
    std::optional<std::string> problem_;
};
