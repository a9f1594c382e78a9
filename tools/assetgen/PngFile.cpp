/*
 * Turns RGBA pixels into a complete PNG in memory and, on request, stores it in a file. encode()
 * filters the rows, compresses them into one zlib stream and wraps that in the signature and
 * chunks; write() saves the result. An empty vector is how encode() reports failure to write().
 */
#include "PngFile.h"

#include <libdeflate.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>

namespace {

constexpr int kBytesPerPixel = 4;
constexpr int kStrongestLevel = 12;

// PNG integers go most significant byte first: 1028 is written as 00 00 04 04.
void appendUint32(std::vector<unsigned char>& out, std::uint32_t v) {
    out.push_back(static_cast<unsigned char>(v >> 24));
    out.push_back(static_cast<unsigned char>(v >> 16));
    out.push_back(static_cast<unsigned char>(v >> 8));
    out.push_back(static_cast<unsigned char>(v));
}

// The length field counts the data alone, not the type or checksum. The array parameter takes a
// four-character literal, whose terminating zero is not written.
void appendChunk(std::vector<unsigned char>& out, const char (&type)[5], const std::vector<unsigned char>& data) {
    appendUint32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    // The checksum covers the chunk type and its data.
    appendUint32(out, libdeflate_crc32(0, out.data() + start, out.size() - start));
}

// Picks whichever of left, up and up-left is nearest to a + b - c. Ties go to left, then up; a
// decoder repeats this choice, so the order is fixed. For a = 10, b = 20, c = 12 the estimate is
// 18, the distances are 8, 2 and 6, and b wins.
int paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// Each row goes out under the filter whose bytes have the smallest sum of magnitudes, the usual
// predictor of which filter compresses best.
std::vector<unsigned char> filteredRows(int width, int height, const std::vector<unsigned char>& rgba) {
    const std::size_t stride = static_cast<std::size_t>(width) * kBytesPerPixel;
    std::vector<unsigned char> out;
    // The extra byte per row holds the filter number.
    out.reserve((stride + 1) * static_cast<std::size_t>(height));
    std::array<std::vector<unsigned char>, 5> candidates;
    for (auto& c : candidates) c.resize(stride);
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = rgba.data() + static_cast<std::size_t>(y) * stride;
        const unsigned char* above = y > 0 ? row - stride : nullptr;
        for (std::size_t i = 0; i < stride; ++i) {
            // Left means the same channel one pixel back, hence four bytes. Neighbours beyond the
            // left or top edge count as zero, as the format prescribes.
            const int left = i >= kBytesPerPixel ? row[i - kBytesPerPixel] : 0;
            const int up = above ? above[i] : 0;
            const int upLeft = above && i >= kBytesPerPixel ? above[i - kBytesPerPixel] : 0;
            // The index in `candidates` is also the filter number written to the file (none, sub,
            // up, average, Paeth), so the order must stay. Differences wrap modulo 256, which
            // decoding undoes.
            candidates[0][i] = row[i];
            candidates[1][i] = static_cast<unsigned char>(row[i] - left);
            candidates[2][i] = static_cast<unsigned char>(row[i] - up);
            candidates[3][i] = static_cast<unsigned char>(row[i] - (left + up) / 2);
            candidates[4][i] = static_cast<unsigned char>(row[i] - paeth(left, up, upLeft));
        }
        std::size_t best = 0;
        long bestCost = -1;
        for (std::size_t f = 0; f < candidates.size(); ++f) {
            long cost = 0;
            // Read as signed, a byte of 255 costs 1, like the small difference -1 it stands for.
            for (unsigned char b : candidates[f]) cost += std::abs(static_cast<signed char>(b));
            // A negative bestCost means nothing has been chosen yet; on a tie the lower filter
            // number stays.
            if (bestCost < 0 || cost < bestCost) {
                best = f;
                bestCost = cost;
            }
        }
        out.push_back(static_cast<unsigned char>(best));
        out.insert(out.end(), candidates[best].begin(), candidates[best].end());
    }
    return out;
}

// Lets unique_ptr release the compressor on each return path of encode().
struct CompressorDeleter {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

} // namespace

// Expects `rgba` to hold at least width * height * 4 bytes.
std::vector<unsigned char> PngFile::encode(int width, int height, const std::vector<unsigned char>& rgba) {
    const std::vector<unsigned char> raw = filteredRows(width, height, rgba);
    const std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor(libdeflate_alloc_compressor(kStrongestLevel));
    if (!compressor) return {};
    // The buffer starts at the worst-case size for this input and is cut to the bytes used after
    // compression, where 0 means failure.
    std::vector<unsigned char> idat(libdeflate_zlib_compress_bound(compressor.get(), raw.size()));
    const std::size_t packed = libdeflate_zlib_compress(compressor.get(), raw.data(), raw.size(), idat.data(), idat.size());
    if (packed == 0) return {};
    idat.resize(packed);

    std::vector<unsigned char> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<unsigned char> header;
    appendUint32(header, static_cast<std::uint32_t>(width));
    appendUint32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8 bits per channel, RGBA, deflate, filtered, no interlace
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", idat);
    appendChunk(png, "IEND", {});
    return png;
}

bool PngFile::write(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba) {
    const std::vector<unsigned char> png = encode(width, height, rgba);
    if (png.empty()) return false;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // If the file could not be opened, the stream is still in its failed state here and the result
    // is false.
    return static_cast<bool>(out);
}
