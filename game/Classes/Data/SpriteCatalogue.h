#pragma once

#include <string>
#include <vector>

// Every image sheet of the game with its frame grid and named sequences, as plain data.
// The sprite service loads from this list and the asset generator draws to it, so a frame count
// or a sequence changes in one place only.
class SpriteCatalogue {
public:
    struct Sequence {
        std::string name;        // numbered sequences are named "1", "2", ...
        std::vector<int> frames; // 1-based frame numbers of the sheet, in play order; may repeat
        int time = 0;            // ms for one pass through all frames
        int loopCount = 0;       // 0 = repeat for ever, 1 = play once and stop on the last frame
    };

    struct Sheet {
        std::string name;  // unique in the catalogue
        std::string image; // PNG path inside the app bundle, e.g. "Res/UIs/tile.png"
        int frameWidth = 0;  // px
        int frameHeight = 0; // px
        int frameCount = 0;  // frames numbered from 1, left to right, then top to bottom
        std::vector<Sequence> sequences; // the first one is what a new sprite shows

        const Sequence* findSequence(const std::string& sequenceName) const;
        // The frames its sequences show, ascending: all the sheet's image holds, side by side in
        // reading order (a frame no sequence shows takes no room and no memory).
        std::vector<int> shownFrames() const;
        // Where frame `frame` lies in the image, counting places from 0 in reading order; -1 for a
        // frame no sequence shows.
        int placeOf(int frame) const;
    };

    // All sheets, in loading order.
    static const std::vector<Sheet>& sheets();
    // nullptr when no sheet has that name.
    static const Sheet* find(const std::string& sheetName);

    // What a screen draws: its sheets by name and the pictures it shows whole.
    struct ScreenPictures {
        std::vector<std::string> sheets;
        std::vector<std::string> images;
    };
    // The pictures of the screen of that name; none for a screen the list does not know.
    static const ScreenPictures& screenPictures(const std::string& screen);

    // Pictures that their screens load directly rather than as sheets.
    static constexpr const char* logoImage = "Res/Logo/logo.png";
    static constexpr const char* failImage = "Res/Titles/fail.png";
};
