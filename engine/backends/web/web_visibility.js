// The page hidden and shown again: the touch under way is lost, the sound stops and comes back, and the
// C++ side hears of it through snakeweb_on_visibility.
mergeInto(LibraryManager.library, {
  $WebVisibility__deps: ['$WebPointer', '$WebSound'],
  $WebVisibility: {
    install: function() {
      document.addEventListener('visibilitychange', function() {
        var visible = document.visibilityState === 'visible';
        if (!visible) {
          WebPointer.pointerId = null;
          if (WebSound.audio) WebSound.audio.suspend();
        } else if (WebSound.audio && !WebSound.soundHeld) {
          WebSound.audio.resume();
        }
        Module['_snakeweb_on_visibility'](visible ? 1 : 0);
      });
    },
  },
});
