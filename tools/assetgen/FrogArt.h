#pragma once

#include "Pen.h"

// The four hopping creatures, seen from the front in a 32-unit square, each with a sit, squat,
// stretch (in the air) and land pose: frog (green), toad (brown, warty), poison (purple) and
// arrow (red with yellow bands).
class FrogArt {
public:
    enum class Kind { frog, toad, poison, arrow };
    enum class Pose { sit, squat, stretch, land };

    // Sheet frames 1-4 frog, 5-8 toad, 9-12 poison, 33-36 arrow; each group sit, squat, stretch, land.
    static void paint(int frame, Canvas& canvas);
    static void creature(const Pen& pen, Kind kind, Pose pose);
};
