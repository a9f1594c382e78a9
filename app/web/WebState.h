#pragma once

#include <nlohmann/json.hpp>

namespace eng {
class Runtime;
}

// What window.snakeState() returns: the automation harness's state dump of the running app.
nlohmann::json webStateDump(eng::Runtime& runtime);
