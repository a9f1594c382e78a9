// The game's pictures in the page: read from the bundle (or fetched, a dense variant), decoded in the
// background and let go when the game lets them go, with the tinted and brightened copies made of them.
mergeInto(LibraryManager.library, {
  $WebPictures__deps: ['$FS', '$GroundLayer'],
  $WebPictures: {
    images: [null],                 // texture id n is images[n]: {image, width, height, path}; null once let go
    silhouettes: [],                // white copies for the brightness pass, made on first use
    undecodedDraws: 0,              // draws of a picture whose pixels were not decoded yet
    tinted: null,                   // "id:r,g,b" -> multiplied copy, only for tinted draws (a Map)
    placeholder: null,
    shrinking: null,                // the last shrinking decode asked for (a promise), while one runs

    // At start: the picture drawn for a texture the game has not loaded (a checkerboard), the tint copies.
    start: function() {
      var checker = document.createElement('canvas');
      checker.width = checker.height = 8;
      var g = checker.getContext('2d');
      for (var y = 0; y < 8; ++y) {
        for (var x = 0; x < 8; ++x) {
          g.fillStyle = ((x >> 1) + (y >> 1)) % 2 ? '#000' : '#f0f';
          g.fillRect(x, y, 1, 1);
        }
      }
      WebPictures.placeholder = checker;
      WebPictures.tinted = new Map();
    },

    // Bytes of decoded pixels the page holds for the game: its pictures and their tinted and
    // brightened copies (4 bytes a pixel), for the benchmarks.
    imageBytes: function() {
      var bytes = 0;
      var add = function(image) { if (image) bytes += image.width * image.height * 4; };
      WebPictures.images.forEach(function(entry) { if (entry) add(entry.image); });
      WebPictures.silhouettes.forEach(add);
      WebPictures.tinted.forEach(add);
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
        (shrink ? WebPictures.decodeShrunk(blob, size) : createImageBitmap(blob)).then(decoded, failed);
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

    // A picture shrunk as it is decoded is decoded whole first, so until it is shrunk it holds its full
    // size as well. A screen change on a tablet asks for a dozen of them at once: they take turns, one
    // full-size copy at a time, so those copies never pile up on top of the screen's pictures.
    decodeShrunk: function(blob, size) {
      var turn = (WebPictures.shrinking || Promise.resolve()).then(function() {
        return createImageBitmap(blob, size);
      });
      var settled = turn.then(function() {}, function() {});
      WebPictures.shrinking = settled;
      settled.then(function() { if (WebPictures.shrinking === settled) WebPictures.shrinking = null; });
      return turn;
    },

    // Lets a picture go: its decoded pixels at once (an ImageBitmap is closed, a canvas emptied), and the
    // copies made from it.
    releaseImage: function(id) {
      var entry = WebPictures.images[id];
      if (!entry) return;
      entry.released = true;
      if (entry.image) WebPictures.freePixels(entry.image);
      entry.image = null;
      WebPictures.images[id] = null;
      WebPictures.dropCopies(id);
    },

    // The white and tinted copies of a picture, made again from its pixels when next needed.
    dropCopies: function(id) {
      if (WebPictures.silhouettes[id]) WebPictures.freePixels(WebPictures.silhouettes[id]);
      WebPictures.silhouettes[id] = null;
      var prefix = id + ':';
      WebPictures.tinted.forEach(function(copy, key) {
        if (key.indexOf(prefix) !== 0) return;
        WebPictures.freePixels(copy);
        WebPictures.tinted.delete(key);
      });
    },

    freePixels: function(image) {
      if (image.close) image.close();
      else if ('width' in image) { image.width = 0; image.height = 0; }
    },

    // For the tests: the bundle files of the pictures held now (sorted), how many of them are still
    // being decoded, and how often a draw found a picture not decoded yet.
    pictures: function() {
      var held = WebPictures.images.filter(function(entry) { return entry; });
      return {held: held.map(function(entry) { return entry.path; }).sort(), decoding: WebPictures.decoding(),
              undecodedDraws: WebPictures.undecodedDraws};
    },

    decoding: function() {
      return WebPictures.images.filter(function(entry) { return entry && !entry.image; }).length;
    },

    silhouette: function(id) {
      if (!WebPictures.silhouettes[id]) {
        var image = WebPictures.images[id].image;
        var c = document.createElement('canvas');
        c.width = image.width;
        c.height = image.height;
        var g = c.getContext('2d');
        g.drawImage(image, 0, 0);
        g.globalCompositeOperation = 'source-in';
        g.fillStyle = '#fff';
        g.fillRect(0, 0, c.width, c.height);
        WebPictures.silhouettes[id] = c;
      }
      return WebPictures.silhouettes[id];
    },

    // Canvas 2D cannot multiply a picture by a colour while drawing, so a tinted picture is drawn once
    // into a copy of its own.
    tint: function(id, r, g, b) {
      var key = id + ':' + r + ',' + g + ',' + b;
      var copy = WebPictures.tinted.get(key);
      if (!copy) {
        var image = WebPictures.images[id].image;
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
        WebPictures.tinted.set(key, copy);
      }
      return copy;
    },
  },

  // The size comes from the PNG header at once; the picture itself is decoded in the background
  // (only the pictures the game asks for, so a dense variant costs memory only where it is used) and
  // draws from the frame its pixels are ready. A dense variant not fetched yet takes its size from the
  // site's index and draws as its base picture, magnified, until it has arrived.
  snakeweb_load_image__deps: ['$WebPictures', '$PATH_FS', '$SnakeBundle'],
  snakeweb_load_image: function(pathPtr, out, decodeScale) {
    var path = PATH_FS.resolve(UTF8ToString(pathPtr));
    var pending = SnakeBundle.pendingVariant(path);
    var entry;
    if (pending) {
      entry = {image: null, scale: 1, width: pending['size'][0], height: pending['size'][1], path: path};
      var base = WebPictures.readPicture(pending['base']);
      if (base) {
        WebPictures.decodeInto(entry, base.bytes, pending['base'], base.width / entry.width, null, true);
      }
      var id = WebPictures.images.length;
      SnakeBundle.fetchVariant(path).then(function(bytes) {
        // Copies made from the stand-in are made again from the variant.
        WebPictures.decodeInto(entry, bytes, path, decodeScale, function() { WebPictures.dropCopies(id); });
      }, function(err) { console.warn('dense picture ' + path + ' cannot be fetched: ' + err.message); });
    } else {
      var picture = WebPictures.readPicture(path);
      if (!picture) return 0;
      entry = {image: null, scale: 1, width: picture.width, height: picture.height, path: path};
      WebPictures.decodeInto(entry, picture.bytes, path, decodeScale);
    }
    WebPictures.images.push(entry);
    HEAP32[(out >> 2) + 0] = entry.width;
    HEAP32[(out >> 2) + 1] = entry.height;
    return WebPictures.images.length - 1;
  },

  snakeweb_images_decoding__deps: ['$WebPictures'],
  snakeweb_images_decoding: function() { return WebPictures.decoding(); },

  snakeweb_release_image__deps: ['$WebPictures'],
  snakeweb_release_image: function(id) { WebPictures.releaseImage(id); },
});
