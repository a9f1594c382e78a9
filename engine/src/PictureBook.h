#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/Renderer.h"
#include "engine/Texture.h"

namespace eng {

class PictureBook;

// Held by every copy of a handed-out Texture; its end tells the book that nothing holds the picture.
struct PictureLease {
    PictureLease(std::weak_ptr<PictureBook> book, std::string relPath, int id)
        : book(std::move(book)), relPath(std::move(relPath)), id(id) {}
    ~PictureLease();
    PictureLease(const PictureLease&) = delete;
    PictureLease& operator=(const PictureLease&) = delete;

    std::weak_ptr<PictureBook> book;  // gone once the runtime is: its renderer then keeps nothing to free
    std::string relPath;
    int id;
};

// The pictures a runtime has handed out, by bundle path, each alive while some copy of its handle is.
class PictureBook : public std::enable_shared_from_this<PictureBook> {
public:
    explicit PictureBook(Renderer& renderer) : renderer_(renderer) {}

    // The handle still held under this path, if any.
    std::optional<Texture> find(const std::string& relPath) const;
    // A picture just loaded under `relPath`, handed out with its lease.
    Texture lend(const std::string& relPath, Texture loaded);
    // Pictures held now.
    std::size_t size() const { return held_.size(); }

private:
    friend struct PictureLease;
    void release(const std::string& relPath, int id);

    Renderer& renderer_;
    std::unordered_map<std::string, std::weak_ptr<const PictureLease>> leases_;
    std::unordered_map<std::string, Texture> held_;  // the handles without their lease
};

}  // namespace eng
