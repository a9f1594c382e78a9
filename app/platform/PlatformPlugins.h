#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "options/CommandLine.h"
#include "engine/AnalyticsSender.h"
#include "engine/Runtime.h"
#include "engine/plugins/SimulatedAdNetwork.h"
#include "engine/plugins/SystemDescription.h"

// The tracking prompt's remembered answer, in the documents folder.
inline constexpr const char* kTrackingFile = "tracking.json";
// The name the engine's console lines begin with ("snake: analytics: ..."); in the browser it also names
// the analytics queue's IndexedDB store ("snake-analytics"), so it stays what earlier builds used.
inline constexpr const char* kAppName = "snake";

// How the simulated platform plug-ins behave in this run.
struct PluginChoices {
    static constexpr std::size_t kMaxAnswerBytes = 64;  // a tracking answer such as "authorized"
    eng::SimulatedAdNetwork::Behaviour ads = eng::SimulatedAdNetwork::Behaviour::Fill;
    std::string adsMode = "fill";  // as given on the command line
    std::optional<std::string> trackingAnswer;  // answer the tracking request with this, on the next frame
    // Headless runs derive analytics ids and timestamps from the seed so that they repeat exactly.
    std::optional<std::uint64_t> deterministicSeed;
    // The system the analytics events describe; none: the engine's platform with neutral values (the
    // headless build, whose runs must not depend on the machine).
    std::optional<eng::SystemDescription> system;

    // Registers --ads and --tracking.
    void addTo(CommandLine& commandLine);
};

// Installs the desktop stand-ins for the phone's plug-ins: a local ad network, the tracking prompt,
// the rate-this-app dialog and the analytics log in the documents folder, which hands its events to
// `sender` when there is one.
void installPlugins(eng::Runtime& runtime, const PluginChoices& choices,
                    std::unique_ptr<eng::AnalyticsSender> sender = nullptr);
