#pragma once

#include "engine/Settings.h"

// Adds the site's settings (settings.json beside index.html, read by settings.js before the game
// starts) to the deployment settings. The environment, where there is one, still wins.
void addPageSettings(eng::Settings& settings);
