// The browser side of the web backend: the C++ side calls the snakeweb_* functions of its JS libraries
// and receives input through the exported snakeweb_on_* functions. Each job has a file:
//   web_screen.js      the canvas, fitted to the window
//   web_draw.js        each frame's boxes and pictures on the canvas
//   web_pictures.js    the game's pictures, decoded and let go
//   web_text.js        fonts and text
//   web_splash.js      the page's logo picture until the game draws the logo
//   web_sound.js       Web Audio
//   web_pointer.js     touches and clicks
//   web_visibility.js  the page hidden and shown again
// This one sets them up at start and tells the C++ side when the saved files and the bundle are there.
mergeInto(LibraryManager.library, {
  $WebStart: {
    ready: 0,                       // the saved files are loaded: the game may start
    bundleReady: 0,                 // the whole bundle is there, the font loaded
  },

  snakeweb_setup__deps: ['$WebScreen', '$WebSplash', '$WebPictures', '$WebPointer', '$WebVisibility', '$WebSound', '$SaveStore', '$GroundLayer'],
  snakeweb_setup: function(out, maxPixelsPerUnit) {
    var canvas = document.getElementById('screen');
    if (!canvas) {
      canvas = document.createElement('canvas');
      canvas.id = 'screen';
      document.body.appendChild(canvas);
    }
    WebScreen.canvas = canvas;
    WebSplash.splash = document.getElementById('splash');
    WebScreen.ctx = canvas.getContext('2d', {alpha: false});
    WebScreen.dpr = window.devicePixelRatio || 1;
    WebScreen.maxPixelsPerUnit = maxPixelsPerUnit;
    var device = WebScreen.measureDevice();
    WebScreen.deviceCssW = device.w;
    WebScreen.deviceCssH = device.h;
    WebScreen.present();
    WebScreen.started = true;
    var insets = device.phone ? WebScreen.safeInsets() : [0, 0, 0, 0];
    HEAP32[(out >> 2) + 0] = canvas.width;
    HEAP32[(out >> 2) + 1] = canvas.height;
    for (var i = 0; i < 4; ++i) HEAP32[(out >> 2) + 2 + i] = Math.round(insets[i] * WebScreen.storeRatio);
    WebPictures.start();
    WebPointer.install();
    WebVisibility.install();
    WebScreen.followResize();
    window['snakeFlush'] = SaveStore.flushed;
    window['snakeImageBytes'] = WebPictures.imageBytes;
    window['snakePictures'] = WebPictures.pictures;
    // For the benchmarks: the ground layer off (false) or on.
    Module['groundLayer'] = function(on) { GroundLayer.enabled = !!on; };
    // For tests: whether the game's sound is held, and the audio context's state ('none' before the
    // first touch).
    Module['soundState'] = function() { return {held: WebSound.soundHeld, context: WebSound.audio ? WebSound.audio.state : 'none'}; };
  },

  snakeweb_language: function(buffer, size) {
    var language = (navigator.languages && navigator.languages[0]) || navigator.language || 'en-US';
    stringToUTF8(language, buffer, size);
  },

  snakeweb_prepare__deps: ['$WebStart', '$WebText', '$SaveStore', '$SnakeBundle'],
  snakeweb_prepare: function(bundleDir, documentsDir, fontPath) {
    WebText.bundleDir = UTF8ToString(bundleDir);
    var font = UTF8ToString(fontPath);
    // The documents folder lives in IndexedDB (SaveStore): the game starts once its files are laid out.
    SaveStore.mount(UTF8ToString(documentsDir), function() { WebStart.ready = 1; });
    // The font comes with the rest of the bundle, while the logo shows. The default font is the
    // bundle's font under the empty path as well as its own.
    SnakeBundle.whenArrived(function() {
      WebText.loadFont(font, 'SnakeFont1', function() {
        if (WebText.fonts[font]) WebText.fonts[''] = WebText.fonts[font];
        WebStart.bundleReady = 1;
      });
    });
  },

  snakeweb_ready__deps: ['$WebStart'],
  snakeweb_ready: function() { return WebStart.ready; },

  snakeweb_bundle_ready__deps: ['$WebStart'],
  snakeweb_bundle_ready: function() { return WebStart.bundleReady; },
});
