/*
 * Builds a game state of a chosen size by driving the real snake and rebuilding the creature list.
 * growSnake calls steer before each update; a caller that advances frames itself must do the same,
 * since steer compares the head with the turn it remembered last.
 */
#include "BenchGame.h"

#include <cmath>

#include "Classes/Data/Services.h"

namespace bench {

namespace {
constexpr double kFrameMs = 1000.0 / 60;
constexpr double kSidewaysStep = 60;  // canvas units between two runs of the zigzag
}  // namespace

BenchGame::BenchGame(eng::DeviceInfo device) : GameFixture(std::move(device)) {
    // A fixed seed makes fillCreatures place the same creatures in every process.
    app.rt->random().seed(2024);
    startGame();
}

void BenchGame::steer() {
    game::units::Snake& s = snake();
    const auto& field = units().pos.map;
    const bool vertical = s.arrow == 2 || s.arrow == 4;
    if (vertical) {
        const bool atEnd = s.arrow == 4 ? s.y <= field.top + 1 : s.y >= field.bottom - 1;
        if (!atEnd) return;
        // The sideways direction flips only within 60 units of a side edge and otherwise carries
        // over from the last turn, so the zigzag sweeps across the field and back.
        if (s.x >= field.right - kSidewaysStep) sideways_ = 3;
        if (s.x <= field.left + kSidewaysStep) sideways_ = 1;
        turnedAt_ = s.x;
        s.setArrow(sideways_);
        return;
    }
    if (std::abs(s.x - turnedAt_) < kSidewaysStep) return;
    // A finished sideways step leaves the edge it ran along: above field.y the snake takes 2,
    // towards field.bottom, otherwise 4, towards field.top.
    s.setArrow(s.y < field.y ? 2 : 4);
}

void BenchGame::growSnake(int segments) {
    game::units::Snake& s = snake();
    while (static_cast<int>(s.marks.size()) < segments) s.addMark();
    // The head runs on its own, without the creatures and their spawning, until the path is as long
    // as the body, so that every segment sits on the path.
    for (int frame = 0; frame < 1'000'000; ++frame) {
        steer();
        s.update(kFrameMs);
        double path = 0;
        for (const auto& trace : s.traces) path += trace.length;
        // The tolerance keeps rounding in the summed trace lengths from holding the loop open.
        if (path >= s.length - 1e-6) break;
    }
}

void BenchGame::fillCreatures(int count) {
    auto& list = units().units;
    while (list.size() > 1) {
        list.back()->clearSelf();
        list.pop_back();
    }
    eng::Random& random = app.rt->random();
    const auto& field = units().pos.map;
    for (int i = 0; i < count; ++i) {
        // Rounding the left edge up and the right edge down keeps whole numbers inside the field:
        // 10.5 and 300.5 give 11 and 300.
        const double x = random.range(static_cast<int>(std::ceil(field.left)), static_cast<int>(field.right));
        const double y = random.range(static_cast<int>(std::ceil(field.top)), static_cast<int>(field.bottom));
        const int arrow = random.range(1, 4);
        // Each ten creatures hold seven frogs, one "poison" and two "arrow", so a count of 20
        // gives 14, 2 and 4.
        switch (i % 10) {
            case 7: place<game::units::Poison>("poison", x, y, arrow); break;
            case 8:
            case 9: place<game::units::Poison>("arrow", x, y, arrow); break;
            default: place<game::units::Frog>("frog", x, y, arrow); break;
        }
    }
}

void BenchGame::trimSnake(int segments) {
    game::units::Snake& s = snake();
    s.timers.clear();
    while (static_cast<int>(s.marks.size()) > segments) {
        s.marks.back()->clearSelf();
        s.marks.pop_back();
    }
    s.length = static_cast<double>(s.marks.size()) * s.size;
}

}  // namespace bench
