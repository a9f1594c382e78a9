/*
 * Gives rendering tests a whole drawing path in memory: a small surface, SDL's software renderer
 * on it and the game's renderer on top. A test passes its drawing to one call that opens the
 * frame, draws, closes it and returns the pixels, then looks them up by canvas point. Free helpers
 * build transforms and split colours.
 */
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <numbers>

#include "sdl/SdlHandles.h"
#include "sdl/SdlRenderer.h"

// Draws straight into an SdlRenderer on SDL's software renderer, no window, and reads the device
// screen back.
class RenderFixture {
public:
    explicit RenderFixture(int deviceWidth, int deviceHeight, std::filesystem::path bundleDir = {})
        : surface_(SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888)),
          sdlRenderer_(SDL_CreateSoftwareRenderer(surface_.get())),
          renderer_(std::make_unique<eng::sdl::SdlRenderer>(sdlRenderer_.get(), deviceWidth, deviceHeight,
                                                            std::move(bundleDir), SNAKE_TEST_FONT)) {}

    eng::sdl::SdlRenderer& renderer() { return *renderer_; }

    eng::sdl::SdlRenderer::Pixels frame(const std::function<void(eng::sdl::SdlRenderer&)>& draw) {
        renderer_->beginFrame();
        draw(*renderer_);
        renderer_->endFrame();
        return renderer_->readPixels();
    }

    // The device pixel under a canvas point.
    void toPixel(double cx, double cy, int& px, int& py) const {
        // Rounding down, not towards zero, keeps a point just off the left or top edge out: -0.3
        // becomes pixel -1, not 0.
        double x = 0, y = 0;
        renderer_->letterbox().toPixels(cx, cy, x, y);
        px = static_cast<int>(std::floor(x));
        py = static_cast<int>(std::floor(y));
    }
    std::uint32_t at(const eng::sdl::SdlRenderer::Pixels& pixels, double cx, double cy) const {
        int px = 0, py = 0;
        toPixel(cx, cy, px, py);
        return pixels.at(px, py);
    }

private:
    // Each member uses the one before it, so this order matters: they are built from the top and
    // destroyed from the bottom.
    eng::sdl::SurfacePtr surface_;
    eng::sdl::RendererPtr sdlRenderer_;
    std::unique_ptr<eng::sdl::SdlRenderer> renderer_;
};

// Position, rotation (degrees, clockwise on screen) and scale, as the engine's world transform.
inline eng::Transform placed(double x, double y, double rotation = 0, double xScale = 1, double yScale = 1) {
    // A turn of 90 degrees at scale 1 gives 0, 1, -1, 0: the x axis then points along +y, down the
    // screen.
    const double r = rotation * std::numbers::pi / 180, cs = std::cos(r), sn = std::sin(r);
    return {cs * xScale, sn * xScale, -sn * yScale, cs * yScale, x, y};
}

inline int red(std::uint32_t argb) { return (argb >> 16) & 0xff; }
inline int green(std::uint32_t argb) { return (argb >> 8) & 0xff; }
inline int blue(std::uint32_t argb) { return argb & 0xff; }

constexpr std::uint32_t kBlack = 0xff000000u;
