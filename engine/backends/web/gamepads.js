// Game controllers for the web backend, through the Gamepad API: the C++ side asks once a frame for
// every controller's buttons and left stick (navigator.getGamepads() gives a fresh snapshot only when
// asked). The layout read is the API's "standard" one: buttons 0 (the bottom face button), 1 (the right
// one), 9 (Start), 12 to 15 (the d-pad) and axes 0 and 1 (the left stick). A controller unplugged drops
// out at once, even while a browser still lists its last snapshot.
mergeInto(LibraryManager.library, {
  $Gamepads: {
    listening: false,
    gone: {},  // index -> true, from its disconnection until a controller connects there again

    listen: function() {
      if (Gamepads.listening) return;
      Gamepads.listening = true;
      window.addEventListener('gamepadconnected', function(e) {
        if (!e.gamepad) return;
        delete Gamepads.gone[e.gamepad.index];
        console.info('game controller connected: ' + e.gamepad.id);
      });
      window.addEventListener('gamepaddisconnected', function(e) {
        if (e.gamepad) Gamepads.gone[e.gamepad.index] = true;
      });
    },

    held: function(buttons, i) {
      var b = buttons[i];
      if (b === undefined || b === null) return false;
      return typeof b === 'object' ? !!b.pressed || b.value > 0.5 : b > 0.5;
    },
  },

  // out: `max` blocks of 4 doubles: the controller's index, its held buttons (bits: 1 A, 2 B, 4 Start,
  // 8 up, 16 down, 32 left, 64 right), stick x and y (-1..1, down positive). Returns the blocks filled.
  snakeweb_read_gamepads__deps: ['$Gamepads', '$WebSound'],
  snakeweb_read_gamepads: function(out, max) {
    Gamepads.listen();
    if (!navigator.getGamepads) return 0;
    var pads;
    try {
      pads = navigator.getGamepads() || [];
    } catch (err) {
      return 0;  // a frame the site's permissions policy keeps from the controllers
    }
    var n = 0;
    for (var i = 0; i < pads.length && n < max; ++i) {
      var pad = pads[i];
      if (!pad || pad.connected === false || Gamepads.gone[pad.index]) continue;
      var b = pad.buttons || [], a = pad.axes || [];
      var bits = 0;
      var layout = [0, 1, 9, 12, 13, 14, 15];
      for (var k = 0; k < layout.length; ++k) if (Gamepads.held(b, layout[k])) bits |= 1 << k;
      if (bits || Math.abs(Number(a[0]) || 0) > 0.5 || Math.abs(Number(a[1]) || 0) > 0.5) WebSound.controllerPlayed();
      var at = (out >> 3) + 4 * n;
      HEAPF64[at] = pad.index;
      HEAPF64[at + 1] = bits;
      HEAPF64[at + 2] = Number(a[0]) || 0;
      HEAPF64[at + 3] = Number(a[1]) || 0;
      ++n;
    }
    return n;
  },
});
