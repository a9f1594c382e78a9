#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "sdl/SdlHandles.h"

namespace eng::sdl {

// Decodes picture files on a thread of its own, one after another, so that large dense art does not
// hold up the start: the renderer shows the base picture meanwhile and takes each decoded surface on
// a later frame (textures are made on the drawing thread only). It decodes the next file only once the
// last one was taken, so that at most one decoded picture waits beside the textures at any time.
class PictureLoader {
public:
    PictureLoader();
    ~PictureLoader();  // drops what is still queued and waits for the file being decoded
    PictureLoader(const PictureLoader&) = delete;
    PictureLoader& operator=(const PictureLoader&) = delete;

    void request(int id, std::string path);
    // Lets decoding begin: requests wait until then, so that nothing competes with the start itself.
    void start();
    // The pictures decoded since the last call, by request id; a failed decode gives a null surface.
    std::vector<std::pair<int, SurfacePtr>> takeDecoded();
    // Whether requests are still queued, being decoded or waiting to be taken.
    bool pending();
    // Blocks until a decoded picture waits to be taken, or nothing is pending.
    void waitForDecoded();

private:
    void run(std::stop_token stop);

    std::mutex mutex_;
    std::condition_variable_any wake_, ready_;
    std::deque<std::pair<int, std::string>> queue_;
    std::vector<std::pair<int, SurfacePtr>> decoded_;
    int busy_ = 0;
    bool started_ = false;
    std::jthread worker_;  // last: it starts once everything above exists, and stops first
};

}  // namespace eng::sdl
