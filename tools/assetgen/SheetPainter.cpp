#include "SheetPainter.h"

#include "ButtonArt.h"
#include "CoinArt.h"
#include "DpadArt.h"
#include "FireArt.h"
#include "FrogArt.h"
#include "HeartArt.h"
#include "OptionArt.h"
#include "SnakeArt.h"
#include "TileArt.h"
#include "TitleArt.h"

#include <algorithm>
#include <future>
#include <vector>

Canvas SheetPainter::frame(const SpriteCatalogue::Sheet& sheet, int frameNumber, int density) const {
    Canvas canvas = Canvas::atDensity(sheet.frameWidth, sheet.frameHeight, density);
    const bool used = std::any_of(sheet.sequences.begin(), sheet.sequences.end(), [&](const auto& sequence) {
        return std::find(sequence.frames.begin(), sequence.frames.end(), frameNumber) != sequence.frames.end();
    });
    // Only frames a sequence shows carry art; the rest of the grid stays transparent.
    if (!used) {
        return canvas;
    }
    const std::string& name = sheet.name;
    if (name == "tile") TileArt::paint(frameNumber, canvas);
    else if (name == "dpad") DpadArt::paint(frameNumber, canvas);
    else if (name == "option") OptionArt::paint(frameNumber, canvas, font_);
    else if (name == "head") SnakeArt::paintHead(frameNumber, canvas);
    else if (name == "body") SnakeArt::paintBody(frameNumber, canvas);
    else if (name == "heart") HeartArt::paint(frameNumber, canvas);
    else if (name == "frog") FrogArt::paint(frameNumber, canvas);
    else if (name == "button") ButtonArt::paint(frameNumber, canvas, font_);
    else if (name == "fire") FireArt::paint(frameNumber, canvas);
    else if (name == "coin") CoinArt::paint(frameNumber, canvas);
    else if (name.starts_with("title") || name == "heading") TitleArt::paint(frameNumber, canvas, font_);
    return canvas;
}

int SheetPainter::columns(const SpriteCatalogue::Sheet& sheet) {
    // Roughly square sheets keep the images small enough for any texture size limit, and a row holds
    // no more places than there are frames: an empty place is decoded all the same.
    const std::string& name = sheet.name;
    int cols = 8;
    if (name == "tile" || name == "coin") cols = 8;
    else if (name == "dpad" || name == "option" || name == "heart") cols = 3;
    else if (name == "head" || name == "body" || name == "frog") cols = 16;
    else if (name == "button") cols = 6;
    else if (name == "fire") cols = 5;
    else if (name.starts_with("title") || name == "heading") cols = 2;
    return std::min(cols, static_cast<int>(sheet.shownFrames().size()));
}

Canvas SheetPainter::sheetImage(const SpriteCatalogue::Sheet& sheet, int density) const {
    const int cols = columns(sheet);
    // Only the frames a sequence shows, side by side in reading order: a screen decodes the whole
    // image, and most frames of the grid are never shown (the snake's 256 frames show 7).
    const std::vector<int> shown = sheet.shownFrames();
    const int rows = (static_cast<int>(shown.size()) + cols - 1) / cols;
    const int frameWidth = sheet.frameWidth * density;
    const int frameHeight = sheet.frameHeight * density;
    Canvas image(cols * frameWidth, rows * frameHeight);
    // Frames are independent drawings, so they are drawn side by side (a dense title sheet takes a
    // minute on one core); they are placed in order, so the bytes stay the same.
    std::vector<std::future<Canvas>> frames;
    for (int n : shown) {
        frames.push_back(std::async(std::launch::async, [this, &sheet, n, density] { return frame(sheet, n, density); }));
    }
    for (std::size_t place = 0; place < shown.size(); ++place) {
        const int col = static_cast<int>(place) % cols;
        const int row = static_cast<int>(place) / cols;
        image.draw(frames[place].get(), col * frameWidth, row * frameHeight);
    }
    return image;
}
