/*
 * Writes by hand just enough of a PNG for its size to be read, with no checksum and no pixel data.
 */
#include "EngineFixture.h"

#include <fstream>

void writePngHeader(const std::filesystem::path& path, int width, int height) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    out.write(reinterpret_cast<const char*>(sig), 8);
    // The chunk length, big-endian: 13 bytes, made up of two 4-byte sizes and the 5 bytes in rest.
    const unsigned char len[4] = {0, 0, 0, 13};
    out.write(reinterpret_cast<const char*>(len), 4);
    out.write("IHDR", 4);
    for (int v : {width, height}) {
        // PNG stores numbers high byte first, so 48 becomes 0 0 0 48 on any machine.
        const unsigned char be[4] = {static_cast<unsigned char>(v >> 24), static_cast<unsigned char>(v >> 16),
                                     static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)};
        out.write(reinterpret_cast<const char*>(be), 4);
    }
    const unsigned char rest[5] = {8, 6, 0, 0, 0};
    out.write(reinterpret_cast<const char*>(rest), 5);
}
