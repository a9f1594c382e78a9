#include "recordings/WavWriter.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/PlainText.h"
#include "engine/SafeFile.h"

namespace {

constexpr std::size_t kHeaderBytes = 44;
constexpr std::size_t kBufferBytes = 256 * 1024;

void put16(std::string& out, std::uint16_t v) {
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>(v >> 8);
}

void put32(std::string& out, std::uint32_t v) {
    put16(out, static_cast<std::uint16_t>(v & 0xffff));
    put16(out, static_cast<std::uint16_t>(v >> 16));
}

std::string wavHeader(int rate, std::uint64_t frames) {
    const auto bytes = static_cast<std::uint32_t>(frames * 4);
    std::string header = "RIFF";
    put32(header, 36 + bytes);
    header += "WAVEfmt ";
    put32(header, 16);
    put16(header, 1);  // PCM
    put16(header, 2);
    put32(header, static_cast<std::uint32_t>(rate));
    put32(header, static_cast<std::uint32_t>(rate) * 4);
    put16(header, 4);
    put16(header, 16);
    header += "data";
    put32(header, bytes);
    return header;
}

}  // namespace

WavWriter::WavWriter(const std::filesystem::path& target, int rate) : target_(target), rate_(rate) {
    const std::string shown = eng::plainText::printable(target.string());
    struct stat st {};
    // A link of that name is replaced, never followed; a device or a folder is nothing to replace.
    if (::lstat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
        fail(shown + " is not a regular file");
        return;
    }
    const std::filesystem::path dir = target.has_parent_path() ? target.parent_path() : ".";
    std::string pattern = (dir / (target.filename().string() + ".XXXXXX.tmp")).string();
    fd_ = ::mkstemps(pattern.data(), 4);
    if (fd_ < 0) {
        fail("cannot create a temporary file beside " + shown + ": " + std::strerror(errno));
        return;
    }
    tmp_ = pattern;
    buffer_.reserve(kBufferBytes);
    buffer_ = wavHeader(rate_, 0);
}

WavWriter::~WavWriter() { drop(); }

void WavWriter::drop() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!tmp_.empty()) ::unlink(tmp_.c_str());
    tmp_.clear();
}

bool WavWriter::fail(std::string why) {
    if (!problem_) problem_ = std::move(why);
    drop();
    return false;
}

bool WavWriter::flush() {
    if (buffer_.empty()) return true;
    if (!eng::SafeFile::append(fd_, buffer_))
        return fail("cannot write " + eng::plainText::printable(target_.string()) + ": " + std::strerror(errno));
    buffer_.clear();
    return true;
}

bool WavWriter::append(const std::int16_t* stereo, std::size_t frames) {
    if (problem_) return false;
    if (frames > kMaxFrames - frames_)
        return fail("the mix would pass 4 GiB, the most a WAV file holds");
    for (std::size_t i = 0; i < 2 * frames; ++i) put16(buffer_, static_cast<std::uint16_t>(stereo[i]));
    frames_ += frames;
    return buffer_.size() < kBufferBytes || flush();
}

std::optional<std::string> WavWriter::finish() {
    if (problem_ || !flush()) return problem_;
    const std::string shown = eng::plainText::printable(target_.string());
    const std::string header = wavHeader(rate_, frames_);
    if (::pwrite(fd_, header.data(), header.size(), 0) != static_cast<ssize_t>(kHeaderBytes) || ::fsync(fd_) != 0) {
        fail("cannot write " + shown + ": " + std::strerror(errno));
        return problem_;
    }
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0) {
        fail("cannot write " + shown + ": " + std::strerror(errno));
        return problem_;
    }
    if (::rename(tmp_.c_str(), target_.c_str()) != 0) {
        fail("cannot put " + shown + " in place: " + std::strerror(errno));
        return problem_;
    }
    tmp_.clear();
    return std::nullopt;
}
