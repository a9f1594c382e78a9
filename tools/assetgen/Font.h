#pragma once

#include "Shape.h"

#include <memory>
#include <string>
#include <vector>

// A TrueType font (stb_truetype) that turns a line of text into a shape: a distance field built
// from the glyph outlines, so text takes outlines, shadows and gradients like any other shape.
class Font {
public:
    explicit Font(const std::string& path);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    bool loaded() const { return loaded_; }

    // The UTF-8 line at the given pixel height (ascent to descent), its ink box centred on `centre`.
    // `reach` is how far outside the glyphs, in pixels, distances must stay true (outline plus shadow).
    // `resolution` rasterises the glyphs that many times finer while keeping the shape's size, so text
    // drawn onto a dense canvas keeps sharp corners instead of a magnified field.
    Shape text(const std::string& utf8, Vec2 centre, float pixelHeight, float reach, float spacing = 0,
               float resolution = 1) const;
    // Width and height of the ink box of the line at that pixel height.
    Vec2 inkSize(const std::string& utf8, float pixelHeight, float spacing = 0) const;

private:
    struct Field;
    Field buildField(const std::string& utf8, float pixelHeight, float reach, float spacing) const;

    std::vector<unsigned char> data_;
    struct Info;
    std::unique_ptr<Info> info_; // stb's font info, kept out of this header
    bool loaded_ = false;
};
