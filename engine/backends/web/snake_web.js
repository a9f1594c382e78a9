// The browser side of the web backend: the canvas, text with the bundle font, Web Audio, pointer and
// page-visibility events and the documents folder in IndexedDB. The C++ side calls the snakeweb_*
// functions below and receives input through the exported snakeweb_on_* functions.
mergeInto(LibraryManager.library, {
  $SW__deps: ['$FS', '$PATH_FS', '$SaveStore', '$GroundLayer'],
  $SW: {
    canvas: null,
    ctx: null,
    dpr: 1,
    maxPixelsPerUnit: Infinity,     // the canvas's density cap, in pixels per canvas unit (CanvasDensity)
    storeRatio: 1,                  // canvas pixels per CSS pixel: the device's, or fewer under the cap
    deviceCssW: 1, deviceCssH: 1,  // the device screen in CSS pixels, fixed at start
    images: [null],                 // texture id n is images[n]: {image, width, height, path}; null once let go
    silhouettes: [],                // white copies for the brightness pass, made on first use
    undecodedDraws: 0,              // draws of a picture whose pixels were not decoded yet
    tinted: null,                   // "id:r,g,b" -> multiplied copy, only for tinted draws (a Map)
    placeholder: null,
    splash: null,                   // the page's logo picture until the canvas shows the logo
    splashPlaced: false,
    fonts: {},                      // bundle path -> CSS family name, once loaded
    defaultFamily: 'sans-serif',
    bundleDir: '/',
    sounds: [null],                 // sound id n is sounds[n]: {bytes, buffer}
    audio: null,                    // the AudioContext, made on the first touch
    soundHeld: false,               // silent while a full-screen advertisement shows
    decoder: null,
    pointerId: null,
    started: false,                 // the C++ side knows the screen and follows its resizes
    column: [0, 1], clipped: false, // the game's column of the canvas, and whether drawing is cut to it
    bandColour: '#000',             // the bands beside the column (CSS)
    ready: 0,                       // the saved files are loaded: the game may start
    bundleReady: 0,                 // the whole bundle is there, the font loaded

    // A strip the page keeps below the device screen (the banner advertisement's), set before the
    // game starts: {height: CSS pixels, place: function(left, top, width)}; none by default.
    bottomStrip: function() { return Module['bottomStrip'] || null; },
    windowHeight: function() {
      var strip = SW.bottomStrip();
      return Math.max(1, window.innerHeight - (strip ? strip.height : 0));
    },

    // Portrait screens (phones, tablets held upright) are the device screen themselves. A window wider
    // than tall is the device screen too: the game then lays itself out in a portrait column of the
    // window's height and fills the bands beside it (Letterbox). Anything in between shows a 1:2 phone
    // screen as tall as the window, letter-boxed.
    measureDevice: function() {
      var w = Math.max(1, window.innerWidth), h = SW.windowHeight();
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
      var w = window.innerWidth, h = SW.windowHeight();
      var scale = Math.min(w / SW.deviceCssW, h / SW.deviceCssH);
      var cw = SW.deviceCssW * scale, ch = SW.deviceCssH * scale;
      var style = SW.canvas.style;
      style.width = cw + 'px';
      style.height = ch + 'px';
      style.left = (w - cw) / 2 + 'px';
      style.top = (h - ch) / 2 + 'px';
      var strip = SW.bottomStrip();
      if (strip) strip.place((w - cw) / 2, (h - ch) / 2 + ch, cw);
      SW.storeRatio = Math.min(SW.dpr, SW.maxPixelsPerUnit * 640 / Math.max(1, Math.min(cw, ch)));
      var pw = Math.max(1, Math.round(cw * SW.storeRatio)), ph = Math.max(1, Math.round(ch * SW.storeRatio));
      if (pw !== SW.canvas.width || ph !== SW.canvas.height) {
        SW.canvas.width = pw;
        SW.canvas.height = ph;
        if (SW.started) Module['_snakeweb_on_resize'](pw, ph);
      }
    },

    toDevicePixels: function(e) {
      var rect = SW.canvas.getBoundingClientRect();
      return [(e.clientX - rect.left) * SW.canvas.width / Math.max(1, rect.width),
              (e.clientY - rect.top) * SW.canvas.height / Math.max(1, rect.height)];
    },

    installInput: function() {
      var canvas = SW.canvas;
      var send = function(phase, e) {
        var p = SW.toDevicePixels(e);
        Module['_snakeweb_on_touch'](phase, p[0], p[1]);
      };
      canvas.addEventListener('pointerdown', function(e) {
        // A mouse press lets sound start; a finger counts only once it is lifted.
        if (e.pointerType === 'mouse') SW.unlockAudio();
        e.preventDefault();
        if (SW.pointerId !== null) return;  // one touch at a time
        if (e.pointerType === 'mouse' && e.button !== 0) return;
        SW.pointerId = e.pointerId;
        // The touch stays with the canvas until it is released, wherever the finger goes.
        try { canvas.setPointerCapture(e.pointerId); } catch (err) {}
        send(0, e);
      });
      canvas.addEventListener('pointermove', function(e) {
        if (e.pointerId === SW.pointerId) send(1, e);
      });
      var end = function(phase) {
        return function(e) {
          if (phase === 2) SW.unlockAudio();
          if (e.pointerId !== SW.pointerId) return;
          SW.pointerId = null;
          send(phase, e);
        };
      };
      canvas.addEventListener('pointerup', end(2));
      canvas.addEventListener('pointercancel', end(3));
      // Capture taken away by the browser without an up or cancel: the touch is lost.
      canvas.addEventListener('lostpointercapture', end(3));
      canvas.addEventListener('contextmenu', function(e) { e.preventDefault(); });
      window.addEventListener('keydown', SW.unlockAudio);

      document.addEventListener('visibilitychange', function() {
        var visible = document.visibilityState === 'visible';
        if (!visible) {
          SW.pointerId = null;
          if (SW.audio) SW.audio.suspend();
        } else if (SW.audio && !SW.soundHeld) {
          SW.audio.resume();
        }
        Module['_snakeweb_on_visibility'](visible ? 1 : 0);
      });
      window.addEventListener('resize', function() {
        SW.dpr = window.devicePixelRatio || 1;
        SW.present();
      });
    },

    // Browsers let sound start only from a user gesture (a key, a click, a finger lifted); the first
    // one makes the context, and one after the page was hidden resumes it.
    unlockAudio: function() {
      var Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return;
      if (!SW.audio) {
        try { SW.audio = new Context(); } catch (err) { return; }
      }
      if (SW.audio.state === 'suspended' && document.visibilityState === 'visible' && !SW.soundHeld) SW.audio.resume();
      SW.hideSoundHint();
    },

    // A controller's presses are no gesture to a browser: a player with a controller alone would hear
    // nothing and not know why. The first time one plays while the sound has never started, a line on
    // the screen says what starts it; it goes when the sound starts, or after a while.
    soundHint: {shown: false, element: null, timer: null},
    soundHintMs: 10000,
    controllerPlayed: function() {
      var hint = SW.soundHint;
      if (hint.shown || SW.audio || !SW.canvas || document.visibilityState !== 'visible') return;
      hint.shown = true;
      var language = (navigator.languages && navigator.languages[0]) || navigator.language || '';
      var element = document.createElement('div');
      element.id = 'soundHint';
      element.setAttribute('role', 'status');
      element.textContent = /^ko\b/i.test(language) ? '소리를 들으려면 화면을 누르거나 키를 누르세요'
                                                      : 'Touch or press a key for sound';
      // Below the play field of a phone's screen, clear of the top bar.
      var rect = SW.canvas.getBoundingClientRect();
      element.style.cssText = 'position:fixed;transform:translateX(-50%);pointer-events:none;' +
        'padding:0.4em 0.9em;border-radius:1em;background:rgba(0,0,0,0.7);color:#fff;' +
        'font:16px sans-serif;white-space:nowrap;z-index:1;' +
        'left:' + (rect.left + rect.width / 2) + 'px;top:' + (rect.top + rect.height * 0.88) + 'px';
      document.body.appendChild(element);
      hint.element = element;
      hint.timer = setTimeout(SW.hideSoundHint, SW.soundHintMs);
    },
    hideSoundHint: function() {
      var hint = SW.soundHint;
      if (hint.timer) clearTimeout(hint.timer);
      if (hint.element) hint.element.remove();
      hint.element = null;
      hint.timer = null;
    },

    // Silences the game at once (sounds playing stop, new ones are skipped) and lets it sound again.
    holdSound: function(held) {
      SW.soundHeld = !!held;
      if (!SW.audio) return;
      if (SW.soundHeld) SW.audio.suspend();
      else if (document.visibilityState === 'visible') SW.audio.resume();
    },

    // Decoding needs no gesture: an offline context decodes, and its buffers play in any context.
    decode: function(sound, path) {
      if (!SW.decoder) {
        var Offline = window.OfflineAudioContext || window.webkitOfflineAudioContext;
        if (!Offline) return;
        SW.decoder = new Offline(1, 1, 44100);
      }
      var copy = sound.bytes.slice().buffer;
      SW.decoder.decodeAudioData(copy).then(function(buffer) {
        sound.buffer = buffer;
      }, function() {
        console.warn('cannot decode sound ' + path);
      });
    },

    // Bytes of decoded pixels the page holds for the game: its pictures and their tinted and
    // brightened copies (4 bytes a pixel), for the benchmarks.
    imageBytes: function() {
      var bytes = 0;
      var add = function(image) { if (image) bytes += image.width * image.height * 4; };
      SW.images.forEach(function(entry) { if (entry) add(entry.image); });
      SW.silhouettes.forEach(add);
      SW.tinted.forEach(add);
      return bytes + GroundLayer.bytes();
    },

    // A PNG of the file system: its bytes and, from the IHDR chunk, width and height; null (and a
    // warning) when it is missing or not a PNG.
    readPicture: function(path) {
      var bytes;
      try { bytes = FS.readFile(path); } catch (err) {
        console.warn('picture not in the bundle: ' + path);
        return null;
      }
      var png = bytes.length >= 24 && bytes[0] === 0x89 && bytes[1] === 0x50 && bytes[2] === 0x4e && bytes[3] === 0x47;
      if (!png) {
        console.warn('not a PNG picture: ' + path);
        return null;
      }
      var word = function(at) {
        return ((bytes[at] << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3]) >>> 0;
      };
      return {bytes: bytes, width: word(16), height: word(20)};
    },

    // Decodes PNG bytes in the background into `entry`, whose pixels are `scale` times the size the
    // game was told: a stand-in (a base picture in place of a dense one still on its way) is smaller,
    // and a picture finer than the canvas draws is decoded at the canvas's density (scale below 1),
    // the browser shrinking it as it decodes. The picture is kept decoded, as an ImageBitmap where the
    // browser has them: an <img> is a compressed picture the canvas decodes as it draws, and a
    // software-rendered canvas keeps a small cache of those decodes, so drawing a hundred pictures a
    // frame from <img>s evicts and decodes them again frame after frame.
    decodeInto: function(entry, bytes, path, scale, done, standIn) {
      var blob = new Blob([bytes], {type: 'image/png'});
      var shrink = !standIn && scale < 1;
      var size = {resizeWidth: Math.max(1, Math.round(entry.width * scale)),
                  resizeHeight: Math.max(1, Math.round(entry.height * scale)), resizeQuality: 'high'};
      var decoded = function(image) {
        if (entry.released || (standIn && entry.final)) {  // let go meanwhile, or the picture came first
          if (image.close) image.close();
          return;
        }
        if (!standIn) entry.final = true;
        if (entry.image && entry.image.close) entry.image.close();
        entry.image = image;
        entry.generation = (entry.generation || 0) + 1;  // draws of the old pixels are out of date
        // From what was decoded: a browser that cannot shrink while decoding gives the whole picture.
        entry.scale = image.width / entry.width;
        if (done) done();
      };
      var failed = function() { console.warn('cannot decode picture ' + path); };
      if (typeof createImageBitmap === 'function') {
        (shrink ? createImageBitmap(blob, size) : createImageBitmap(blob)).then(decoded, failed);
        return;
      }
      var url = URL.createObjectURL(blob);
      var image = new Image();
      image.onload = function() {
        URL.revokeObjectURL(url);
        // Drawn once into a canvas of its own, which holds the decoded pixels.
        var copy = document.createElement('canvas');
        copy.width = shrink ? size.resizeWidth : image.naturalWidth;
        copy.height = shrink ? size.resizeHeight : image.naturalHeight;
        copy.getContext('2d').drawImage(image, 0, 0, copy.width, copy.height);
        decoded(copy);
      };
      image.onerror = function() { URL.revokeObjectURL(url); failed(); };
      image.src = url;
    },

    // Lets a picture go: its decoded pixels at once (an ImageBitmap is closed, a canvas emptied), and the
    // copies made from it.
    releaseImage: function(id) {
      var entry = SW.images[id];
      if (!entry) return;
      entry.released = true;
      if (entry.image) SW.freePixels(entry.image);
      entry.image = null;
      SW.images[id] = null;
      SW.dropCopies(id);
    },

    // The white and tinted copies of a picture, made again from its pixels when next needed.
    dropCopies: function(id) {
      if (SW.silhouettes[id]) SW.freePixels(SW.silhouettes[id]);
      SW.silhouettes[id] = null;
      var prefix = id + ':';
      SW.tinted.forEach(function(copy, key) {
        if (key.indexOf(prefix) !== 0) return;
        SW.freePixels(copy);
        SW.tinted.delete(key);
      });
    },

    freePixels: function(image) {
      if (image.close) image.close();
      else if ('width' in image) { image.width = 0; image.height = 0; }
    },

    // For the tests: the bundle files of the pictures held now (sorted), how many of them are still
    // being decoded, and how often a draw found a picture not decoded yet.
    pictures: function() {
      var held = SW.images.filter(function(entry) { return entry; });
      return {held: held.map(function(entry) { return entry.path; }).sort(), decoding: SW.decoding(),
              undecodedDraws: SW.undecodedDraws};
    },

    decoding: function() {
      return SW.images.filter(function(entry) { return entry && !entry.image; }).length;
    },

    loadFont: function(path, family, done) {
      var bytes;
      try { bytes = FS.readFile(PATH_FS.resolve(SW.bundleDir, path)); } catch (err) {
        console.warn('font ' + path + ' is missing; texts use the browser font');
        done();
        return;
      }
      var face = new FontFace(family, bytes.slice().buffer);
      face.load().then(function(loaded) {
        document.fonts.add(loaded);
        SW.fonts[path] = family;
        done();
      }, function() {
        console.warn('font ' + path + ' cannot be read; texts use the browser font');
        done();
      });
    },

    family: function(path) {
      return (path && SW.fonts[path]) || SW.fonts[''] || SW.defaultFamily;
    },

    // The page shows the logo as a picture of its own from its first paint, where the game will draw
    // it (the page's style). The first picture the game draws is the logo: the page's picture covers it
    // while it fades in, and leaves the canvas to it once it is drawn whole. Only a page that placed
    // it elsewhere (a strip below the screen, a screen that is no window's shape) sees it move.
    followSplash: function(p, alpha) {
      var splash = SW.splash;
      if (alpha >= 1) {
        splash.remove();
        SW.splash = null;
        return;
      }
      if (SW.splashPlaced) return;
      SW.splashPlaced = true;
      var rect = SW.canvas.getBoundingClientRect(), k = rect.width / SW.canvas.width;
      var left = rect.left + p[4] * k, top = rect.top + p[5] * k;
      var width = p[0] * p[6] * k, height = p[3] * p[7] * k;
      var shown = splash.getBoundingClientRect();
      var off = Math.max(Math.abs(shown.left - left), Math.abs(shown.top - top),
                         Math.abs(shown.width - width), Math.abs(shown.height - height));
      if (off <= 1) return;
      var style = splash.style;
      style.transform = 'none';
      style.left = left + 'px';
      style.top = top + 'px';
      style.width = width + 'px';
      style.height = height + 'px';
    },

    // What the ground layer needs of the renderer: see ground_layer.js.
    painter: {
      canvas: null,
      clear: function() {
        var ctx = SW.ctx;
        ctx.setTransform(1, 0, 0, 1, 0, 0);
        ctx.globalAlpha = 1;
        ctx.globalCompositeOperation = 'source-over';
        ctx.fillStyle = '#000';
        ctx.fillRect(0, 0, SW.canvas.width, SW.canvas.height);
        if (!SW.clipped) return;
        // The bands beside the game's column keep their colour: nothing is drawn outside the column.
        var right = SW.column[0] + SW.column[1];
        ctx.fillStyle = SW.bandColour;
        ctx.fillRect(0, 0, SW.column[0], SW.canvas.height);
        ctx.fillRect(right, 0, SW.canvas.width - right, SW.canvas.height);
      },
      draw: function(key) {
        if (key[0] === 0) SW.paintImage(key[1], key.subarray(3));
        else SW.drawRect(key.subarray(3));
      },
      copy: function(layer) {
        var ctx = SW.ctx;
        ctx.setTransform(1, 0, 0, 1, 0, 0);
        ctx.globalAlpha = 1;
        ctx.globalCompositeOperation = 'source-over';
        ctx.drawImage(layer, 0, 0);
      },
      withContext: function(ctx, fn) {
        var saved = SW.ctx;
        SW.ctx = ctx;
        try { fn(); } finally { SW.ctx = saved; }
      },
    },

    // A draw as the ground layer compares it: kind (0 picture, 1 box), picture id and the pixels'
    // generation, then the parameters.
    drawKey: function(kind, id, p) {
      var entry = kind === 0 && id > 0 ? SW.images[id] : null;
      var key = new Float64Array(p.length + 3);
      key[0] = kind;
      key[1] = id;
      key[2] = entry ? (entry.image ? entry.generation : -1) : 0;
      key.set(p, 3);
      return key;
    },

    // One picture; see snakeweb_draw_image for `p`.
    paintImage: function(id, p) {
      var ctx = SW.ctx;
      var alpha = p[15] * p[16], brightness = p[17];
      if (alpha <= 0) return;
      ctx.setTransform(p[0], p[1], p[2], p[3], p[4], p[5]);
      ctx.globalAlpha = Math.min(1, alpha);
      var entry = id > 0 ? SW.images[id] : null;
      if (entry && !entry.image) {  // still being decoded: the screen misses it this frame
        ++SW.undecodedDraws;
        return;
      }
      var image = entry && entry.image;
      if (!image) {
        ctx.imageSmoothingEnabled = false;
        ctx.drawImage(SW.placeholder, 0, 0, p[6], p[7]);
        ctx.imageSmoothingEnabled = true;
        return;
      }
      if (SW.splash) SW.followSplash(p, alpha);
      var r = Math.round(p[12] * 255), g = Math.round(p[13] * 255), b = Math.round(p[14] * 255);
      var source = (r === 255 && g === 255 && b === 255) ? image : SW.tint(id, r, g, b);
      var k = entry.scale;  // the picture's pixels per pixel of the size the game knows
      ctx.drawImage(source, p[8] * k, p[9] * k, p[10] * k, p[11] * k, 0, 0, p[6], p[7]);
      if (brightness > 0) {
        ctx.globalCompositeOperation = 'lighter';
        ctx.globalAlpha = Math.min(1, alpha * brightness);
        ctx.drawImage(SW.silhouette(id), p[8] * k, p[9] * k, p[10] * k, p[11] * k, 0, 0, p[6], p[7]);
        ctx.globalCompositeOperation = 'source-over';
      }
    },

    css: function(p, i, alpha) {
      return 'rgba(' + Math.round(p[i] * 255) + ',' + Math.round(p[i + 1] * 255) + ',' +
             Math.round(p[i + 2] * 255) + ',' + Math.max(0, Math.min(1, p[i + 3] * alpha)) + ')';
    },

    // One box; see snakeweb_draw_rect for `p`.
    drawRect: function(p) {
      var ctx = SW.ctx;
      var w = p[6], h = p[7], radius = Math.max(0, p[8]), half = Math.max(0, p[9]) / 2;
      var alpha = p[18], brightness = p[19];
      ctx.setTransform(p[0], p[1], p[2], p[3], p[4], p[5]);
      // The stroke is centred on the edge; the fill stops where the stroke begins so that a translucent
      // stroke does not darken over the fill.
      var inset = Math.min(half, Math.min(w, h) / 2);
      var inner = function() { SW.roundedPath(ctx, inset, inset, w - inset, h - inset, radius - inset); };
      var fillAlpha = p[13] * alpha, strokeAlpha = p[17] * alpha;
      var stroked = half > 0 && strokeAlpha > 0;
      var outer = function() { SW.roundedPath(ctx, -half, -half, w + half, h + half, radius > 0 ? radius + half : 0); };
      // Paints one shape, with the brightness pass added on top.
      var paint = function(path, colourAt, shapeAlpha, rule) {
        ctx.beginPath();
        path();
        ctx.fillStyle = SW.css(p, colourAt, alpha);
        ctx.fill(rule);
        if (brightness > 0) {
          ctx.globalCompositeOperation = 'lighter';
          ctx.fillStyle = 'rgba(255,255,255,' + Math.min(1, brightness * shapeAlpha) + ')';
          ctx.fill(rule);
          ctx.globalCompositeOperation = 'source-over';
        }
      };
      ctx.globalAlpha = 1;
      if (stroked && fillAlpha >= 1) {
        // One seamless shape: the whole box in the stroke colour, the opaque fill laid over its inside.
        // Drawn as a ring beside the fill, both edges would be smoothed on their own and let the colour
        // below show through between them as a faint light line.
        paint(outer, 14, strokeAlpha, 'nonzero');
        paint(inner, 10, fillAlpha, 'nonzero');
        return;
      }
      if (fillAlpha > 0) paint(inner, 10, fillAlpha, 'nonzero');
      if (stroked) {
        paint(function() { outer(); inner(); }, 14, strokeAlpha, 'evenodd');
      }
    },

    // Beside a portrait column, keeps drawing inside it (undone by ctx.restore()).
    clipToColumn: function() {
      var ctx = SW.ctx;
      ctx.save();
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.beginPath();
      ctx.rect(SW.column[0], 0, SW.column[1], SW.canvas.height);
      ctx.clip();
    },

    // The outline of a rounded box; `radius` 0 gives a plain rectangle.
    roundedPath: function(ctx, left, top, right, bottom, radius) {
      radius = Math.max(0, Math.min(radius, (right - left) / 2, (bottom - top) / 2));
      ctx.moveTo(left + radius, top);
      ctx.lineTo(right - radius, top);
      if (radius > 0) ctx.arc(right - radius, top + radius, radius, -Math.PI / 2, 0);
      ctx.lineTo(right, bottom - radius);
      if (radius > 0) ctx.arc(right - radius, bottom - radius, radius, 0, Math.PI / 2);
      ctx.lineTo(left + radius, bottom);
      if (radius > 0) ctx.arc(left + radius, bottom - radius, radius, Math.PI / 2, Math.PI);
      ctx.lineTo(left, top + radius);
      if (radius > 0) ctx.arc(left + radius, top + radius, radius, Math.PI, 1.5 * Math.PI);
      ctx.closePath();
    },

    silhouette: function(id) {
      if (!SW.silhouettes[id]) {
        var image = SW.images[id].image;
        var c = document.createElement('canvas');
        c.width = image.width;
        c.height = image.height;
        var g = c.getContext('2d');
        g.drawImage(image, 0, 0);
        g.globalCompositeOperation = 'source-in';
        g.fillStyle = '#fff';
        g.fillRect(0, 0, c.width, c.height);
        SW.silhouettes[id] = c;
      }
      return SW.silhouettes[id];
    },

    // Canvas 2D cannot multiply a picture by a colour while drawing, so a tinted picture is drawn once
    // into a copy of its own.
    tint: function(id, r, g, b) {
      var key = id + ':' + r + ',' + g + ',' + b;
      var copy = SW.tinted.get(key);
      if (!copy) {
        var image = SW.images[id].image;
        copy = document.createElement('canvas');
        copy.width = image.width;
        copy.height = image.height;
        var ctx = copy.getContext('2d');
        ctx.drawImage(image, 0, 0);
        ctx.globalCompositeOperation = 'multiply';
        ctx.fillStyle = 'rgb(' + r + ',' + g + ',' + b + ')';
        ctx.fillRect(0, 0, copy.width, copy.height);
        ctx.globalCompositeOperation = 'destination-in';
        ctx.drawImage(image, 0, 0);
        SW.tinted.set(key, copy);
      }
      return copy;
    },

    // Lines of a text: its own line breaks, and with a wrap width breaks between words (inside a
    // word only when the word alone is wider).
    lines: function(ctx, text, wrap) {
      var out = [];
      text.split('\n').forEach(function(paragraph) {
        if (wrap <= 0) { out.push(paragraph); return; }
        var line = '';
        var pushWord = function(word) {
          var candidate = line ? line + ' ' + word : word;
          if (ctx.measureText(candidate).width <= wrap) { line = candidate; return; }
          if (line) out.push(line);
          line = '';
          Array.from(word).forEach(function(ch) {
            if (line && ctx.measureText(line + ch).width > wrap) { out.push(line); line = ''; }
            line += ch;
          });
        };
        paragraph.split(' ').forEach(pushWord);
        out.push(line);
      });
      return out;
    },

    layout: function(text, fontPath, size, wrap) {
      var ctx = SW.ctx;
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.font = size + 'px "' + SW.family(fontPath) + '"';
      var lines = SW.lines(ctx, text, wrap);
      var metrics = ctx.measureText('Mg');
      var ascent = metrics.fontBoundingBoxAscent || size * 0.8;
      var descent = metrics.fontBoundingBoxDescent || size * 0.2;
      var width = 0;
      lines.forEach(function(l) { width = Math.max(width, ctx.measureText(l).width); });
      if (text === '') width = 0;
      if (wrap > 0 && lines.length > 1) width = wrap;
      return {lines: lines, width: width, height: (ascent + descent) * lines.length,
              ascent: ascent, lineHeight: ascent + descent};
    },
  },

  // Device pixels per canvas unit of the screen the game will get, before the canvas is made.
  snakeweb_screen_pixels_per_unit__deps: ['$SW'],
  snakeweb_screen_pixels_per_unit: function() {
    var device = SW.measureDevice();
    return Math.min(device.w, device.h) * (window.devicePixelRatio || 1) / 640;
  },

  snakeweb_setup__deps: ['$SW'],
  snakeweb_setup: function(out, maxPixelsPerUnit) {
    var canvas = document.getElementById('screen');
    if (!canvas) {
      canvas = document.createElement('canvas');
      canvas.id = 'screen';
      document.body.appendChild(canvas);
    }
    SW.canvas = canvas;
    SW.splash = document.getElementById('splash');
    SW.ctx = canvas.getContext('2d', {alpha: false});
    SW.dpr = window.devicePixelRatio || 1;
    SW.maxPixelsPerUnit = maxPixelsPerUnit;
    var device = SW.measureDevice();
    SW.deviceCssW = device.w;
    SW.deviceCssH = device.h;
    SW.present();
    SW.started = true;
    var insets = device.phone ? SW.safeInsets() : [0, 0, 0, 0];
    HEAP32[(out >> 2) + 0] = canvas.width;
    HEAP32[(out >> 2) + 1] = canvas.height;
    for (var i = 0; i < 4; ++i) HEAP32[(out >> 2) + 2 + i] = Math.round(insets[i] * SW.storeRatio);
    var checker = document.createElement('canvas');
    checker.width = checker.height = 8;
    var g = checker.getContext('2d');
    for (var y = 0; y < 8; ++y) {
      for (var x = 0; x < 8; ++x) {
        g.fillStyle = ((x >> 1) + (y >> 1)) % 2 ? '#000' : '#f0f';
        g.fillRect(x, y, 1, 1);
      }
    }
    SW.placeholder = checker;
    SW.tinted = new Map();
    SW.installInput();
    window['snakeFlush'] = SaveStore.flushed;
    window['snakeImageBytes'] = SW.imageBytes;
    window['snakePictures'] = SW.pictures;
    Module['holdSound'] = SW.holdSound;
    // For the benchmarks: the ground layer off (false) or on.
    Module['groundLayer'] = function(on) { GroundLayer.enabled = !!on; };
    // For tests: whether the game's sound is held, and the audio context's state ('none' before the
    // first touch).
    Module['soundState'] = function() { return {held: SW.soundHeld, context: SW.audio ? SW.audio.state : 'none'}; };
  },

  snakeweb_language__deps: ['$SW'],
  snakeweb_language: function(buffer, size) {
    var language = (navigator.languages && navigator.languages[0]) || navigator.language || 'en-US';
    stringToUTF8(language, buffer, size);
  },

  snakeweb_prepare__deps: ['$SW'],
  snakeweb_prepare: function(bundleDir, documentsDir, fontPath) {
    SW.bundleDir = UTF8ToString(bundleDir);
    var font = UTF8ToString(fontPath);
    // The documents folder lives in IndexedDB (SaveStore): the game starts once its files are laid out.
    SaveStore.mount(UTF8ToString(documentsDir), function() { SW.ready = 1; });
    // The font comes with the rest of the bundle, while the logo shows. The default font is the
    // bundle's font under the empty path as well as its own.
    SnakeBundle.whenArrived(function() {
      SW.loadFont(font, 'SnakeFont1', function() {
        if (SW.fonts[font]) SW.fonts[''] = SW.fonts[font];
        SW.bundleReady = 1;
      });
    });
  },

  snakeweb_ready__deps: ['$SW'],
  snakeweb_ready: function() { return SW.ready; },

  snakeweb_bundle_ready__deps: ['$SW'],
  snakeweb_bundle_ready: function() { return SW.bundleReady; },

  // The size comes from the PNG header at once; the picture itself is decoded in the background
  // (only the pictures the game asks for, so a dense variant costs memory only where it is used) and
  // draws from the frame its pixels are ready. A dense variant not fetched yet takes its size from the
  // site's index and draws as its base picture, magnified, until it has arrived.
  snakeweb_load_image__deps: ['$SW'],
  snakeweb_load_image: function(pathPtr, out, decodeScale) {
    var path = PATH_FS.resolve(UTF8ToString(pathPtr));
    var pending = SnakeBundle.pendingVariant(path);
    var entry;
    if (pending) {
      entry = {image: null, scale: 1, width: pending['size'][0], height: pending['size'][1], path: path};
      var base = SW.readPicture(pending['base']);
      if (base) {
        SW.decodeInto(entry, base.bytes, pending['base'], base.width / entry.width, null, true);
      }
      var id = SW.images.length;
      SnakeBundle.fetchVariant(path).then(function(bytes) {
        // Copies made from the stand-in are made again from the variant.
        SW.decodeInto(entry, bytes, path, decodeScale, function() { SW.dropCopies(id); });
      }, function(err) { console.warn('dense picture ' + path + ' cannot be fetched: ' + err.message); });
    } else {
      var picture = SW.readPicture(path);
      if (!picture) return 0;
      entry = {image: null, scale: 1, width: picture.width, height: picture.height, path: path};
      SW.decodeInto(entry, picture.bytes, path, decodeScale);
    }
    SW.images.push(entry);
    HEAP32[(out >> 2) + 0] = entry.width;
    HEAP32[(out >> 2) + 1] = entry.height;
    return SW.images.length - 1;
  },

  snakeweb_images_decoding__deps: ['$SW'],
  snakeweb_images_decoding: function() { return SW.decoding(); },

  snakeweb_release_image__deps: ['$SW'],
  snakeweb_release_image: function(id) { SW.releaseImage(id); },

  snakeweb_begin_frame__deps: ['$SW'],
  // The column the game draws in, as pixels left and width; the whole canvas on a portrait screen.
  // The bands beside it keep the colour band (0 to 255 each): nothing is drawn outside the column.
  snakeweb_begin_frame: function(columnLeft, columnWidth, bandR, bandG, bandB) {
    var ctx = SW.ctx;
    if (SW.clipped) ctx.restore();
    SW.bandColour = 'rgb(' + bandR + ',' + bandG + ',' + bandB + ')';
    SW.column = [columnLeft, columnWidth];
    SW.clipped = columnLeft > 0 || columnWidth < SW.canvas.width;
    // Beside a portrait column the frame is drawn in full: the layer would have to follow the clip.
    SW.painter.canvas = SW.canvas;
    if (!GroundLayer.begin(SW.painter, !SW.clipped)) SW.painter.clear();
    if (SW.clipped) SW.clipToColumn();
  },

  snakeweb_end_frame__deps: ['$SW'],
  snakeweb_end_frame: function() { GroundLayer.end(); },

  // p: box-to-pixel map (6), width, height, corner radius, stroke width, fill rgba, stroke rgba,
  // alpha, brightness.
  snakeweb_draw_rect__deps: ['$SW'],
  snakeweb_draw_rect: function(ptr) {
    var p = HEAPF64.subarray(ptr >> 3, (ptr >> 3) + 20);
    if (GroundLayer.offer(SW.drawKey(1, 0, p))) return;
    SW.drawRect(p);
  },

  // p: box-to-pixel map (6), width, height, source x, y, w, h, tint rgba, alpha, brightness.
  snakeweb_draw_image__deps: ['$SW'],
  snakeweb_draw_image: function(id, ptr) {
    var p = HEAPF64.subarray(ptr >> 3, (ptr >> 3) + 18);
    if (p[15] * p[16] <= 0) return;
    if (GroundLayer.offer(SW.drawKey(0, id, p))) return;
    SW.paintImage(id, p);
  },

  snakeweb_measure_text__deps: ['$SW'],
  snakeweb_measure_text: function(textPtr, fontPtr, size, wrap, out) {
    var box = SW.layout(UTF8ToString(textPtr), UTF8ToString(fontPtr), size, wrap);
    HEAPF64[(out >> 3) + 0] = box.width;
    HEAPF64[(out >> 3) + 1] = box.height;
  },

  // p: box-to-pixel map (6), width, height, font size, wrap width, align (0 left, 1 centre, 2 right),
  // fill rgba, embossed, highlight rgba, shadow rgba, alpha, brightness.
  snakeweb_draw_text__deps: ['$SW'],
  snakeweb_draw_text: function(textPtr, fontPtr, ptr) {
    var p = HEAPF64.subarray(ptr >> 3, (ptr >> 3) + 26);
    GroundLayer.interrupt();
    var box = SW.layout(UTF8ToString(textPtr), UTF8ToString(fontPtr), p[8], p[9]);
    var ctx = SW.ctx;
    var w = p[6], align = p[10], alpha = p[24], brightness = p[25];
    ctx.setTransform(p[0], p[1], p[2], p[3], p[4], p[5]);
    ctx.textAlign = align === 0 ? 'left' : align === 2 ? 'right' : 'center';
    ctx.textBaseline = 'alphabetic';
    var x = align === 0 ? 0 : align === 2 ? w : w / 2;
    var layers = [];
    if (p[15]) layers.push([16, -1], [20, 1]);  // highlight up-left, shadow down-right
    layers.push([11, 0]);
    layers.forEach(function(layer) {
      var colourAlpha = p[layer[0] + 3] * alpha;
      if (colourAlpha <= 0) return;
      var d = layer[1];
      var paint = function() {
        box.lines.forEach(function(line, i) {
          ctx.fillText(line, x + d, d + box.ascent + i * box.lineHeight);
        });
      };
      ctx.globalAlpha = 1;
      ctx.fillStyle = SW.css(p, layer[0], alpha);
      paint();
      if (brightness > 0) {
        ctx.globalCompositeOperation = 'lighter';
        ctx.fillStyle = 'rgba(255,255,255,' + Math.min(1, brightness * colourAlpha) + ')';
        paint();
        ctx.globalCompositeOperation = 'source-over';
      }
    });
  },

  snakeweb_audio_load__deps: ['$SW'],
  snakeweb_audio_load: function(pathPtr) {
    var path = UTF8ToString(pathPtr);
    var bytes;
    try { bytes = FS.readFile(path); } catch (err) { return 0; }
    var sound = {bytes: bytes, buffer: null};
    SW.sounds.push(sound);
    SW.decode(sound, path);
    return SW.sounds.length - 1;
  },

  snakeweb_audio_play__deps: ['$SW', '$MasterBus'],
  snakeweb_audio_play: function(id) {
    var sound = SW.sounds[id];
    // Before the first touch, or while a sound is still being decoded, it is skipped.
    if (!sound || !sound.buffer || !SW.audio || SW.audio.state !== 'running' || SW.soundHeld) return;
    var source = SW.audio.createBufferSource();
    source.buffer = sound.buffer;
    source.connect(MasterBus.inputOf(SW.audio));
    source.start(0);
  },
});
