// Text with the bundle's fonts: laid out in lines (wrapped between words), measured and drawn.
mergeInto(LibraryManager.library, {
  $WebText__deps: ['$FS', '$PATH_FS', '$WebScreen'],
  $WebText: {
    fonts: {},                      // bundle path -> CSS family name, once loaded
    defaultFamily: 'sans-serif',
    bundleDir: '/',

    loadFont: function(path, family, done) {
      var bytes;
      try { bytes = FS.readFile(PATH_FS.resolve(WebText.bundleDir, path)); } catch (err) {
        console.warn('font ' + path + ' is missing; texts use the browser font');
        done();
        return;
      }
      var face = new FontFace(family, bytes.slice().buffer);
      face.load().then(function(loaded) {
        document.fonts.add(loaded);
        WebText.fonts[path] = family;
        done();
      }, function() {
        console.warn('font ' + path + ' cannot be read; texts use the browser font');
        done();
      });
    },

    family: function(path) {
      return (path && WebText.fonts[path]) || WebText.fonts[''] || WebText.defaultFamily;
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
      var ctx = WebScreen.ctx;
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.font = size + 'px "' + WebText.family(fontPath) + '"';
      var lines = WebText.lines(ctx, text, wrap);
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

  snakeweb_measure_text__deps: ['$WebText'],
  snakeweb_measure_text: function(textPtr, fontPtr, size, wrap, out) {
    var box = WebText.layout(UTF8ToString(textPtr), UTF8ToString(fontPtr), size, wrap);
    HEAPF64[(out >> 3) + 0] = box.width;
    HEAPF64[(out >> 3) + 1] = box.height;
  },

  // p: box-to-pixel map (6), width, height, font size, wrap width, align (0 left, 1 centre, 2 right),
  // fill rgba, embossed, highlight rgba, shadow rgba, alpha, brightness.
  snakeweb_draw_text__deps: ['$WebText', '$WebScreen', '$WebDraw', '$GroundLayer'],
  snakeweb_draw_text: function(textPtr, fontPtr, ptr) {
    var p = HEAPF64.subarray(ptr >> 3, (ptr >> 3) + 26);
    GroundLayer.interrupt();
    var box = WebText.layout(UTF8ToString(textPtr), UTF8ToString(fontPtr), p[8], p[9]);
    var ctx = WebScreen.ctx;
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
      ctx.fillStyle = WebDraw.css(p, layer[0], alpha);
      paint();
      if (brightness > 0) {
        ctx.globalCompositeOperation = 'lighter';
        ctx.fillStyle = 'rgba(255,255,255,' + Math.min(1, brightness * colourAlpha) + ')';
        paint();
        ctx.globalCompositeOperation = 'source-over';
      }
    });
  },
});
