// The still part of each frame, drawn once into a canvas of its own. A frame of play begins with the
// same draws as the one before (the backdrop, a hundred tiles of ground, the rocks) and only then the
// moving things. A software-rendered canvas pays for every picture it is given, each frame again, so
// the run of draws that two frames in a row begin with is drawn once into the layer; while the next
// frames begin with that same run, their draws are left out and the layer is copied over the whole
// canvas in their place. A frame that leaves the run (the ground shakes, a picture of it is decoded
// again) draws what it had left out itself, and the layer is made again once a run holds still.
//
// The renderer gives every draw as a key (a Float64Array of its kind, picture and parameters) and a
// painter: {canvas, clear(), draw(key), withContext(ctx, fn)}.
mergeInto(LibraryManager.library, {
  $GroundLayer: {
    kMinRun: 8,        // a shorter run is not worth a full-canvas copy
    kSettle: 30,       // frames a longer run must hold before the layer grows to it: something that
                       // changes every few frames (a blinking picture) would make it again and again
    settled: 0,        // frames in a row that began with a run longer than the layer's
    copies: 0,         // frames the layer stood in for their beginning, for the tests
    painter: null,
    canvas: null,      // the layer, the size of the page's canvas
    run: null,         // the keys drawn into the layer
    frame: [],         // this frame's keys so far
    last: [],          // the previous frame's keys
    leftOut: false,    // this frame's draws are being left to the layer
    enabled: true,     // off, for a comparison, through Module['groundLayer'](false)
    usable: false,     // this frame may use the layer

    same: function(a, b) {
      if (!a || !b || a.length !== b.length) return false;
      for (var i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
      return true;
    },

    // A new frame. True when the layer may stand in for the frame's first draws: the caller then
    // leaves the canvas uncleared, as the layer covers all of it.
    begin: function(painter, usable) {
      var L = GroundLayer;
      L.painter = painter;
      L.frame = [];
      var c = painter.canvas;
      L.usable = usable && L.enabled;
      if (!L.usable) L.run = null;
      if (L.run && (L.canvas.width !== c.width || L.canvas.height !== c.height)) L.run = null;
      L.leftOut = !!L.run;
      return L.leftOut;
    },

    // One draw of the frame: true when the layer draws it.
    offer: function(key) {
      var L = GroundLayer;
      var i = L.frame.length;
      L.frame.push(key);
      if (!L.leftOut) return false;
      if (L.same(key, L.run[i])) {
        if (i + 1 === L.run.length) L.showLayer();
        return true;
      }
      L.leave(i);
      return false;
    },

    // A draw the layer cannot hold (a text) comes before the run is over.
    interrupt: function() {
      var L = GroundLayer;
      if (L.leftOut) L.leave(L.frame.length);
      L.frame.push(null);
    },

    showLayer: function() {
      var L = GroundLayer;
      L.leftOut = false;
      L.copies++;
      L.painter.copy(L.canvas);
    },

    // The frame turned away from the run after `count` of its draws: they are drawn now.
    leave: function(count) {
      var L = GroundLayer;
      L.leftOut = false;
      var run = L.run;
      L.run = null;
      L.painter.clear();
      for (var i = 0; i < count; ++i) L.painter.draw(run[i]);
    },

    // The frame is over: a run two frames began with alike is drawn into the layer for the next ones.
    end: function() {
      var L = GroundLayer;
      if (L.leftOut) L.leave(L.frame.length);  // the frame was all of the run's beginning
      var n = 0, frame = L.frame, last = L.last;
      while (n < frame.length && n < last.length && frame[n] && L.same(frame[n], last[n])) ++n;
      if (!L.run) {
        L.settled = 0;
        if (n >= L.kMinRun && L.usable) L.make(frame.slice(0, n));
      } else if (n >= L.run.length + L.kMinRun) {
        if (++L.settled >= L.kSettle) {
          L.settled = 0;
          L.make(frame.slice(0, n));
        }
      } else {
        L.settled = 0;
      }
      L.last = frame;
    },

    // The layer is drawn on a canvas of its own and kept as an ImageBitmap where the browser can
    // make one at once (OffscreenCanvas): a canvas drawn from another canvas has that canvas's latest
    // drawing flushed and copied again each frame, a bitmap is pixels that stay as they are.
    make: function(run) {
      var L = GroundLayer, painter = L.painter;
      var w = painter.canvas.width, h = painter.canvas.height;
      var offscreen = typeof OffscreenCanvas === 'function';
      var canvas = offscreen ? new OffscreenCanvas(w, h) : document.createElement('canvas');
      canvas.width = w;
      canvas.height = h;
      var ctx = canvas.getContext('2d', {alpha: false});
      painter.withContext(ctx, function() {
        painter.clear();
        run.forEach(function(key) { painter.draw(key); });
      });
      if (L.canvas && L.canvas.close) L.canvas.close();
      L.canvas = offscreen && canvas.transferToImageBitmap ? canvas.transferToImageBitmap() : canvas;
      L.run = run;
    },

    // Bytes of pixels the layer holds.
    bytes: function() {
      var L = GroundLayer;
      return L.canvas ? L.canvas.width * L.canvas.height * 4 : 0;
    },
  },
});
