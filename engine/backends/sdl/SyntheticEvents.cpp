/*
 * Turns touches, key names, focus changes and quit requests into SDL events and pushes them onto
 * SDL's own queue, where they are polled like real input. Each push starts from a zeroed event,
 * gets the current tick count and returns without waiting for the event to be handled. The touch
 * and key calls report whether their event was queued.
 */
#include "sdl/SyntheticEvents.h"

#include <SDL.h>

#include <cmath>

namespace eng::sdl {

bool SyntheticEvents::touch(TouchPhase phase, double canvasX, double canvasY) {
    double wx = 0, wy = 0;
    input_.toWindow(canvasX, canvasY, wx, wy);
    // Mouse events carry whole window coordinates, so 99.6 becomes 100.
    const auto x = static_cast<Sint32>(std::lround(wx));
    const auto y = static_cast<Sint32>(std::lround(wy));
    SDL_Event event{};
    switch (phase) {
        case TouchPhase::Began:
        case TouchPhase::Ended:
            event.type = phase == TouchPhase::Began ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = phase == TouchPhase::Began ? SDL_PRESSED : SDL_RELEASED;
            event.button.clicks = 1;
            event.button.x = x;
            event.button.y = y;
            break;
        case TouchPhase::Moved:
            event.type = SDL_MOUSEMOTION;
            // Marks the left button as held, so the motion reads as a drag.
            event.motion.state = SDL_BUTTON_LMASK;
            event.motion.x = x;
            event.motion.y = y;
            break;
        // A cancelled touch has no mouse counterpart here: nothing is pushed.
        case TouchPhase::Cancelled: return false;
    }
    event.common.timestamp = SDL_GetTicks();
    // SDL gives 0 for an event dropped by a filter and a negative value on failure, so only 1
    // counts as queued.
    return SDL_PushEvent(&event) == 1;
}

bool SyntheticEvents::key(const std::string& keyName, bool pressed) {
    const SDL_Keycode code = SDL_GetKeyFromName(keyName.c_str());
    if (code == SDLK_UNKNOWN) return false;
    SDL_Event event{};
    event.type = pressed ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = pressed ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = code;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(code);
    event.common.timestamp = SDL_GetTicks();
    return SDL_PushEvent(&event) == 1;
}

void SyntheticEvents::focus(bool gained) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    event.common.timestamp = SDL_GetTicks();
    SDL_PushEvent(&event);
}

void SyntheticEvents::quit() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    event.common.timestamp = SDL_GetTicks();
    SDL_PushEvent(&event);
}

}  // namespace eng::sdl
