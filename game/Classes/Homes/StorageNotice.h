#pragma once

#include <nlohmann/json.hpp>

#include "engine/Ref.h"
#include "engine/Text.h"

namespace game::homes {

// A line on the home screen telling the player, once a run, that this browser keeps no progress
// (no storage, storage refused or full): coins earned here are gone at the next visit, and without
// a word they would simply be missing. Shown on the first home screen after the storage failed,
// until the player leaves it.
class StorageNotice {
public:
    // The home screen waits for the player (past the consent question, whose board it would cover):
    // the notice shows when the storage keeps nothing and it has not been shown in this run.
    void show();
    // The home screen goes: the notice goes with it, for good.
    void hidePlay();

    nlohmann::json dumpState() const;

private:
    eng::Ref<eng::Text> text_;
    bool shown_ = false;
};

}  // namespace game::homes
