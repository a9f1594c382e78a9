#pragma once

#include "Font.h"

#include <string>

// A review picture of every frame that a sequence shows, at the size the game draws it on a phone
// (two pixels per canvas unit), each group labelled with its sheet and sequence, plus the two
// pictures.
class ContactSheet {
public:
    static constexpr float kPixelsPerUnit = 2.0f;

    explicit ContactSheet(const Font& font) : font_(font) {}

    bool write(const std::string& path) const;

private:
    const Font& font_;
};
