/*
 * Turns draw calls into plain records instead of pixels, so a frame can be read back as data.
 * beginFrame empties the list, each draw call appends one entry, and lastFrame shows them until
 * the next beginFrame. Pictures are reduced to a path and a size, kept by id from loadTexture
 * until releaseTexture. Text sizes come from the caller's measure when one is set, otherwise from
 * a fixed formula.
 */
#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>

#include "headless/HeadlessBackend.h"

namespace eng::headless {

namespace {

// PNG stores integers most significant byte first; shifting gives the same value on any host byte
// order. Bytes 0, 0, 1, 0 give 256.
std::uint32_t bigEndian32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// Counts UTF-8 characters, not bytes, in [from, to): a two-byte "é" counts once because its second
// byte is skipped.
std::size_t codePoints(const std::string& s, std::size_t from, std::size_t to) {
    std::size_t n = 0;
    for (std::size_t i = from; i < to; ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) ++n;  // not a continuation byte
    }
    return n;
}

DrawCall record(const char* kind, const DrawCommon& d) {
    DrawCall c;
    c.kind = kind;
    c.objectId = d.objectId;
    const Transform& w = d.world;
    // The centre of the local box, which the anchor places relative to the object's origin.
    w.apply((0.5 - d.anchorX) * d.width, (0.5 - d.anchorY) * d.height, c.x, c.y);
    // The lengths of the transform's axis vectors are the scales, so a mirrored axis does not turn
    // the size negative.
    c.width = d.width * std::hypot(w.a, w.b);
    c.height = d.height * std::hypot(w.c, w.d);
    c.rotation = std::atan2(w.b, w.a) * 180.0 / std::numbers::pi;
    c.alpha = d.alpha;
    c.brightness = d.brightness;
    return c;
}

}  // namespace

Texture RecordingRenderer::loadTexture(const std::string& path) {
    // Only the header is read: the size is all a recording needs.
    std::ifstream in(path, std::ios::binary);
    unsigned char head[24] = {};
    // A file that is missing or shorter than these 24 bytes gives a default Texture and uses up no
    // id.
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return {};
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!std::equal(kSignature, kSignature + 8, head) || !std::equal(head + 12, head + 16, "IHDR")) return {};
    Texture t;
    t.id = nextTexture_++;
    t.width = static_cast<int>(bigEndian32(head + 16));
    t.height = static_cast<int>(bigEndian32(head + 20));
    t.path = path;
    held_[t.id] = {path, t.width, t.height};
    return t;
}

void RecordingRenderer::releaseTexture(int id) { held_.erase(id); }

std::vector<std::string> RecordingRenderer::heldPictures() const {
    std::vector<std::string> paths;
    for (const auto& [id, held] : held_) paths.push_back(held.path);
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::size_t RecordingRenderer::heldPictureBytes() const {
    std::size_t bytes = 0;
    // The cast comes first so the whole product is computed in size_t and not in int.
    for (const auto& [id, held] : held_) bytes += static_cast<std::size_t>(held.width) * held.height * 4;
    return bytes;
}

void RecordingRenderer::measureText(const TextStyle& style, float& width, float& height) {
    if (measure_) {
        measure_(style, width, height);
        return;
    }
    // A deterministic stand-in for a font: every character 0.55 em wide, lines 1.2 em apart.
    const double charWidth = 0.55 * style.fontSize;
    double widest = 0;
    std::size_t lines = 0;
    std::size_t start = 0;
    const std::string& s = style.text;
    while (true) {
        // Without a further newline find returns npos, which min turns into the end of the text.
        // An empty text therefore still counts as one line of zero width.
        const std::size_t end = std::min(s.find('\n', start), s.size());
        const double lineWidth = static_cast<double>(codePoints(s, start, end)) * charWidth;
        if (style.wrapWidth > 0 && lineWidth > style.wrapWidth) {
            // At font size 20 a character is 11 wide, so 30 of them make 330; wrapped at 100 that
            // is 4 lines, reported 100 wide. Words are not considered.
            lines += static_cast<std::size_t>(std::ceil(lineWidth / style.wrapWidth));
            widest = std::max(widest, static_cast<double>(style.wrapWidth));
        } else {
            ++lines;
            widest = std::max(widest, lineWidth);
        }
        // A text ending in a newline goes round once more and gains an empty last line.
        if (end >= s.size()) break;
        start = end + 1;
    }
    width = static_cast<float>(widest);
    height = static_cast<float>(static_cast<double>(lines) * 1.2 * style.fontSize);
}

void RecordingRenderer::beginFrame() { calls_.clear(); }

void RecordingRenderer::drawRect(const RectDraw& draw) { calls_.push_back(record("rect", draw)); }

void RecordingRenderer::drawImage(const ImageDraw& draw) {
    // Only frames above 0 are told apart, so frame 0 of a sheet is recorded as "image".
    DrawCall c = record(draw.frame > 0 ? "sprite" : "image", draw);
    c.frame = draw.frame;
    if (draw.texture) c.detail = draw.texture->path;
    calls_.push_back(std::move(c));
}

void RecordingRenderer::drawText(const TextDraw& draw) {
    DrawCall c = record("text", draw);
    if (draw.style) c.detail = draw.style->text;
    calls_.push_back(std::move(c));
}

}  // namespace eng::headless
