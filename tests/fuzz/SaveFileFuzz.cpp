// The save-data loader on an arbitrary save file. The first byte picks the file ('0' options,
// '1' version, '2' game, '3' map), the rest is its contents. Whatever the file holds, loading must not
// fail, must leave coins and best score whole numbers from 0 to 2^31 - 1 and the other values usable,
// must write back exactly what it holds in memory, and must keep an unusable original aside.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Classes/Data/MetaManager.h"
#include "Classes/Data/UserManager.h"
#include "engine/Runtime.h"
#include "headless/HeadlessBackend.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// One headless runtime for the whole run; each input gets an empty documents folder of its own.
struct World {
    fs::path documents;
    eng::headless::HeadlessBackend backend;
    std::unique_ptr<eng::Runtime> runtime;

    World() : documents(makeFolder()), backend(phone()) {
        runtime = std::make_unique<eng::Runtime>(backend, eng::RuntimeConfig{documents, documents, {}});
        runtime->registry().set("metaManager", std::make_unique<game::MetaManager>());
    }
    ~World() {
        runtime.reset();
        std::error_code ignored;
        fs::remove_all(documents, ignored);
    }

    static eng::DeviceInfo phone() {
        eng::DeviceInfo info;
        info.platform = "android";
        info.language = "en-US";
        info.visibleWidth = info.safeWidth = 640;
        info.visibleHeight = info.safeHeight = 1280;
        return info;
    }
    // On a memory file system where there is one: the loader syncs every save to the disk.
    static fs::path makeFolder() {
        const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "snake-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        return pattern;
    }
    void clear() const {
        for (const auto& entry : fs::directory_iterator(documents)) fs::remove_all(entry.path());
    }
};

void check(bool ok) {
    if (!ok) std::abort();
}

bool isWhole(const json& value, std::int64_t low, std::int64_t high) {
    return value.is_number_integer() && value.get<std::int64_t>() >= low && value.get<std::int64_t>() <= high;
}

json reread(const World& world, const char* name) {
    std::ifstream in(world.documents / name, std::ios::binary);
    return json::parse(in, nullptr, false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static World world;
    if (size == 0) return 0;
    static const char* const names[] = {game::UserManager::optionFile, game::UserManager::versionFile,
                                        game::UserManager::gameFile, game::UserManager::mapFile};
    const char* name = names[data[0] % 4];
    const std::string contents(reinterpret_cast<const char*>(data) + 1, size - 1);
    world.clear();
    std::ofstream(world.documents / name, std::ios::binary) << contents;

    game::UserManager user;

    constexpr std::int64_t maxWhole = game::UserManager::maxWhole;
    check(isWhole(user.games["coin"], 0, maxWhole));
    check(isWhole(user.games["best"], 0, maxWhole));
    check(isWhole(user.games["coin0"], 0, maxWhole));
    check(isWhole(user.games["continue"], 0, maxWhole));
    check(isWhole(user.games["adsCount"], -maxWhole - 1, maxWhole));
    check(user.options["button"] == 3);
    check(user.options["sound"].is_boolean());
    check(user.getCurLang() == "EN" || user.getCurLang() == "KO");
    check(user.version.is_array() && !user.version.empty() && user.version[0].is_string());
    check(user.maps.is_array() && user.maps.size() >= 20);

    check(reread(world, game::UserManager::optionFile) == user.options);
    check(reread(world, game::UserManager::versionFile) == user.version);
    check(reread(world, game::UserManager::gameFile) == user.games);
    check(reread(world, game::UserManager::mapFile) == user.maps);

    // An original that could not be used is kept, byte for byte, beside the fresh file.
    const fs::path aside = world.documents / (std::string(name) + ".bad1");
    if (fs::exists(aside)) {
        std::ifstream in(aside, std::ios::binary);
        const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        check(kept == contents);
    }
    return 0;
}
