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
        // The largest scale the game draws its frames at on a phone's layout, its animations included
        // (a squarer screen's layout draws them smaller): a dense screen takes its art as fine as that.
        double drawnScale = 1;
        // The language of its texts ("EN", "KO"); empty for a sheet every language shows. A screen
        // holds only its own language's sheets.
        std::string language;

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

    // The sheet of the title lines in a language ("EN" -> "titleEN").
    static std::string titleSheet(const std::string& language);

    // A picture shown whole, and the largest scale the game draws it at on a phone's layout.
    struct Picture {
        const char* image;
        double drawnScale;
    };
    // What a screen draws: its sheets by name and the pictures it shows whole.
    struct ScreenPictures {
        std::vector<std::string> sheets;
        std::vector<Picture> images;
    };
    // The pictures of the screen of that name in that language (without its language's sheets when the
    // language is empty); none for a screen the list does not know.
    static ScreenPictures screenPictures(const std::string& screen, const std::string& language);

    // Pictures that their screens load directly rather than as sheets. The logo's screen knows the
    // size it draws it at.
    static constexpr const char* logoImage = "Res/Logo/logo.png";
    static constexpr Picture failPicture{"Res/Titles/fail.png", 0.6};  // the continue board's, 6 units of 50 wide
    static constexpr const char* failImage = failPicture.image;
};
