#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace eng::sdl {

// A device screen as 0xAARRGGBB pixels, row by row: what a test looks at and a screenshot saves.
struct ScreenPixels {
    int width = 0, height = 0;
    std::vector<std::uint32_t> argb;
    std::uint32_t at(int x, int y) const { return argb[static_cast<std::size_t>(y) * width + x]; }

    // The pixels of a target texture of `width` x `height`; empty when they cannot be read.
    static ScreenPixels read(SDL_Renderer* renderer, SDL_Texture* screen, int width, int height);
    // Writes them as a PNG file through SafeFile; false (and said on SDL's log) when that fails.
    bool savePng(const std::filesystem::path& file) const;
};

}  // namespace eng::sdl
