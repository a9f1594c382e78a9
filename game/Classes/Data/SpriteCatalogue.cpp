#include "SpriteCatalogue.h"

#include <algorithm>

namespace {

using Sheet = SpriteCatalogue::Sheet;
using Sequence = SpriteCatalogue::Sequence;

std::string imagePath(const std::string& folder, const std::string& name) {
    return "Res/" + folder + "/" + name + ".png";
}

// A button sequence: its normal face, then (for most) its pressed look 32 frames further on.
Sequence button(const std::string& name, std::vector<int> frames) {
    return {name, std::move(frames), 500, 0};
}

std::vector<Sheet> buildSheets() {
    std::vector<Sheet> sheets;

    // Ground tiles: sequences 1 to 7 skip frame 5, which is the rock.
    Sheet tile{"tile", imagePath("UIs", "tile"), 32, 32, 8, {}};
    for (int n = 1; n <= 7; ++n) {
        tile.sequences.push_back({std::to_string(n), {n <= 4 ? n : n + 1}, 100, 0});
    }
    tile.sequences.push_back({"rock", {5}, 100, 0});
    sheets.push_back(std::move(tile));

    sheets.push_back({"dpad", imagePath("UIs", "dpad"), 256, 256, 8,
                      {{"dpad", {1, 2}, 400, 1}, {"cursor", {3}, 400, 1}}});

    sheets.push_back({"option", imagePath("UIs", "option"), 256, 128, 8,
                      {{"1", {1, 2}, 1000, 1}, {"2", {3, 4}, 1000, 1}, {"3", {5, 6}, 1000, 1}}});

    // The head is drawn facing up (direction code 4); the snake rotates it to its heading.
    sheets.push_back({"head", imagePath("Units", "head"), 32, 32, 256,
                      {{"idle1", {1, 2, 3, 2, 4, 5, 1, 1, 1, 1}, 400, 0}, {"dead1", {6, 7}, 200, 0}}});

    sheets.push_back({"body", imagePath("Units", "body"), 32, 32, 256, {{"1", {1}, 500, 0}}});

    sheets.push_back({"heart", imagePath("UIs", "heart"), 32, 32, 4,
                      {{"poison", {1, 2}, 200, 0}, {"arrow", {3}, 200, 0}}});

    sheets.push_back({"frog", imagePath("Units", "frog"), 32, 32, 128,
                      {{"frog", {1, 2, 3, 4, 1}, 300, 1},
                       {"toad", {5, 6, 7, 8, 5}, 300, 1},
                       {"poison", {9, 10, 11, 12, 9}, 300, 1},
                       {"arrow", {33, 34, 35, 36, 33}, 300, 1}}});

    sheets.push_back({"button", imagePath("UIs", "button"), 128, 128, 64,
                      {button("pause", {18, 50}), button("soundOn", {2, 34}), button("soundOff", {1, 33}),
                       button("consentOn", {9, 41}), button("consentOff", {10, 42}), button("yes", {11, 43}),
                       button("no", {12, 44}), button("close", {12, 44}), button("review", {6, 38}),
                       button("option", {13})}});

    sheets.push_back({"fire", imagePath("UIs", "fire"), 32, 32, 64,
                      {{"1", {1, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 300, 1}}});

    sheets.push_back({"coin", imagePath("UIs", "coin"), 32, 32, 8, {{"play", {1, 2, 3, 4, 5, 6, 7, 8}, 500, 0}}});

    // Title lines: frame 1 of a language's sequence is the first line, frame 2 the second.
    sheets.push_back({"title", imagePath("Titles", "title"), 512, 256, 8,
                      {{"EN", {2, 4}, 400, 0},
                       {"KO", {1, 3}, 400, 0},
                       {"result", {5}, 400, 0},
                       {"pause", {7}, 400, 0},
                       {"new", {6, 8}, 400, 0}}});
    return sheets;
}

} // namespace

const SpriteCatalogue::Sequence* SpriteCatalogue::Sheet::findSequence(const std::string& sequenceName) const {
    for (const auto& sequence : sequences) {
        if (sequence.name == sequenceName) {
            return &sequence;
        }
    }
    return nullptr;
}

std::vector<int> SpriteCatalogue::Sheet::shownFrames() const {
    std::vector<int> frames;
    for (const auto& sequence : sequences) {
        frames.insert(frames.end(), sequence.frames.begin(), sequence.frames.end());
    }
    std::sort(frames.begin(), frames.end());
    frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
    return frames;
}

int SpriteCatalogue::Sheet::placeOf(int frame) const {
    const std::vector<int> shown = shownFrames();
    const auto found = std::lower_bound(shown.begin(), shown.end(), frame);
    return found != shown.end() && *found == frame ? static_cast<int>(found - shown.begin()) : -1;
}

const std::vector<SpriteCatalogue::Sheet>& SpriteCatalogue::sheets() {
    static const std::vector<Sheet> all = buildSheets();
    return all;
}

const SpriteCatalogue::ScreenPictures& SpriteCatalogue::screenPictures(const std::string& screen) {
    // The logo screen shows only its logo, held by the logo itself. The home screen shows the option
    // board, buttons, coins, its creatures and the title lines; the game the field, the snake, the
    // creatures, the d-pad, hearts, fire, buttons, coins, the boards' headings and the continue
    // board's picture.
    static const ScreenPictures home{{"option", "frog", "button", "coin", "title"}, {}};
    static const ScreenPictures game{{"tile", "dpad", "head", "body", "heart", "frog", "button", "fire", "coin", "title"},
                                     {failImage}};
    static const ScreenPictures none;
    if (screen == "Home") {
        return home;
    }
    if (screen == "Game") {
        return game;
    }
    return none;
}

const SpriteCatalogue::Sheet* SpriteCatalogue::find(const std::string& sheetName) {
    for (const auto& sheet : sheets()) {
        if (sheet.name == sheetName) {
            return &sheet;
        }
    }
    return nullptr;
}
