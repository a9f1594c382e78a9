// The page's side of the app: the desktop keys and, for tests and automation, the game's state. A JS
// library, set up as the script loads (its postset), once the engine's libraries are there.
mergeInto(LibraryManager.library, {
  $PageKeys__postset: 'PageKeys.listen();',
  $PageKeys: {
    // The desktop keys the game answers to, numbered in the game's own order: the four directions
    // (arrows and W/A/S/D), Pause (Escape, P), Enter, Space, Y and N.
    keys: {
      'ArrowRight': 0, 'KeyD': 0, 'ArrowDown': 1, 'KeyS': 1, 'ArrowLeft': 2, 'KeyA': 2, 'ArrowUp': 3, 'KeyW': 3,
      'Escape': 4, 'KeyP': 4, 'Enter': 5, 'NumpadEnter': 5, 'Space': 6, 'KeyY': 7, 'KeyN': 8,
    },
    send: function(pressed) {
      return function(e) {
        var key = PageKeys.keys[e.code];
        if (key === undefined || e.ctrlKey || e.metaKey || e.altKey) return;
        e.preventDefault();
        if (!e.repeat) Module['_snakeweb_key'](key, pressed);
      };
    },
    listen: function() {
      window.addEventListener('keydown', PageKeys.send(1));
      window.addEventListener('keyup', PageKeys.send(0));
    },
  },

  // For tests and automation: window.snakeState() is the running game's state dump, the same as the
  // headless harness writes; null while the page is still loading.
  $PageState__postset: "window['snakeState'] = PageState.dump;",
  $PageState: {
    dump: function() {
      if (!runtimeInitialized) return null;
      return JSON.parse(UTF8ToString(Module['_snakeweb_state']()));
    },
  },
});
