#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "CommandLine.h"
#include "engine/AnalyticsSender.h"
#include "engine/Runtime.h"
#include "engine/plugins/SimulatedAdNetwork.h"

// How the simulated platform plug-ins behave in this run.
struct PluginChoices {
    eng::SimulatedAdNetwork::Behaviour ads = eng::SimulatedAdNetwork::Behaviour::Fill;
    std::string adsMode = "fill";  // as given on the command line
    std::optional<std::string> trackingAnswer;  // answer the tracking request with this, on the next frame
    // Headless runs derive analytics ids and timestamps from the seed so that they repeat exactly.
    std::optional<std::uint64_t> deterministicSeed;

    // Registers --ads and --tracking.
    void addTo(CommandLine& commandLine);
};

// Installs the desktop stand-ins for the phone's plug-ins: a local ad network, the tracking prompt,
// the rate-this-app dialog and the analytics log in the documents folder, which hands its events to
// `sender` when there is one.
void installPlugins(eng::Runtime& runtime, const PluginChoices& choices,
                    std::unique_ptr<eng::AnalyticsSender> sender = nullptr);
