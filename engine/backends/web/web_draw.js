// The renderer's drawing on the canvas: each frame's column, boxes and pictures, through the ground
// layer (ground_layer.js) that stands in for a frame's still beginning.
mergeInto(LibraryManager.library, {
  $WebDraw__deps: ['$WebScreen', '$WebPictures', '$WebSplash', '$GroundLayer'],
  $WebDraw: {
    column: [0, 1], clipped: false, // the game's column of the canvas, and whether drawing is cut to it
    bandColour: '#000',             // the bands beside the column (CSS)

    // What the ground layer needs of the renderer: see ground_layer.js.
    painter: {
      canvas: null,
      clear: function() {
        var ctx = WebScreen.ctx;
        ctx.setTransform(1, 0, 0, 1, 0, 0);
        ctx.globalAlpha = 1;
        ctx.globalCompositeOperation = 'source-over';
        ctx.fillStyle = '#000';
        ctx.fillRect(0, 0, WebScreen.canvas.width, WebScreen.canvas.height);
        if (!WebDraw.clipped) return;
        // The bands beside the game's column keep their colour: nothing is drawn outside the column.
        var right = WebDraw.column[0] + WebDraw.column[1];
        ctx.fillStyle = WebDraw.bandColour;
        ctx.fillRect(0, 0, WebDraw.column[0], WebScreen.canvas.height);
        ctx.fillRect(right, 0, WebScreen.canvas.width - right, WebScreen.canvas.height);
      },
      draw: function(key) {
        if (key[0] === 0) WebDraw.paintImage(key[1], key.subarray(3));
        else WebDraw.drawRect(key.subarray(3));
      },
      copy: function(layer) {
        var ctx = WebScreen.ctx;
        ctx.setTransform(1, 0, 0, 1, 0, 0);
        ctx.globalAlpha = 1;
        ctx.globalCompositeOperation = 'source-over';
        ctx.drawImage(layer, 0, 0);
      },
      withContext: function(ctx, fn) {
        var saved = WebScreen.ctx;
        WebScreen.ctx = ctx;
        try { fn(); } finally { WebScreen.ctx = saved; }
      },
    },

    // A draw as the ground layer compares it: kind (0 picture, 1 box), picture id and the pixels'
    // generation, then the parameters.
    drawKey: function(kind, id, p) {
      var entry = kind === 0 && id > 0 ? WebPictures.images[id] : null;
      var key = new Float64Array(p.length + 3);
      key[0] = kind;
      key[1] = id;
      key[2] = entry ? (entry.image ? entry.generation : -1) : 0;
      key.set(p, 3);
      return key;
    },

    // One picture; see snakeweb_draw_image for `p`.
    paintImage: function(id, p) {
      var ctx = WebScreen.ctx;
      var alpha = p[15] * p[16], brightness = p[17];
      if (alpha <= 0) return;
      ctx.setTransform(p[0], p[1], p[2], p[3], p[4], p[5]);
      ctx.globalAlpha = Math.min(1, alpha);
      var entry = id > 0 ? WebPictures.images[id] : null;
      if (entry && !entry.image) {  // still being decoded: the screen misses it this frame
        ++WebPictures.undecodedDraws;
        return;
      }
      var image = entry && entry.image;
      if (!image) {
        ctx.imageSmoothingEnabled = false;
        ctx.drawImage(WebPictures.placeholder, 0, 0, p[6], p[7]);
        ctx.imageSmoothingEnabled = true;
        return;
      }
      if (WebSplash.splash) WebSplash.followSplash(p, alpha);
      var r = Math.round(p[12] * 255), g = Math.round(p[13] * 255), b = Math.round(p[14] * 255);
      var source = (r === 255 && g === 255 && b === 255) ? image : WebPictures.tint(id, r, g, b);
      var k = entry.scale;  // the picture's pixels per pixel of the size the game knows
      ctx.drawImage(source, p[8] * k, p[9] * k, p[10] * k, p[11] * k, 0, 0, p[6], p[7]);
      if (brightness > 0) {
        ctx.globalCompositeOperation = 'lighter';
        ctx.globalAlpha = Math.min(1, alpha * brightness);
        ctx.drawImage(WebPictures.silhouette(id), p[8] * k, p[9] * k, p[10] * k, p[11] * k, 0, 0, p[6], p[7]);
        ctx.globalCompositeOperation = 'source-over';
      }
    },

    css: function(p, i, alpha) {
      return 'rgba(' + Math.round(p[i] * 255) + ',' + Math.round(p[i + 1] * 255) + ',' +
             Math.round(p[i + 2] * 255) + ',' + Math.max(0, Math.min(1, p[i + 3] * alpha)) + ')';
    },

    // One box; see snakeweb_draw_rect for `p`.
    drawRect: function(p) {
      var ctx = WebScreen.ctx;
      var w = p[6], h = p[7], radius = Math.max(0, p[8]), half = Math.max(0, p[9]) / 2;
      var alpha = p[18], brightness = p[19];
      ctx.setTransform(p[0], p[1], p[2], p[3], p[4], p[5]);
      // The stroke is centred on the edge; the fill stops where the stroke begins so that a translucent
      // stroke does not darken over the fill.
      var inset = Math.min(half, Math.min(w, h) / 2);
      var inner = function() { WebDraw.roundedPath(ctx, inset, inset, w - inset, h - inset, radius - inset); };
      var fillAlpha = p[13] * alpha, strokeAlpha = p[17] * alpha;
      var stroked = half > 0 && strokeAlpha > 0;
      var outer = function() { WebDraw.roundedPath(ctx, -half, -half, w + half, h + half, radius > 0 ? radius + half : 0); };
      // Paints one shape, with the brightness pass added on top.
      var paint = function(path, colourAt, shapeAlpha, rule) {
        ctx.beginPath();
        path();
        ctx.fillStyle = WebDraw.css(p, colourAt, alpha);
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
      var ctx = WebScreen.ctx;
      ctx.save();
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.beginPath();
      ctx.rect(WebDraw.column[0], 0, WebDraw.column[1], WebScreen.canvas.height);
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
  },

  snakeweb_begin_frame__deps: ['$WebDraw', '$WebScreen', '$GroundLayer'],
  // The column the game draws in, as pixels left and width; the whole canvas on a portrait screen.
  // The bands beside it keep the colour band (0 to 255 each): nothing is drawn outside the column.
  snakeweb_begin_frame: function(columnLeft, columnWidth, bandR, bandG, bandB) {
    var ctx = WebScreen.ctx;
    if (WebDraw.clipped) ctx.restore();
    WebDraw.bandColour = 'rgb(' + bandR + ',' + bandG + ',' + bandB + ')';
    WebDraw.column = [columnLeft, columnWidth];
    WebDraw.clipped = columnLeft > 0 || columnWidth < WebScreen.canvas.width;
    // Beside a portrait column the frame is drawn in full: the layer would have to follow the clip.
    WebDraw.painter.canvas = WebScreen.canvas;
    if (!GroundLayer.begin(WebDraw.painter, !WebDraw.clipped)) WebDraw.painter.clear();
    if (WebDraw.clipped) WebDraw.clipToColumn();
  },

  snakeweb_end_frame__deps: ['$GroundLayer'],
  snakeweb_end_frame: function() { GroundLayer.end(); },

  // p: box-to-pixel map (6), width, height, corner radius, stroke width, fill rgba, stroke rgba,
  // alpha, brightness.
  snakeweb_draw_rect__deps: ['$WebDraw', '$GroundLayer'],
  snakeweb_draw_rect: function(ptr) {
    var p = HEAPF64.subarray(ptr >> 3, (ptr >> 3) + 20);
    if (GroundLayer.offer(WebDraw.drawKey(1, 0, p))) return;
    WebDraw.drawRect(p);
  },

  // p: box-to-pixel map (6), width, height, source x, y, w, h, tint rgba, alpha, brightness.
  snakeweb_draw_image__deps: ['$WebDraw', '$GroundLayer'],
  snakeweb_draw_image: function(id, ptr) {
    var p = HEAPF64.subarray(ptr >> 3, (ptr >> 3) + 18);
    if (p[15] * p[16] <= 0) return;
    if (GroundLayer.offer(WebDraw.drawKey(0, id, p))) return;
    WebDraw.paintImage(id, p);
  },
});
