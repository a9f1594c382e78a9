#pragma once

#include <string>
#include <vector>

// Every sound effect of the game: its key and the bundle folder of its MP3, in loading order
// (the "Games" folder, then "UIs", then "GameUIs").
class SoundTable {
public:
    struct Entry {
        std::string key;    // base name and variant number, e.g. "bite1"
        std::string folder; // "Games", "UIs" or "GameUIs"

        // Path inside the app bundle: "Res/Sounds/<folder>/<key>.mp3".
        std::string path() const { return "Res/Sounds/" + folder + "/" + key + ".mp3"; }
    };

    static const std::vector<Entry>& entries();
    // nullptr when the key is not in the table.
    static const Entry* find(const std::string& key);
};
