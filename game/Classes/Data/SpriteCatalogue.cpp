#include "SpriteCatalogue.h"

#include <algorithm>
#include <utility>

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

// The scales below are a phone's layout's largest: a unit is 50 canvas units, a tile 64, a button 60,
// a board heading 400 wide (see the layout service and each sheet's user).
std::vector<Sheet> buildSheets() {
    std::vector<Sheet> sheets;

    // Ground tiles, 64 units for a 32-unit frame: sequences 1 to 7 skip frame 5, which is the rock.
    Sheet tile{"tile", imagePath("UIs", "tile"), 32, 32, 8, {}, 2.0, ""};
    for (int n = 1; n <= 7; ++n) {
        tile.sequences.push_back({std::to_string(n), {n <= 4 ? n : n + 1}, 100, 0});
    }
    tile.sequences.push_back({"rock", {5}, 100, 0});
    sheets.push_back(std::move(tile));

    sheets.push_back({"dpad", imagePath("UIs", "dpad"), 256, 256, 8,
                      {{"dpad", {1, 2}, 400, 1}, {"cursor", {3}, 400, 1}}, 0.8, ""});

    sheets.push_back({"option", imagePath("UIs", "option"), 256, 128, 8,
                      {{"1", {1, 2}, 1000, 1}, {"2", {3, 4}, 1000, 1}, {"3", {5, 6}, 1000, 1}}, 1.3, ""});

    // The head is drawn facing up (direction code 4); the snake rotates it to its heading. Its frames
    // are drawn a unit wide, twice that as it swallows and two and a half times as it dies.
    sheets.push_back({"head", imagePath("Units", "head"), 32, 32, 256,
                      {{"idle1", {1, 2, 3, 2, 4, 5, 1, 1, 1, 1}, 400, 0}, {"dead1", {6, 7}, 200, 0}}, 4.2, ""});

    sheets.push_back({"body", imagePath("Units", "body"), 32, 32, 256, {{"1", {1}, 500, 0}}, 2.4, ""});

    sheets.push_back({"heart", imagePath("UIs", "heart"), 32, 32, 4,
                      {{"poison", {1, 2}, 200, 0}, {"arrow", {3}, 200, 0}}, 5.0, ""});

    sheets.push_back({"frog", imagePath("Units", "frog"), 32, 32, 128,
                      {{"frog", {1, 2, 3, 4, 1}, 300, 1},
                       {"toad", {5, 6, 7, 8, 5}, 300, 1},
                       {"poison", {9, 10, 11, 12, 9}, 300, 1},
                       {"arrow", {33, 34, 35, 36, 33}, 300, 1}}, 2.4, ""});

    sheets.push_back({"button", imagePath("UIs", "button"), 128, 128, 64,
                      {button("pause", {18, 50}), button("soundOn", {2, 34}), button("soundOff", {1, 33}),
                       button("consentOn", {9, 41}), button("consentOff", {10, 42}), button("yes", {11, 43}),
                       button("no", {12, 44}), button("close", {12, 44}), button("review", {6, 38}),
                       button("option", {13})}, 0.5, ""});

    sheets.push_back({"fire", imagePath("UIs", "fire"), 32, 32, 64,
                      {{"1", {1, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 300, 1}}, 2.5, ""});

    sheets.push_back({"coin", imagePath("UIs", "coin"), 32, 32, 8, {{"play", {1, 2, 3, 4, 5, 6, 7, 8}, 500, 0}}, 3.0, ""});

    // Title lines: frame 1 of a language's sequence is the first line, frame 2 the second. The home
    // screen shows its language's and the game the boards' headings, drawn alike: a sheet for each
    // language and one of headings, so that a screen decodes only its own (the frames keep their
    // numbers; a sheet packs the ones it shows).
    for (const auto& [language, frames] : {std::pair<std::string, std::vector<int>>{"EN", {2, 4}}, {"KO", {1, 3}}}) {
        const std::string name = SpriteCatalogue::titleSheet(language);
        sheets.push_back({name, imagePath("Titles", name), 512, 256, 8, {{language, frames, 400, 0}}, 0.8, language});
    }
    sheets.push_back({"heading", imagePath("Titles", "heading"), 512, 256, 8,
                      {{"result", {5}, 400, 0}, {"pause", {7}, 400, 0}, {"new", {6, 8}, 400, 0}}, 0.8, ""});
    return sheets;
}

} // namespace

// Sequence names are unique only within a sheet: "poison" and "arrow" occur in both "heart" and
// "frog", so the search stays inside this one.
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
    // Later calls return the same vector, which the pointers from find and findSequence rely on.
    static const std::vector<Sheet> all = buildSheets();
    return all;
}

std::string SpriteCatalogue::titleSheet(const std::string& language) { return "title" + language; }

SpriteCatalogue::ScreenPictures SpriteCatalogue::screenPictures(const std::string& screen, const std::string& language) {
    // The logo screen shows only its logo, held by the logo itself. The home screen shows the option
    // board, buttons, coins, its creatures and its language's title lines; the game the field, the
    // snake, the creatures, the d-pad, hearts, fire, buttons, coins, the boards' headings and the
    // continue board's picture.
    if (screen == "Home") {
        ScreenPictures home{{"option", "frog", "button", "coin"}, {}};
        if (!language.empty()) {
            home.sheets.push_back(titleSheet(language));
        }
        return home;
    }
    if (screen == "Game") {
        return {{"tile", "dpad", "head", "body", "heart", "frog", "button", "fire", "coin", "heading"}, {failPicture}};
    }
    return {};
}

const SpriteCatalogue::Sheet* SpriteCatalogue::find(const std::string& sheetName) {
    for (const auto& sheet : sheets()) {
        if (sheet.name == sheetName) {
            return &sheet;
        }
    }
    return nullptr;
}
