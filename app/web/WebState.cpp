/*
 * Reports the frame count and the scene's name, empty when none is current.
 */
#include "WebState.h"

#include "engine/Runtime.h"

nlohmann::json webStateDump(eng::Runtime& runtime) {
    return {{"frame", runtime.frameCount()}, {"scene", runtime.scenes().currentName().value_or("")}};
}
