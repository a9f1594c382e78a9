// Pointer input on the canvas: one touch at a time, in canvas pixels, to the C++ side's
// snakeweb_on_touch; a mouse press, a finger lifted or a key lets the sound start.
mergeInto(LibraryManager.library, {
  $WebPointer__deps: ['$WebScreen', '$WebSound'],
  $WebPointer: {
    pointerId: null,

    toDevicePixels: function(e) {
      var rect = WebScreen.canvas.getBoundingClientRect();
      return [(e.clientX - rect.left) * WebScreen.canvas.width / Math.max(1, rect.width),
              (e.clientY - rect.top) * WebScreen.canvas.height / Math.max(1, rect.height)];
    },

    install: function() {
      var canvas = WebScreen.canvas;
      var send = function(phase, e) {
        var p = WebPointer.toDevicePixels(e);
        Module['_snakeweb_on_touch'](phase, p[0], p[1]);
      };
      canvas.addEventListener('pointerdown', function(e) {
        // A mouse press lets sound start; a finger counts only once it is lifted.
        if (e.pointerType === 'mouse') WebSound.unlockAudio();
        e.preventDefault();
        if (WebPointer.pointerId !== null) return;  // one touch at a time
        if (e.pointerType === 'mouse' && e.button !== 0) return;
        WebPointer.pointerId = e.pointerId;
        // The touch stays with the canvas until it is released, wherever the finger goes.
        try { canvas.setPointerCapture(e.pointerId); } catch (err) {}
        send(0, e);
      });
      canvas.addEventListener('pointermove', function(e) {
        if (e.pointerId === WebPointer.pointerId) send(1, e);
      });
      var end = function(phase) {
        return function(e) {
          if (phase === 2) WebSound.unlockAudio();
          if (e.pointerId !== WebPointer.pointerId) return;
          WebPointer.pointerId = null;
          send(phase, e);
        };
      };
      canvas.addEventListener('pointerup', end(2));
      canvas.addEventListener('pointercancel', end(3));
      // Capture taken away by the browser without an up or cancel: the touch is lost.
      canvas.addEventListener('lostpointercapture', end(3));
      canvas.addEventListener('contextmenu', function(e) { e.preventDefault(); });
      window.addEventListener('keydown', WebSound.unlockAudio);
    },
  },
});
