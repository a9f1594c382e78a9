/*
 * Paints one large overview picture of the generated art, each sequence at the size and on the
 * background colour it has in the game. The items are gathered first: every catalogue sequence, a
 * mock-up of the play field, the logo and the failure picture. They are then flowed into rows,
 * which settles the height of the sheet, and only after that is the canvas made, drawn and written
 * as a PNG.
 */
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
    // The width is divided by the sheet's frame width to get the drawing scale, so a sheet not
    // named here is shown 50 units wide.
    const std::string& name = sheet.name;
    if (name == "tile") return 64;
    if (name == "dpad") return 200;
    if (name == "option") return 320;
    if (name == "heart") return 75;
    if (name == "button") return 60;
    if (name == "fire") return 63;
    if (name == "coin") return 45;
    if (name.starts_with("title") || name == "heading") return sequence == "new" ? 300 : 400;
    return 50; // head, body and creatures
}

// The colour behind each sheet in the game: the meadow, or the blue board panel.
Color backdrop(const std::string& sheet) {
    if (sheet == "tile" || sheet == "head" || sheet == "body" || sheet == "frog" || sheet == "fire" || sheet == "dpad") {
        return Color::rgb(101, 202, 0);
    }
    if (sheet.starts_with("title") || sheet == "heading") return Color::rgb(4, 128, 66);
    return Color::rgb(21, 134, 247);
}

// A corner of the play field as the game lays it out: random-looking tiles with two rocks, the
// snake turning a corner and the four creatures, to judge seams and contrast together.
Canvas fieldPreview(const SheetPainter& painter) {
    const float unit = ContactSheet::kPixelsPerUnit;
    const int cols = 7, rows = 5;
    const float tile = 64 * unit;
    Canvas field(static_cast<int>(cols * tile), static_cast<int>(rows * tile));
    const auto& tiles = *SpriteCatalogue::find("tile");
    for (int i = 0; i < cols; ++i) {
        for (int j = 0; j < rows; ++j) {
            const bool rock = (i == 5 && j == 1) || (i == 1 && j == 3);
            // Along a row the index steps by 3 modulo 7, so its seven columns meet seven different
            // sequences before rocks replace two tiles; column 2, row 1 gives 11 % 7 = 4. The tile
            // sheet needs at least seven sequences and one called "rock".
            const auto& sequence = rock ? *tiles.findSequence("rock") : tiles.sequences[static_cast<std::size_t>((i * 3 + j * 5) % 7)];
            field.drawScaled(painter.frame(tiles, sequence.frames.front()), static_cast<float>(i) * tile,
                             static_cast<float>(j) * tile, tile / 32);
        }
    }
    // Draws a frame centred on (x, y), with position and width in canvas units; the height follows
    // from the frame's proportions.
    auto put = [&](const char* sheet, int frame, float x, float y, float widthUnits) {
        const auto& s = *SpriteCatalogue::find(sheet);
        const float scale = widthUnits * unit / static_cast<float>(s.frameWidth);
        field.drawScaled(painter.frame(s, frame), x * unit - static_cast<float>(s.frameWidth) * scale / 2,
                         y * unit - static_cast<float>(s.frameHeight) * scale / 2, scale);
    };
    // Segment k lies k x 25 units back along the path: down from the head, then off to the right.
    const Vec2 head{224, 90};
    // Painted from the tail forwards, so each segment overlaps the one behind it and the head,
    // drawn after the loop, lies on top.
    for (int k = 9; k >= 1; --k) {
        const float d = 25.0f * static_cast<float>(k);
        // The path turns 150 units below the head: segment 6 sits on the corner at (224, 240), and
        // segment 9, at d = 225, lies 75 units to its right at (299, 240).
        const Vec2 p = d <= 150 ? head + Vec2{0, d} : head + Vec2{d - 150, 150};
        put("body", 1, p.x, p.y, 50);
    }
    put("head", 3, head.x, head.y, 50);
    put("frog", 1, 80, 80, 50);
    put("frog", 6, 400, 60, 50);
    put("frog", 11, 110, 250, 50);
    put("frog", 35, 330, 300, 50);
    put("fire", 5, 390, 170, 63);
    return field;
}

// One labelled panel of the sheet. Its frames share a single scale, and the layout measures only
// the first, so there must be at least one and they should be equally large.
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
    Item field{"play field", Color::rgb(101, 202, 0), {}, 1};
    field.frames.push_back(fieldPreview(painter));
    items.push_back(std::move(field));
    // The logo is shown 480 canvas units wide and the failure picture below 300, whatever their
    // own pixel sizes.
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
    // Positions are worked out in a pass of their own because the canvas needs its final height
    // when it is made.
    std::vector<Placed> placed;
    int x = gap, y = gap, rowHeight = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto& item = items[i];
        const int fw = static_cast<int>(static_cast<float>(item.frames[0].width()) * item.scale);
        const int fh = static_cast<int>(static_cast<float>(item.frames[0].height()) * item.scale);
        // Each frame takes its width and a gap, plus one gap in front: eight frames 40 pixels wide
        // need 8 x 48 + 8 = 392. The minimum of 260 leaves room for a label over narrow art.
        const int w = std::max(static_cast<int>(item.frames.size()) * (fw + gap) + gap, 260);
        const int h = fh + labelHeight + 2 * gap;
        // At x = 1500 a panel 600 wide would end at 2100, so it moves to the next row. The second
        // test keeps a panel wider than the sheet from leaving an empty row before it; such a
        // panel is cut off at the right edge.
        if (x + w > maxWidth && x > gap) {
            x = gap;
            y += rowHeight + gap;
            rowHeight = 0;
        }
        placed.push_back({i, x, y, w, h});
        x += w + gap;
        rowHeight = std::max(rowHeight, h);
    }
    // The last row was never closed by a wrap, so its height is still to be added to y.
    Canvas sheet(maxWidth, y + rowHeight + gap);
    // A box is given by its centre and half its size, so the same two halves serve for both and
    // cover the whole sheet.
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
            // Cuts the scaled width down to whole pixels just as the layout did, so equally large
            // frames end where the panel's width allowed for them.
            fx += static_cast<int>(static_cast<float>(frame.width()) * item.scale) + gap;
        }
    }
    if (!sheet.writePng(path)) {
        std::cerr << "assetgen: cannot write " << path << "\n";
        return false;
    }
    return true;
}
