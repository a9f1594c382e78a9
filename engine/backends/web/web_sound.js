// Web Audio for the web backend: the sounds of the bundle decoded in the background, played through
// the master bus once a gesture has let the sound start, held while a full-screen advertisement shows.
mergeInto(LibraryManager.library, {
  $WebSound__deps: ['$WebScreen', '$MasterBus'],
  $WebSound: {
    sounds: [null],                 // sound id n is sounds[n]: {bytes, buffer}
    audio: null,                    // the AudioContext, made on the first touch
    soundHeld: false,               // silent while a full-screen advertisement shows
    decoder: null,

    // Browsers let sound start only from a user gesture (a key, a click, a finger lifted); the first
    // one makes the context, and one after the page was hidden resumes it.
    unlockAudio: function() {
      var Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return;
      if (!WebSound.audio) {
        try { WebSound.audio = new Context(); } catch (err) { return; }
      }
      if (WebSound.audio.state === 'suspended' && document.visibilityState === 'visible' && !WebSound.soundHeld) WebSound.audio.resume();
      WebSound.hideSoundHint();
    },

    // A controller's presses are no gesture to a browser: a player with a controller alone would hear
    // nothing and not know why. The first time one plays while the sound has never started, a line on
    // the screen says what starts it; it goes when the sound starts, or after a while.
    soundHint: {shown: false, element: null, timer: null},
    soundHintMs: 10000,
    controllerPlayed: function() {
      var hint = WebSound.soundHint;
      if (hint.shown || WebSound.audio || !WebScreen.canvas || document.visibilityState !== 'visible') return;
      hint.shown = true;
      var language = (navigator.languages && navigator.languages[0]) || navigator.language || '';
      var element = document.createElement('div');
      element.id = 'soundHint';
      element.setAttribute('role', 'status');
      element.textContent = /^ko\b/i.test(language) ? '소리를 들으려면 화면을 누르거나 키를 누르세요'
                                                      : 'Touch or press a key for sound';
      // Below the play field of a phone's screen, clear of the top bar.
      var rect = WebScreen.canvas.getBoundingClientRect();
      element.style.cssText = 'position:fixed;transform:translateX(-50%);pointer-events:none;' +
        'padding:0.4em 0.9em;border-radius:1em;background:rgba(0,0,0,0.7);color:#fff;' +
        'font:16px sans-serif;white-space:nowrap;z-index:1;' +
        'left:' + (rect.left + rect.width / 2) + 'px;top:' + (rect.top + rect.height * 0.88) + 'px';
      document.body.appendChild(element);
      hint.element = element;
      hint.timer = setTimeout(WebSound.hideSoundHint, WebSound.soundHintMs);
    },
    hideSoundHint: function() {
      var hint = WebSound.soundHint;
      if (hint.timer) clearTimeout(hint.timer);
      if (hint.element) hint.element.remove();
      hint.element = null;
      hint.timer = null;
    },

    // Silences the game at once (sounds playing stop, new ones are skipped) and lets it sound again.
    holdSound: function(held) {
      WebSound.soundHeld = !!held;
      if (!WebSound.audio) return;
      if (WebSound.soundHeld) WebSound.audio.suspend();
      else if (document.visibilityState === 'visible') WebSound.audio.resume();
    },

    // Decoding needs no gesture: an offline context decodes, and its buffers play in any context.
    decode: function(sound, path) {
      if (!WebSound.decoder) {
        var Offline = window.OfflineAudioContext || window.webkitOfflineAudioContext;
        if (!Offline) return;
        WebSound.decoder = new Offline(1, 1, 44100);
      }
      var copy = sound.bytes.slice().buffer;
      WebSound.decoder.decodeAudioData(copy).then(function(buffer) {
        sound.buffer = buffer;
      }, function() {
        console.warn('cannot decode sound ' + path);
      });
    },
  },

  snakeweb_audio_load__deps: ['$WebSound', '$FS'],
  snakeweb_audio_load: function(pathPtr) {
    var path = UTF8ToString(pathPtr);
    var bytes;
    try { bytes = FS.readFile(path); } catch (err) { return 0; }
    var sound = {bytes: bytes, buffer: null};
    WebSound.sounds.push(sound);
    WebSound.decode(sound, path);
    return WebSound.sounds.length - 1;
  },

  snakeweb_audio_play__deps: ['$WebSound', '$MasterBus'],
  snakeweb_audio_play: function(id) {
    var sound = WebSound.sounds[id];
    // Before the first touch, or while a sound is still being decoded, it is skipped.
    if (!sound || !sound.buffer || !WebSound.audio || WebSound.audio.state !== 'running' || WebSound.soundHeld) return;
    var source = WebSound.audio.createBufferSource();
    source.buffer = sound.buffer;
    source.connect(MasterBus.inputOf(WebSound.audio));
    source.start(0);
  },
});
