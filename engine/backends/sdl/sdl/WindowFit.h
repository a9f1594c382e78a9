#pragma once

#include <algorithm>

namespace eng::sdl {

// Where the device picture sits in the window: as large as fits, centred, with bars on the two sides
// it does not fill. Recomputed whenever the window changes size; the canvas inside never changes.
struct WindowFit {
    double scale = 1;      // window units per device pixel
    double x = 0, y = 0;   // window position of the picture's top-left corner
    double width = 0, height = 0;

    static WindowFit fit(int deviceWidth, int deviceHeight, int windowWidth, int windowHeight) {
        WindowFit f;
        const double dw = std::max(1, deviceWidth), dh = std::max(1, deviceHeight);
        f.scale = std::min(std::max(1, windowWidth) / dw, std::max(1, windowHeight) / dh);
        f.width = dw * f.scale;
        f.height = dh * f.scale;
        f.x = (windowWidth - f.width) / 2;
        f.y = (windowHeight - f.height) / 2;
        return f;
    }
    void toDevice(double wx, double wy, double& dx, double& dy) const {
        dx = (wx - x) / scale;
        dy = (wy - y) / scale;
    }
};

}  // namespace eng::sdl
