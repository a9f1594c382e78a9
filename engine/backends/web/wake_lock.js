// Screen Wake Lock for the web backend: the screen stays on while the game asks for it and the page
// is shown. The browser drops a lock when the page is hidden; it is asked for again when the page
// comes back and the game still wants it. Where the browser has no such lock, or refuses it (a
// battery saver), the screen may sleep as usual.
mergeInto(LibraryManager.library, {
  $WakeLock: {
    wanted: false,
    held: null,        // the WakeLockSentinel while the lock is held
    asking: false,     // a request is under way
    listening: false,

    update: function() {
      var api = navigator.wakeLock;
      if (!api) return;
      if (WakeLock.wanted && document.visibilityState === 'visible') {
        if (WakeLock.held || WakeLock.asking) return;
        WakeLock.asking = true;
        api.request('screen').then(function(sentinel) {
          WakeLock.asking = false;
          WakeLock.held = sentinel;
          sentinel.addEventListener('release', function() {
            if (WakeLock.held === sentinel) WakeLock.held = null;
          });
          WakeLock.update();  // the game may have let go while the request was under way
        }, function(err) {
          WakeLock.asking = false;
          console.info('the screen may sleep: no wake lock (' + err.name + ')');
        });
      } else if (WakeLock.held) {
        var sentinel = WakeLock.held;
        WakeLock.held = null;
        sentinel.release();
      }
    },
  },

  snakeweb_keep_screen_on__deps: ['$WakeLock'],
  snakeweb_keep_screen_on: function(on) {
    if (!WakeLock.listening) {
      WakeLock.listening = true;
      document.addEventListener('visibilitychange', WakeLock.update);
    }
    WakeLock.wanted = !!on;
    WakeLock.update();
  },
});
