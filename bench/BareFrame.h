#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "DrawList.h"
#include "engine/Letterbox.h"
#include "sdl/SdlHandles.h"

namespace bench {

// The same frame as a recorded draw list, drawn with nothing but SDL: textures and text pixels are
// made once up front, every quad is already in device pixels, and a frame is one SDL_RenderGeometry
// per draw onto a device-sized target texture.
class BareFrame {
public:
    BareFrame(SDL_Renderer* renderer, int deviceWidth, int deviceHeight, const DrawList& list,
              const std::filesystem::path& bundleDir);
    ~BareFrame();
    BareFrame(const BareFrame&) = delete;
    BareFrame& operator=(const BareFrame&) = delete;

    void draw();
    std::size_t quads() const { return quads_.size(); }

private:
    using Fonts = std::map<std::pair<std::string, int>, TTF_Font*>;  // by file and size, open for the build
    // The draw list's items of each kind, as the quads of the frame.
    void addRect(const DrawList::Item& item);
    void addImage(const DrawList::Item& item);
    void addText(const DrawList::Item& item, Fonts& fonts);
    struct Quad {
        SDL_Texture* texture;  // null for a filled rectangle
        SDL_Vertex vertices[4];
    };
    void addQuad(SDL_Texture* texture, const eng::DrawCommon& common, float width, float height, SDL_FRect uv,
                 eng::Color color, double dx = 0, double dy = 0);
    void addBox(const eng::DrawCommon& common, double x0, double y0, double x1, double y1, eng::Color color);
    SDL_Texture* texture(const std::string& path);

    SDL_Renderer* renderer_;
    eng::Letterbox letterbox_;
    std::filesystem::path bundleDir_;
    eng::sdl::TexturePtr target_;
    std::map<std::string, eng::sdl::TexturePtr> textures_;
    std::vector<eng::sdl::TexturePtr> texts_;
    std::vector<Quad> quads_;
};

}  // namespace bench
