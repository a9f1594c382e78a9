#pragma once

#include "GameFixture.h"

namespace bench {

// The game tests' fixture, driven by hand: a game in "doing" on a headless phone, with a snake of any
// length laid out along a path and a field full of creatures.
class BenchGame : public game::test::GameFixture {
public:
    explicit BenchGame(eng::DeviceInfo device = game::test::TestApp::phone());

    using GameFixture::app;
    using GameFixture::game;
    using GameFixture::run;
    using GameFixture::snake;
    using GameFixture::startGame;
    using GameFixture::ui;
    using GameFixture::units;

    // Grows the snake to `segments` and lets it run a zigzag until its path carries the whole body.
    void growSnake(int segments);
    // Replaces every creature by `count` fresh ones at random places on the field: frogs, "poison" and
    // "arrow" creatures, no toads (a toad would end the game).
    void fillCreatures(int count);
    // Takes back the segments the snake has grown by eating since, and its running swallow pulses.
    void trimSnake(int segments);
    // Turns the snake when its zigzag says so: up and down the field, a short step sideways between.
    void steer();

private:
    void TestBody() override {}

    int sideways_ = 1;      // direction of the sideways steps, 1 or 3
    double turnedAt_ = 0;   // where the head was at its last turn, along the axis it then took
};

}  // namespace bench
