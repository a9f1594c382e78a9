/*
 * Holds the fixed list of sound effects and finds an entry by its key with a linear search.
 */
#include "SoundTable.h"

const std::vector<SoundTable::Entry>& SoundTable::entries() {
    // Built at the first call and never changed, so the pointers find returns stay valid until the
    // program ends.
    static const std::vector<Entry> all{
        {"bite1", "Games"},     {"frog1", "Games"},    {"kill1", "Games"},     {"shot1", "Games"},
        {"fail1", "Games"},     {"item1", "Games"},    {"item2", "Games"},     {"button1", "UIs"},
        {"board1", "UIs"},      {"error1", "UIs"},     {"home1", "UIs"},       {"continue1", "GameUIs"},
        {"coin1", "GameUIs"},   {"upgrade1", "GameUIs"}, {"new1", "GameUIs"},
    };
    return all;
}

const SoundTable::Entry* SoundTable::find(const std::string& key) {
    for (const auto& entry : entries()) {
        if (entry.key == key) {
            return &entry;
        }
    }
    return nullptr;
}
