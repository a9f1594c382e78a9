#include "headless/HeadlessBackend.h"

namespace eng::headless {

HeadlessBackend::HeadlessBackend(DeviceInfo device) : device_(std::move(device)), audio_(clock_) {}

}  // namespace eng::headless
