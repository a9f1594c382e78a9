#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Texture.h"
#include "sdl/PictureLoader.h"
#include "sdl/PictureTiles.h"
#include "sdl/SdlHandles.h"

namespace eng::sdl {

// The pictures one SDL renderer has loaded, by texture id: each as one texture or, beyond what SDL's
// software renderer draws safely, as tiles; dense variants decoded in the background, their base
// picture shown meanwhile; a white silhouette of each made when the brightness pass first asks.
class TextureStore {
public:
    struct LoadedTexture {
        TexturePtr texture;
        TexturePtr silhouette;  // white with the picture's alpha, for the brightness pass; made on first use
        std::string path;
        int width = 0, height = 0;
        std::string shownFile;  // the file in `texture`: the base picture while a dense one is decoded
        std::vector<Tile> tiles;  // instead of `texture`, for a picture beyond the renderer's largest side
        bool held() const { return !path.empty(); }  // a slot let go keeps its id, never used again
    };

    // `pixelsPerUnit` (the letterbox's scale) chooses the dense variant a foreign picture shows.
    TextureStore(SDL_Renderer* renderer, bool software, std::filesystem::path bundleDir, double pixelsPerUnit);

    // Loads a picture; a dense variant with `inBackground` shows its base picture until decoded.
    Texture load(const std::string& path, bool inBackground);
    void release(int id);
    // This renderer's copy of the picture a draw call names, also of one another renderer loaded (a
    // headless run's screenshot), which is found by its path; null when it cannot be loaded.
    LoadedTexture* find(const Texture& texture);
    SDL_Texture* silhouette(LoadedTexture& loaded);

    // Lets the background decoding begin: nothing competes with the start itself.
    void startDecoding() { pictures_.start(); }
    // Takes in the dense pictures decoded since the last call.
    void adoptDecodedPictures();
    // Waits for the dense pictures still being decoded and takes them in.
    void finishLoading();
    int heldPictures() const;
    std::size_t heldPictureBytes() const;

private:
    Texture loadInTiles(const std::string& path, int width, int height);
    int add(LoadedTexture loaded);
    // The id of this renderer's copy of a texture another renderer loaded (0 when it cannot be loaded).
    int foreignTexture(const Texture& texture);

    SDL_Renderer* renderer_;
    bool software_;  // SDL's software renderer: pictures beyond kSoftwareMaxSide are kept in tiles
    std::filesystem::path bundleDir_;
    double pixelsPerUnit_;
    std::vector<LoadedTexture> textures_;  // texture id n is textures_[n - 1]; ids are never reused
    std::unordered_map<std::string, int> textureIds_;
    std::unordered_map<std::string, int> foreignIds_;  // by the other renderer's path
    PictureLoader pictures_;  // last: its thread stops before the textures it feeds go
};

}  // namespace eng::sdl
