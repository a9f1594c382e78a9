// The browser's master bus, the counterpart of the desktop's Mixer: every sound goes through it, so
// the sum of effects heaped on one another never clips. A compressor set as a limiter (the desktop
// limiter's ceiling and release, as hard a knee and ratio as the node has) rides the gain down over
// loud moments; the node's automatic make-up gain is taken back out, so an effect heard alone plays
// at its own level; a wave shaper after it holds the last few samples a compressor lets past under
// the ceiling.
mergeInto(LibraryManager.library, {
  $MasterBus: {
    ceilingDb: -1.2,         // the desktop PeakLimiter's kCeiling, 0.87 of full scale
    releaseSeconds: 0.06,
    attackSeconds: 0.002,
    knee: 0.8,               // the shaper is straight up to here, then bends towards the ceiling
    context: null,
    input: null,

    // The node sounds of `context` connect to, made on first use.
    inputOf: function(context) {
      if (MasterBus.context !== context) {
        MasterBus.context = context;
        MasterBus.input = MasterBus.connect(context, context.destination);
      }
      return MasterBus.input;
    },

    // Builds the bus into `destination` and returns its input; also for an OfflineAudioContext.
    connect: function(context, destination) {
      var input = context.createGain();
      var limiter = context.createDynamicsCompressor();
      limiter.threshold.value = MasterBus.ceilingDb;
      limiter.knee.value = 0;
      limiter.ratio.value = 20;
      limiter.attack.value = MasterBus.attackSeconds;
      limiter.release.value = MasterBus.releaseSeconds;
      // The node lifts everything by (1 / its gain at full scale) ^ 0.6; this gain undoes that.
      var fullScaleDb = MasterBus.ceilingDb - MasterBus.ceilingDb / 20;
      var unmake = context.createGain();
      unmake.gain.value = Math.pow(10, 0.6 * fullScaleDb / 20);
      // The shaper reads its input in [-1, 1]: half the level in, its curve doubles it back.
      var half = context.createGain();
      half.gain.value = 0.5;
      var shaper = context.createWaveShaper();
      var points = 4097, curve = new Float32Array(points);
      var ceiling = Math.pow(10, MasterBus.ceilingDb / 20), knee = MasterBus.knee, room = ceiling - knee;
      for (var i = 0; i < points; ++i) {
        var x = 2 * (2 * i / (points - 1) - 1), m = Math.abs(x);
        var y = m <= knee ? m : knee + room * Math.tanh((m - knee) / room);
        curve[i] = x < 0 ? -y : y;
      }
      shaper.curve = curve;
      shaper.oversample = 'none';
      input.connect(limiter);
      limiter.connect(unmake);
      unmake.connect(half);
      half.connect(shaper);
      shaper.connect(destination);
      return input;
    },
  },
  $MasterBus__postset: "Module['masterBus'] = function(context, destination) { return MasterBus.connect(context, destination); };",
});
