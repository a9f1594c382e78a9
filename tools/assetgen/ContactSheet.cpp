#include "ContactSheet.h"

#include "Lettering.h"
#include "Pen.h"
#include "PictureArt.h"
#include "SheetPainter.h"

#include <Data/SpriteCatalogue.h>

#include <algorithm>
#include <iostream>

namespace {

// Width in canvas units at which the game draws a frame of each sheet on a phone.
float drawnWidth(const SpriteCatalogue::Sheet& sheet, const std::string& sequence) {
    const std::string& name = sheet.name;
    if (name == "tile") return 64;
    if (name == "dpad") return 200;
    if (name == "option") return 320;
    if (name == "heart") return 75;
    if (name == "button") return 60;
    if (name == "fire") return 63;
    if (name == "coin") return 45;
    if (name == "title") return sequence == "new" ? 300 : 400;
    return 50; // head, body and creatures
}

// The colour behind each sheet in the game: the meadow, or the blue board panel.
Color backdrop(const std::string& sheet) {
    if (sheet == "tile" || sheet == "head" || sheet == "body" || sheet == "frog" || sheet == "fire" || sheet == "dpad") {
        return Color::rgb(101, 202, 0);
    }
    if (sheet == "title") return Color::rgb(4, 128, 66);
    return Color::rgb(21, 134, 247);
}

struct Item {
    std::string label;
    Color background;
    std::vector<Canvas> frames;
    float scale = 1;
};

} // namespace

bool ContactSheet::write(const std::string& path) const {
    const SheetPainter painter(font_);
    std::vector<Item> items;
    for (const auto& sheet : SpriteCatalogue::sheets()) {
        for (const auto& sequence : sheet.sequences) {
            Item item{sheet.name + " / " + sequence.name, backdrop(sheet.name), {}, 1};
            item.scale = drawnWidth(sheet, sequence.name) * kPixelsPerUnit / static_cast<float>(sheet.frameWidth);
            for (int frame : sequence.frames) {
                item.frames.push_back(painter.frame(sheet, frame));
            }
            items.push_back(std::move(item));
        }
    }
    Item logo{"logo", Color::rgb(0, 0, 0), {}, 480 * kPixelsPerUnit / PictureArt::kLogoWidth};
    logo.frames.push_back(PictureArt::logo(font_));
    items.push_back(std::move(logo));
    Item fail{"fail", Color::rgb(21, 134, 247), {}, 300 * kPixelsPerUnit / PictureArt::kFailWidth};
    fail.frames.push_back(PictureArt::fail());
    items.push_back(std::move(fail));

    // Flow the items into rows no wider than the sheet.
    const int maxWidth = 2000;
    const int gap = 8;
    const int labelHeight = 30;
    struct Placed {
        std::size_t item;
        int x, y, w, h;
    };
    std::vector<Placed> placed;
    int x = gap, y = gap, rowHeight = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto& item = items[i];
        const int fw = static_cast<int>(static_cast<float>(item.frames[0].width()) * item.scale);
        const int fh = static_cast<int>(static_cast<float>(item.frames[0].height()) * item.scale);
        const int w = std::max(static_cast<int>(item.frames.size()) * (fw + gap) + gap, 260);
        const int h = fh + labelHeight + 2 * gap;
        if (x + w > maxWidth && x > gap) {
            x = gap;
            y += rowHeight + gap;
            rowHeight = 0;
        }
        placed.push_back({i, x, y, w, h});
        x += w + gap;
        rowHeight = std::max(rowHeight, h);
    }
    Canvas sheet(maxWidth, y + rowHeight + gap);
    sheet.fill(shape::box({maxWidth / 2.0f, static_cast<float>(sheet.height()) / 2}, {maxWidth / 2.0f, static_cast<float>(sheet.height()) / 2}),
               Color::rgb(40, 40, 48));
    const Pen pen(sheet);
    Lettering::Style labelStyle;
    labelStyle.top = Color::rgb(255, 255, 255);
    labelStyle.bottom = Color::rgb(255, 255, 255);
    labelStyle.lineWidth = 0;
    labelStyle.shadowDrop = 0;
    labelStyle.gloss = 0;
    for (const auto& p : placed) {
        const auto& item = items[p.item];
        const Vec2 centre{static_cast<float>(p.x) + static_cast<float>(p.w) / 2, static_cast<float>(p.y) + static_cast<float>(p.h) / 2};
        pen.fill(shape::box(centre, {static_cast<float>(p.w) / 2, static_cast<float>(p.h) / 2}, 6), item.background);
        const Vec2 labelSize = font_.inkSize(item.label, 20);
        Lettering::draw(pen, font_, item.label, {static_cast<float>(p.x) + gap + labelSize.x / 2, static_cast<float>(p.y) + 18}, 20,
                        static_cast<float>(p.w - 2 * gap), labelStyle);
        int fx = p.x + gap;
        for (const auto& frame : item.frames) {
            sheet.drawScaled(frame, static_cast<float>(fx), static_cast<float>(p.y + labelHeight + gap), item.scale);
            fx += static_cast<int>(static_cast<float>(frame.width()) * item.scale) + gap;
        }
    }
    if (!sheet.writePng(path)) {
        std::cerr << "assetgen: cannot write " << path << "\n";
        return false;
    }
    return true;
}
