/*
 * Decodes pictures one at a time on a worker thread. Requests wait in a queue until start is
 * called, and the worker then holds back while a decoded picture has not been collected, so
 * takeDecoded both delivers a result and lets the next decode begin. The mutex guards the queue,
 * the results and the counters. A picture that fails to load is still delivered, with a null
 * surface.
 */
#include "sdl/PictureLoader.h"

#include <SDL.h>
#include <SDL_image.h>

namespace eng::sdl {

PictureLoader::PictureLoader() : worker_([this](std::stop_token stop) { run(stop); }) {}

PictureLoader::~PictureLoader() {
    worker_.request_stop();
    wake_.notify_all();
}

void PictureLoader::request(int id, std::string path) {
    {
        const std::lock_guard lock(mutex_);
        queue_.emplace_back(id, std::move(path));
    }
    wake_.notify_one();
}

void PictureLoader::start() {
    {
        const std::lock_guard lock(mutex_);
        if (started_) return;
        started_ = true;
    }
    wake_.notify_one();
}

std::vector<std::pair<int, SurfacePtr>> PictureLoader::takeDecoded() {
    std::vector<std::pair<int, SurfacePtr>> taken;
    {
        const std::lock_guard lock(mutex_);
        taken = std::exchange(decoded_, {});
    }
    if (!taken.empty()) wake_.notify_one();
    return taken;
}

bool PictureLoader::pending() {
    const std::lock_guard lock(mutex_);
    // busy_ covers the picture being decoded, which is in neither list.
    return !queue_.empty() || busy_ > 0 || !decoded_.empty();
}

void PictureLoader::waitForDecoded() {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [this] { return !decoded_.empty() || (queue_.empty() && busy_ == 0); });
}

void PictureLoader::run(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    while (true) {
        if (!wake_.wait(lock, stop, [this] { return started_ && !queue_.empty() && decoded_.empty(); })) return;
        auto [id, path] = std::move(queue_.front());
        queue_.pop_front();
        ++busy_;
        // Decoding runs unlocked, so request and pending need not wait for it.
        lock.unlock();
        SurfacePtr surface(IMG_Load(path.c_str()));
        if (!surface) SDL_Log("cannot load picture %s: %s", path.c_str(), IMG_GetError());
        lock.lock();
        decoded_.emplace_back(id, std::move(surface));
        --busy_;
        ready_.notify_all();
    }
}

}  // namespace eng::sdl
