#pragma once

#include "Canvas.h"
#include "Font.h"

#include <Data/SpriteCatalogue.h>

// Draws the frames of every catalogue sheet and lays them out into sheet images.
class SheetPainter {
public:
    explicit SheetPainter(const Font& font) : font_(font) {}

    // One frame (1-based) at the sheet's frame size times `density`; frames no sequence shows come
    // back empty.
    Canvas frame(const SpriteCatalogue::Sheet& sheet, int frameNumber, int density = 1) const;
    // The whole sheet: frames left to right, then top to bottom, `columns(sheet)` per row.
    Canvas sheetImage(const SpriteCatalogue::Sheet& sheet, int density = 1) const;
    static int columns(const SpriteCatalogue::Sheet& sheet);

private:
    const Font& font_;
};
