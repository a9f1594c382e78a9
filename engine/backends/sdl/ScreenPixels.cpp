#include "sdl/ScreenPixels.h"

#include <SDL.h>
#include <SDL_image.h>

#include <string>

#include "engine/SafeFile.h"
#include "sdl/SdlHandles.h"

namespace eng::sdl {
namespace {

// An SDL stream that appends whatever is written to a string: the PNG is made in memory, so that its
// writing to the file can be checked (SDL_image does not look at what its writes return).
SDL_RWops* memoryWriter(std::string& out) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->hidden.unknown.data1 = &out;
    rw->size = [](SDL_RWops*) -> Sint64 { return -1; };
    rw->seek = [](SDL_RWops*, Sint64, int) -> Sint64 { return -1; };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
        static_cast<std::string*>(self->hidden.unknown.data1)->append(static_cast<const char*>(data), size * count);
        return count;
    };
    rw->close = [](SDL_RWops* self) -> int {
        SDL_FreeRW(self);
        return 0;
    };
    return rw;
}

}  // namespace

ScreenPixels ScreenPixels::read(SDL_Renderer* renderer, SDL_Texture* screen, int width, int height) {
    ScreenPixels pixels;
    if (!screen) return pixels;
    SDL_Texture* previous = SDL_GetRenderTarget(renderer);
    SDL_SetRenderTarget(renderer, screen);
    pixels.width = width;
    pixels.height = height;
    pixels.argb.resize(static_cast<std::size_t>(width) * height);
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.argb.data(), width * 4) != 0) {
        SDL_Log("cannot read the device screen: %s", SDL_GetError());
        pixels = {};
    }
    SDL_SetRenderTarget(renderer, previous);
    return pixels;
}

bool ScreenPixels::savePng(const std::filesystem::path& file) const {
    if (argb.empty()) return false;
    // SDL wants a writable pointer; the surface only reads from it.
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(argb.data()), width, height, 32,
                                                          width * 4, SDL_PIXELFORMAT_ARGB8888));
    std::string png;
    SDL_RWops* writer = surface ? memoryWriter(png) : nullptr;
    if (!writer || IMG_SavePNG_RW(surface.get(), writer, 1) != 0 || png.empty()) {
        SDL_Log("cannot make the picture for %s: %s", file.string().c_str(), IMG_GetError());
        return false;
    }
    std::string error;
    if (!SafeFile::write(file, png, &error)) {
        SDL_Log("cannot write %s: %s", file.string().c_str(), error.c_str());
        return false;
    }
    return true;
}

}  // namespace eng::sdl
