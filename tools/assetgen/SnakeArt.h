#pragma once

#include "Pen.h"

// The snake, designed in a 32-unit square. The head faces up (the snake's starting heading,
// direction code 4); the game rotates the sprite to the other headings.
class SnakeArt {
public:
    enum class Tongue { none, short_, long_, flickLeft, flickRight };
    enum class Face { alive, dizzyA, dizzyB };

    // Sheet frames: "head" 1..7 (1 to 5 the tongue flicks of "idle1", 6 and 7 the dizzy "dead1")
    // and "body" 1.
    static void paintHead(int frame, Canvas& canvas);
    static void paintBody(int frame, Canvas& canvas);

    // The head in its 32-unit design square, for any pen.
    static void head(const Pen& pen, Tongue tongue, Face face);
    // One round body segment centred in the 32-unit square.
    static void segment(const Pen& pen);

    static const Color kSkin;
    static const Color kSkinDark;
    static const Color kLine;
};
