/*
 * Builds a `lame` command line with both paths quoted and runs it through the shell, reporting
 * success only when the exit status is zero.
 */
#include "Mp3Encoder.h"

#include <cstdlib>

namespace {
// Single-quotes a path for the shell.
std::string quoted(const std::string& path) {
    std::string out = "'";
    for (char c : path) {
        if (c == '\'') {
            // Closes the quote, adds an escaped one and reopens: a'b becomes 'a'\''b'.
            out += "'\\''";
        } else {
            out += c;
        }
    }
    return out + "'";
}
} // namespace

bool Mp3Encoder::encode(const std::string& wavPath, const std::string& mp3Path) {
    const std::string command =
        "lame --quiet -m m -b 96 --noreplaygain " + quoted(wavPath) + " " + quoted(mp3Path);
    return std::system(command.c_str()) == 0;
}
