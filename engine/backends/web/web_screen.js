// The canvas as the page shows it: the device screen measured once at start, kept as large as fits in
// the window (above a strip the page may keep below it) and as sharp as the density cap lets it.
mergeInto(LibraryManager.library, {
  $WebScreen: {
    canvas: null,
    ctx: null,
    dpr: 1,
    maxPixelsPerUnit: Infinity,     // the canvas's density cap, in pixels per canvas unit (CanvasDensity)
    storeRatio: 1,                  // canvas pixels per CSS pixel: the device's, or fewer under the cap
    deviceCssW: 1, deviceCssH: 1,  // the device screen in CSS pixels, fixed at start
    started: false,                 // the C++ side knows the screen and follows its resizes

    // A strip the page keeps below the device screen (the banner advertisement's), set before the
    // game starts: {height: CSS pixels, place: function(left, top, width)}; none by default.
    strip: null,
    bottomStrip: function() { return WebScreen.strip; },
    windowHeight: function() {
      var strip = WebScreen.bottomStrip();
      return Math.max(1, window.innerHeight - (strip ? strip.height : 0));
    },

    // Portrait screens (phones, tablets held upright) are the device screen themselves. A window wider
    // than tall is the device screen too: the game then lays itself out in a portrait column of the
    // window's height and fills the bands beside it (Letterbox). Anything in between shows a 1:2 phone
    // screen as tall as the window, letter-boxed.
    measureDevice: function() {
      var w = Math.max(1, window.innerWidth), h = WebScreen.windowHeight();
      if (h / w >= 1.3) return {w: w, h: h, phone: true};
      if (w > h) return {w: w, h: h, phone: false};
      return {w: Math.floor(h / 2), h: h, phone: false};
    },

    safeInsets: function() {
      var probe = document.createElement('div');
      probe.style.cssText = 'position:fixed;visibility:hidden;pointer-events:none;' +
        'padding-top:env(safe-area-inset-top,0px);padding-bottom:env(safe-area-inset-bottom,0px);' +
        'padding-left:env(safe-area-inset-left,0px);padding-right:env(safe-area-inset-right,0px)';
      document.body.appendChild(probe);
      var s = getComputedStyle(probe);
      var insets = [s.paddingTop, s.paddingBottom, s.paddingLeft, s.paddingRight].map(function(v) {
        return parseFloat(v) || 0;
      });
      probe.remove();
      return insets;
    },

    // Keeps the device screen as large as fits in the window, centred, with as many pixels as it
    // covers up to the density cap, so it stays sharp when the window grows. Its shape never changes:
    // the game measured the screen once, at start.
    present: function() {
      var w = window.innerWidth, h = WebScreen.windowHeight();
      var scale = Math.min(w / WebScreen.deviceCssW, h / WebScreen.deviceCssH);
      var cw = WebScreen.deviceCssW * scale, ch = WebScreen.deviceCssH * scale;
      var style = WebScreen.canvas.style;
      style.width = cw + 'px';
      style.height = ch + 'px';
      style.left = (w - cw) / 2 + 'px';
      style.top = (h - ch) / 2 + 'px';
      var strip = WebScreen.bottomStrip();
      if (strip) strip.place((w - cw) / 2, (h - ch) / 2 + ch, cw);
      WebScreen.storeRatio = Math.min(WebScreen.dpr, WebScreen.maxPixelsPerUnit * 640 / Math.max(1, Math.min(cw, ch)));
      var pw = Math.max(1, Math.round(cw * WebScreen.storeRatio)), ph = Math.max(1, Math.round(ch * WebScreen.storeRatio));
      if (pw !== WebScreen.canvas.width || ph !== WebScreen.canvas.height) {
        WebScreen.canvas.width = pw;
        WebScreen.canvas.height = ph;
        if (WebScreen.started) Module['_snakeweb_on_resize'](pw, ph);
      }
    },

    // The window's resizes keep the device screen fitted to it.
    followResize: function() {
      window.addEventListener('resize', function() {
        WebScreen.dpr = window.devicePixelRatio || 1;
        WebScreen.present();
      });
    },
  },

  // Device pixels per canvas unit of the screen the game will get, before the canvas is made.
  snakeweb_screen_pixels_per_unit__deps: ['$WebScreen'],
  snakeweb_screen_pixels_per_unit: function() {
    var device = WebScreen.measureDevice();
    return Math.min(device.w, device.h) * (window.devicePixelRatio || 1) / 640;
  },
});
