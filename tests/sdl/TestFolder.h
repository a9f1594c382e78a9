#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace sdltest {

// A folder of this test process's own under the temporary folder, made on first use and removed at
// exit, so that two runs of the suite on one machine never write the same file.
inline const std::filesystem::path& testFolder() {
    static const struct Folder {
        std::filesystem::path path;
        Folder() {
            std::string pattern = (std::filesystem::path(::testing::TempDir()) / "snake-sdl-XXXXXX").string();
            if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder for the test");
            path = pattern;
        }
        ~Folder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } folder;
    return folder.path;
}

}  // namespace sdltest
