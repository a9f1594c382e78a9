/*
 * Collects the state of a running game into one JSON object. dumpState() fills the sections, most
 * through a small helper that asks the runtime, a registered service, a plugin or a scene's
 * controller. What does not exist at that moment becomes null, false or an empty list instead of a
 * missing key, so the top-level keys are the same in each dump. stateDumpText() fixes the text
 * form, and writeStateDump() joins the two and saves the result.
 */
#include "harness/StateDump.h"

#include <filesystem>

#include "Classes/Data/Services.h"
#include "Classes/Data/SoundTable.h"
#include "Scenes/Game.h"
#include "Scenes/Home.h"
#include "engine/Runtime.h"
#include "engine/SafeFile.h"
#include "engine/plugins/LocalAnalytics.h"
#include "engine/plugins/SimulatedAdNetwork.h"
#include "harness/SteppedBackend.h"
#include "headless/HeadlessBackend.h"

namespace harness {

namespace {

using nlohmann::json;

// These three give plain arrays, so a value is known by its position alone: reordering the members
// changes the meaning of existing dumps.
json rect(const game::LayoutRect& r) { return {r.x, r.y, r.width, r.height, r.left, r.top, r.right, r.bottom}; }
json box(const game::LayoutBox& b) { return {b.x, b.y, b.width, b.height}; }
json styled(const game::StyledBox& b) { return {b.x, b.y, b.width, b.height, b.radius, b.stroke}; }

json layout() {
    const game::MetaManager* meta = game::services::find<game::MetaManager>("metaManager");
    // Without the service the whole section is null, not an object of zeros that could pass for a
    // real layout.
    if (!meta) return nullptr;
    return {{"mode", meta->mode},
            {"aw", meta->aw},
            {"ah", meta->ah},
            {"sw", meta->sw},
            {"sh", meta->sh},
            {"tileSize", meta->tileSize},
            {"unitSize", meta->unitSize},
            {"pos",
             {{"frame", rect(meta->pos.frame)},
              {"map", rect(meta->pos.map)},
              {"team1", box(meta->pos.team1)},
              {"team2", box(meta->pos.team2)}}},
            {"tiles", {{"map", rect(meta->tiles.map)}}},
            {"uis",
             {{"buttonSize", meta->uis.buttonSize},
              {"levelbase", styled(meta->uis.levelbase)},
              {"scoreBoard", styled(meta->uis.scoreBoard)},
              {"heart", styled(meta->uis.heart)},
              {"pauseButton", box(meta->uis.pauseButton)},
              {"coin", styled(meta->uis.coin)}}}};
}

// A controller's own group, or null while its scene has not been built.
template <class SceneT>
json controllerState(eng::Runtime& runtime, const char* sceneName) {
    // The cast gives null both when no scene is found under the name and when the scene found is
    // of another type. The controller is tested separately, as a scene can be there without one.
    auto* scene = dynamic_cast<SceneT*>(runtime.scenes().find(sceneName));
    if (!scene || !scene->controller()) return nullptr;
    return scene->controller()->dumpState();
}

json ads(eng::Runtime& runtime) {
    json out = json::object();
    if (const auto* manager = game::services::find<game::AdsManager>("adsManager")) {
        out["status"] = game::AdsManager::toString(manager->status());
        // Three outcomes stay apart: true, false, and null while there is no answer.
        const auto consented = manager->isConsented();
        out["isConsented"] = consented ? json(*consented) : json(nullptr);
    } else {
        out["status"] = nullptr;
        out["isConsented"] = nullptr;
    }
    // With a different ad network, or none, the cast gives null and the three keys below still
    // appear, as an empty list, false and null.
    const auto* network = dynamic_cast<const eng::SimulatedAdNetwork*>(runtime.plugins().ads.get());
    out["shown"] = network ? json(network->shownKinds()) : json::array();
    out["bannerVisible"] = network && network->isBannerVisible();
    // The overlay is filled in just while an advertisement is showing, so a null here means
    // nothing covers the game.
    if (network && network->showingKind()) {
        out["overlay"] = {{"kind", *network->showingKind()}, {"remainingMs", network->remainingCountdownMs()}};
    } else {
        out["overlay"] = nullptr;
    }
    return out;
}

json files(eng::Runtime& runtime) {
    json out = json::object();
    for (const char* name : {game::UserManager::optionFile, game::UserManager::versionFile,
                             game::UserManager::gameFile, game::UserManager::mapFile}) {
        // Loaded afresh for each dump, so changes the game holds in memory but has not saved do
        // not appear. A status other than Ok gives null, without telling why the file failed to
        // load.
        const eng::JsonLoad loaded = runtime.files().loadJson(name);
        out[name] = loaded.status == eng::LoadStatus::Ok ? loaded.value : json(nullptr);
    }
    return out;
}

json analytics(eng::Runtime& runtime) {
    const auto* plugin = dynamic_cast<const eng::LocalAnalytics*>(runtime.plugins().analytics.get());
    json out = json::array();
    // Another analytics plugin leaves the array empty, which looks the same as a run that logged
    // no events.
    if (plugin) {
        for (const auto& event : plugin->events()) out.push_back(event);
    }
    return out;
}

// Sound keys in the order they played: the file name of each sound without its folder and ".mp3".
json sounds(eng::Runtime& runtime) {
    json out = json::array();
    // For example, "sounds/click.mp3" becomes "click".
    auto key = [](const std::string& path) { return std::filesystem::path(path).stem().string(); };
    // The headless and the stepped backend each keep their own log of played paths. Both are
    // reduced to the same keys here, so a recorded window run and its headless replay can be
    // compared. A backend of another type gives an empty list.
    if (auto* headless = dynamic_cast<eng::headless::HeadlessBackend*>(&runtime.backend())) {
        for (const auto& played : headless->recordedAudio().played()) out.push_back(key(played.path));
    } else if (auto* stepped = dynamic_cast<SteppedBackend*>(&runtime.backend())) {
        for (const auto& path : stepped->playedSounds()) out.push_back(key(path));
    }
    return out;
}

json errors() {
    json out = json::array();
    // Errors come from the game's analytics service, not from the plugin that analytics() reads;
    // without the service the list is empty.
    if (const auto* analytics = game::services::findGameAnalytics()) {
        for (const auto& report : analytics->errors()) {
            out.push_back({{"severity", report.severity}, {"message", report.message}});
        }
    }
    return out;
}

}  // namespace

json dumpState(eng::Runtime& runtime) {
    json state = json::object();
    state["clock"] = runtime.now();
    const auto scene = runtime.scenes().currentName();
    // Null when there is no current scene, so a reader can tell that from a scene's name.
    state["scene"] = scene ? json(*scene) : json(nullptr);
    state["registry"] = runtime.registry().keys();
    state["layout"] = layout();
    // The names must match those the scenes are registered under, or the section stays null.
    state["home"] = controllerState<game::Home>(runtime, "Home");
    state["game"] = controllerState<game::Game>(runtime, "Game");
    if (const auto* coin = game::services::find<game::Coin>("coin")) {
        state["coin"] = {{"count", coin->count()}, {"target", coin->target()}};
    } else {
        state["coin"] = nullptr;
    }
    if (const auto* best = game::services::find<game::Best>("best")) {
        state["best"] = {{"count", best->count()}};
    } else {
        state["best"] = nullptr;
    }
    state["ads"] = ads(runtime);
    state["files"] = files(runtime);
    state["analytics"] = analytics(runtime);
    state["sounds"] = sounds(runtime);
    state["errors"] = errors();
    return state;
}

// An indent of 1 puts each value on its own line. The JSON library sorts object keys, so the order
// of the assignments in dumpState() does not affect the text.
std::string stateDumpText(const json& state) { return state.dump(1) + "\n"; }

bool writeStateDump(eng::Runtime& runtime, const std::filesystem::path& file, std::string* error) {
    // The text is complete before the write begins, so the files section shows the saves as they
    // were before this call.
    return eng::SafeFile::write(file, stateDumpText(dumpState(runtime)), error);
}

}  // namespace harness
