/*
 * Shares each loaded picture by path: lend() attaches a lease, find() passes that same lease on,
 * and the end of its last copy calls release(), which frees the texture.
 */
#include "PictureBook.h"

namespace eng {

PictureLease::~PictureLease() {
    if (auto owner = book.lock()) owner->release(relPath, id);
}

std::optional<Texture> PictureBook::find(const std::string& relPath) const {
    const auto lease = leases_.find(relPath);
    if (lease == leases_.end()) return std::nullopt;
    std::shared_ptr<const PictureLease> alive = lease->second.lock();
    if (!alive) return std::nullopt;
    Texture texture = held_.at(relPath);
    texture.lease = std::move(alive);
    return texture;
}

Texture PictureBook::lend(const std::string& relPath, Texture loaded) {
    // The copy kept in the book must carry no lease, or the book itself would keep the lease alive
    // and release() would never run.
    loaded.lease.reset();
    held_[relPath] = loaded;
    auto lease = std::make_shared<const PictureLease>(weak_from_this(), relPath, loaded.id);
    leases_[relPath] = lease;
    loaded.lease = std::move(lease);
    return loaded;
}

void PictureBook::release(const std::string& relPath, int id) {
    const auto held = held_.find(relPath);
    if (held == held_.end() || held->second.id != id) return;
    held_.erase(held);
    leases_.erase(relPath);
    renderer_.releaseTexture(id);
}

}  // namespace eng
