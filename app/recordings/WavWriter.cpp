/*
 * Writes 16-bit stereo samples to a WAV file that takes its final name only once it is complete.
 * The constructor opens a temporary file beside the target, `append` gathers samples and passes
 * them to libsndfile in large batches, and `finish` completes the header, syncs and renames.
 * libsndfile reaches the file through the callbacks below, which share one WavFileIo with the
 * writer. `fail` keeps the first reason and removes the temporary file; after that `append`
 * refuses and `finish` returns the reason.
 */
#include "recordings/WavWriter.h"

#include <sndfile.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/PlainText.h"
#include "engine/SafeFile.h"

// The temporary file as libsndfile's operations see it. Its writes go through SafeFile, whole or not
// at all, and the errno of one that fails is kept for the message.
struct WavFileIo {
    int fd = -1;
    int writeErrno = 0;
};

namespace {

constexpr std::size_t kBufferSamples = 128 * 1024;  // 256 KiB of samples between two writes

sf_count_t wavFileLength(void* user) {
    struct stat st {};
    return ::fstat(static_cast<WavFileIo*>(user)->fd, &st) == 0 ? st.st_size : -1;
}

sf_count_t wavFileSeek(sf_count_t offset, int whence, void* user) {
    return ::lseek(static_cast<WavFileIo*>(user)->fd, offset, whence);
}

sf_count_t wavFileRead(void* data, sf_count_t bytes, void* user) {
    const ssize_t got = ::read(static_cast<WavFileIo*>(user)->fd, data, static_cast<std::size_t>(bytes));
    return got < 0 ? 0 : got;
}

sf_count_t wavFileWrite(const void* data, sf_count_t bytes, void* user) {
    auto* io = static_cast<WavFileIo*>(user);
    const std::string_view text(static_cast<const char*>(data), static_cast<std::size_t>(bytes));
    if (eng::SafeFile::append(io->fd, text)) return bytes;
    // Saved at once: libsndfile sees only a short write, and later calls may change errno.
    io->writeErrno = errno;
    return 0;
}

sf_count_t wavFileTell(void* user) { return ::lseek(static_cast<WavFileIo*>(user)->fd, 0, SEEK_CUR); }

SF_VIRTUAL_IO wavFileOperations{wavFileLength, wavFileSeek, wavFileRead, wavFileWrite, wavFileTell};

}  // namespace

// Drops the result of sf_close; `close` calls it directly where the result matters.
void WavWriter::SndfileCloser::operator()(sf_private_tag* file) const { sf_close(file); }

WavWriter::WavWriter(const std::filesystem::path& target, int rate)
    : target_(target), io_(std::make_unique<WavFileIo>()) {
    const std::string shown = eng::plainText::printable(target.string());
    struct stat st {};
    // A link of that name is replaced, never followed; a device or a folder is nothing to replace.
    if (::lstat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
        fail(shown + " is not a regular file");
        return;
    }
    // A bare file name has no parent, hence ".". The temporary file shares the target's folder
    // because rename cannot cross file systems.
    const std::filesystem::path dir = target.has_parent_path() ? target.parent_path() : ".";
    std::string pattern = (dir / (target.filename().string() + ".XXXXXX.tmp")).string();
    // 4 is the length of ".tmp"; the six X before it are filled in, as in "mix.wav.a1B2c3.tmp".
    io_->fd = ::mkstemps(pattern.data(), 4);
    if (io_->fd < 0) {
        fail("cannot create a temporary file beside " + shown + ": " + std::strerror(errno));
        return;
    }
    // Set only once the file exists, since `drop` unlinks whatever is named here.
    tmp_ = pattern;
    if (open(rate)) buffer_.reserve(kBufferSamples);
}

// libsndfile writes the header as it opens the file, with sizes of 0 until it closes it.
bool WavWriter::open(int rate) {
    SF_INFO format{};
    format.samplerate = rate;
    format.channels = 2;
    format.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    // libsndfile keeps this pointer for its callbacks, so the WavFileIo must outlive `file_`.
    file_.reset(sf_open_virtual(&wavFileOperations, SFM_WRITE, &format, io_.get()));
    return file_ || fail(writeProblem());
}

WavWriter::~WavWriter() { drop(); }

void WavWriter::drop() {
    // Goes first, as closing may still write the header through the descriptor. Each field is
    // reset, so a second `drop`, such as the destructor's after `fail`, does nothing.
    file_.reset();
    if (io_->fd >= 0) ::close(io_->fd);
    io_->fd = -1;
    if (!tmp_.empty()) ::unlink(tmp_.c_str());
    tmp_.clear();
}

bool WavWriter::fail(std::string why) {
    if (!problem_) problem_ = std::move(why);
    drop();
    return false;
}

std::string WavWriter::writeProblem(int error) const {
    // An errno handed in comes first, then the one a write kept, then libsndfile's own text. Build
    // the message before `drop` closes the handle.
    if (error == 0) error = io_->writeErrno;
    return "cannot write " + eng::plainText::printable(target_.string()) + ": " +
           (error != 0 ? std::strerror(error) : sf_strerror(file_.get()));
}

bool WavWriter::flush() {
    if (buffer_.empty()) return true;
    const auto samples = static_cast<sf_count_t>(buffer_.size());
    if (sf_write_short(file_.get(), buffer_.data(), samples) != samples) return fail(writeProblem());
    buffer_.clear();
    return true;
}

bool WavWriter::append(const std::int16_t* stereo, std::size_t frames) {
    if (problem_) return false;
    // Subtracting cannot wrap round as a sum could; this same check keeps `frames_` at or below
    // the limit.
    if (frames > kMaxFrames - frames_)
        return fail("the mix would pass 4 GiB, the most a WAV file holds");
    buffer_.insert(buffer_.end(), stereo, stereo + 2 * frames);
    frames_ += frames;
    // Blocks of 1024 frames add 2048 samples each, so the 64th reaches 131072 and flushes.
    return buffer_.size() < kBufferSamples || flush();
}

// The header's sizes written now, so that a failure is heard; then the file synced and closed.
bool WavWriter::close() {
    if (sf_command(file_.get(), SFC_UPDATE_HEADER_NOW, nullptr, 0) != 0 || sf_error(file_.get()) != SF_ERR_NO_ERROR)
        return fail(writeProblem());
    // Released first, so that the deleter does not close it a second time.
    if (sf_close(file_.release()) != 0) return fail(writeProblem());
    // Synced before `finish` renames, so the final name is not given to data still waiting to
    // reach the disk.
    if (::fsync(io_->fd) != 0) return fail(writeProblem(errno));
    const int closed = ::close(io_->fd);
    // Cleared even when close failed, or `drop` would close the same number again.
    io_->fd = -1;
    return closed == 0 || fail(writeProblem(errno));
}

std::optional<std::string> WavWriter::finish() {
    // `flush` and `close` set `problem_` when they fail, so a reason is there to return.
    if (problem_ || !flush() || !close()) return problem_;
    if (::rename(tmp_.c_str(), target_.c_str()) != 0) {
        fail("cannot put " + eng::plainText::printable(target_.string()) + " in place: " + std::strerror(errno));
        return problem_;
    }
    // The file now belongs to the target name; with this cleared, the destructor has nothing to
    // unlink.
    tmp_.clear();
    return std::nullopt;
}
