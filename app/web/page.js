// The page's side of the app (linked after the generated script).

// For tests and automation: the running game's state dump, the same as the headless harness writes;
// null while the page is still loading.
window['snakeState'] = function() {
  if (!runtimeInitialized) return null;
  return JSON.parse(UTF8ToString(Module['_snakeweb_state']()));
};

// The desktop keys the game answers to, numbered in the game's own order: the four directions
// (arrows and W/A/S/D), Pause (Escape, P), Enter, Space, Y and N.
(function() {
  var keys = {
    'ArrowRight': 0, 'KeyD': 0, 'ArrowDown': 1, 'KeyS': 1, 'ArrowLeft': 2, 'KeyA': 2, 'ArrowUp': 3, 'KeyW': 3,
    'Escape': 4, 'KeyP': 4, 'Enter': 5, 'NumpadEnter': 5, 'Space': 6, 'KeyY': 7, 'KeyN': 8,
  };
  var send = function(pressed) {
    return function(e) {
      var key = keys[e.code];
      if (key === undefined || e.ctrlKey || e.metaKey || e.altKey) return;
      e.preventDefault();
      if (!e.repeat) Module['_snakeweb_key'](key, pressed);
    };
  };
  window.addEventListener('keydown', send(1));
  window.addEventListener('keyup', send(0));
})();
