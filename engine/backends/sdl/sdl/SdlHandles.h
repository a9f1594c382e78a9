#pragma once

#include <memory>

// Owning handles for SDL objects. The types are only declared here, so headers that hold handles stay
// free of SDL's own headers; the deleters are defined where SDL is included.
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Renderer;
struct SDL_Window;
struct _TTF_Font;
struct Mix_Chunk;
struct _SDL_GameController;

namespace eng::sdl {

struct SdlDeleter {
    void operator()(SDL_Texture* texture) const;
    void operator()(SDL_Surface* surface) const;
    void operator()(SDL_Renderer* renderer) const;
    void operator()(SDL_Window* window) const;
    void operator()(_TTF_Font* font) const;
    void operator()(Mix_Chunk* chunk) const;
    void operator()(_SDL_GameController* controller) const;
};

using TexturePtr = std::unique_ptr<SDL_Texture, SdlDeleter>;
using SurfacePtr = std::unique_ptr<SDL_Surface, SdlDeleter>;
using RendererPtr = std::unique_ptr<SDL_Renderer, SdlDeleter>;
using WindowPtr = std::unique_ptr<SDL_Window, SdlDeleter>;
using FontPtr = std::unique_ptr<_TTF_Font, SdlDeleter>;
using ChunkPtr = std::unique_ptr<Mix_Chunk, SdlDeleter>;
using GameControllerPtr = std::unique_ptr<_SDL_GameController, SdlDeleter>;

}  // namespace eng::sdl
