#pragma once

#include <functional>
#include <string>

namespace eng {

// What the platform tells about the device. Areas are in canvas units and centred on the canvas.
struct DeviceInfo {
    std::string platform = "desktop";  // "android", "ios", "desktop", "web"
    std::string language = "EN";       // preferred interface language, as the platform reports it
    float visibleWidth = 640, visibleHeight = 640;
    float safeWidth = 640, safeHeight = 640;
};

// Device facilities the game calls; off mobile the bar calls do nothing but are remembered.
class Device {
public:
    // `screenSink` hears every change of the keep-screen-on request (the backend's part of it).
    explicit Device(DeviceInfo info, std::function<void(bool)> screenSink = {})
        : info_(std::move(info)), screenSink_(std::move(screenSink)) {}
    const DeviceInfo& info() const { return info_; }
    const std::string& platform() const { return info_.platform; }
    const std::string& language() const { return info_.language; }

    void setStatusBarHidden(bool hidden) { statusBarHidden_ = hidden; }
    bool statusBarHidden() const { return statusBarHidden_; }
    // Android sticky immersive mode: system bars hidden, shown only briefly after an edge swipe.
    void setImmersiveSticky() { ++immersiveCalls_; }
    int immersiveCalls() const { return immersiveCalls_; }
    // Asks the platform to keep the screen from dimming and locking while `on` (for as long as the
    // player watches without touching); where it cannot, nothing happens. The platform is told only
    // of changes.
    void keepScreenOn(bool on) {
        if (on == screenKeptOn_) return;
        screenKeptOn_ = on;
        if (screenSink_) screenSink_(on);
    }
    bool screenKeptOn() const { return screenKeptOn_; }

private:
    DeviceInfo info_;
    std::function<void(bool)> screenSink_;
    bool screenKeptOn_ = false;
    bool statusBarHidden_ = false;
    int immersiveCalls_ = 0;
};

}  // namespace eng
