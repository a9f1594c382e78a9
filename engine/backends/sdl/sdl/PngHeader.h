#pragma once

#include <string>

namespace eng::sdl {

// The pixel size a PNG file's header gives, without decoding the picture; false when the file is not
// a PNG or says no size.
bool pngSize(const std::string& path, int& width, int& height);

}  // namespace eng::sdl
