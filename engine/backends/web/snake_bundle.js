// The app bundle over the network. The site's index (window.snakeSite, written into index.html when
// the site is laid out) gives every bundle file its versioned URL. Only the files marked "boot" (the
// logo) are fetched before the program starts; the rest streams in behind it while the first scene
// runs, and SnakeBundle.arrived() says when all is there. Dense variants ("@2x", "@4x" pictures) are
// fetched only when a screen asks for one: they stand in the file system as empty files, so the engine
// finds them, and are filled when they arrive. (The program's own files are found through the same
// index by program_files.js, which must run before the runtime.)
mergeInto(LibraryManager.library, {
  $SnakeBundle__deps: ['$FS'],
  // Set up as the script loads, after the page scripts run before the runtime: the boot files hold
  // the program's start (a step before it runs), the rest follows once it runs.
  $SnakeBundle__postset: 'SnakeBundle.start();',
  $SnakeBundle: {
    // The site's index and its bundle files (read when asked: the page's scripts that use the bundle
    // may be set up before this one).
    site: function() { return (typeof window === 'object' && window['snakeSite']) || null; },
    entries: function() { var site = SnakeBundle.site(); return (site && site['bundle']) || {}; },
    state: {arrived: false, listeners: [], variantWaiters: {}, fetchedUrls: [],
            variantListeners: []},
    // A request that brings nothing for this long (no answer, or a body that stops coming) is given
    // up and made again: on a link that holds a request open, the next try may pass.
    STALL_MS: 10000,
    // A boot picture that has not loaded within this long no longer holds the game back (fetchBoot).
    PICTURE_WAIT_MS: 5000,

    directoryOf: function(path) { return path.slice(0, path.lastIndexOf('/')) || '/'; },

    makeDirectories: function(path) {
      var parts = SnakeBundle.directoryOf(path).split('/').filter(Boolean), at = '';
      parts.forEach(function(part) {
        at += '/' + part;
        try { FS.mkdir(at); } catch (err) {}  // already there
      });
    },

    // The body of one request, or a failure once nothing has come for STALL_MS.
    fetchOnce: function(url, cacheMode) {
      var abort = typeof AbortController === 'function' ? new AbortController() : null;
      var timer = null;
      var stalled = false;
      var wait = function() {
        clearTimeout(timer);
        timer = setTimeout(function() {
          stalled = true;
          if (abort) abort.abort();
        }, SnakeBundle.STALL_MS);
      };
      wait();
      var options = {credentials: 'same-origin', cache: cacheMode || 'default'};
      if (abort) options.signal = abort.signal;
      return fetch(url, options).then(function(response) {
        if (!response.ok) throw {status: response.status};
        if (!response.body || !response.body.getReader) {
          return response.arrayBuffer().then(function(buffer) { return new Uint8Array(buffer); });
        }
        var reader = response.body.getReader(), parts = [], size = 0;
        var next = function() {
          wait();
          return reader.read().then(function(part) {
            if (part.done) return;
            parts.push(part.value);
            size += part.value.length;
            return next();
          });
        };
        return next().then(function() {
          var bytes = new Uint8Array(size), at = 0;
          parts.forEach(function(part) { bytes.set(part, at); at += part.length; });
          return bytes;
        });
      }).then(function(bytes) {
        clearTimeout(timer);
        return bytes;
      }, function(err) {
        clearTimeout(timer);
        throw stalled ? {stalled: true} : err;
      });
    },

    // Fetches a URL of the site, trying again with growing pauses while the network fails or holds the
    // request (a phone that loses its signal for a moment still gets the whole bundle).
    fetchBytes: function(url, cacheMode) {
      var attempt = 0;
      return new Promise(function(resolve, reject) {
        var tryOnce = function() {
          SnakeBundle.fetchOnce(url, cacheMode).then(resolve, function(err) {
            if (err && err.status) { reject(new Error('HTTP ' + err.status + ' for ' + url)); return; }
            setTimeout(tryOnce, Math.min(4000, 250 * Math.pow(2, attempt++)));
          });
        };
        tryOnce();
      });
    },

    store: function(path, bytes) {
      SnakeBundle.makeDirectories(path);
      try { FS.unlink(path); } catch (err) {}
      FS.writeFile(path, bytes);
    },

    fetchInto: function(path, cacheMode) {
      return SnakeBundle.fetchBytes(SnakeBundle.entries()[path]['url'], cacheMode).then(function(bytes) { SnakeBundle.store(path, bytes); }, function(err) {
        console.warn('bundle file ' + path + ' is missing from the site: ' + err.message);
      });
    },

    // A boot file the page shows as a picture (the logo) is the page's request: its bytes are taken
    // once the picture has them, from the browser's cache, so the host sends the file once (two requests
    // of different kinds for one file went to the host twice in WebKit). A picture that has not loaded
    // within PICTURE_WAIT_MS no longer holds the game back.
    fetchBoot: function(path) {
      var url = SnakeBundle.entries()[path]['url'];
      var picture = Array.prototype.find.call(document.images || [], function(image) {
        return image.getAttribute('src') === url;
      });
      if (!picture) return SnakeBundle.fetchInto(path);
      return new Promise(function(resolve) {
        if (picture.complete) return resolve();
        picture.addEventListener('load', resolve);
        picture.addEventListener('error', resolve);
        setTimeout(resolve, SnakeBundle.PICTURE_WAIT_MS);
      }).then(function() { return SnakeBundle.fetchInto(path, 'force-cache'); });
    },

    each: function(test) {
      return Object.keys(SnakeBundle.entries()).filter(function(path) { return test(SnakeBundle.entries()[path]); });
    },

    // Everything that is neither boot nor a dense variant, then the ready signal.
    streamRest: function() {
      var rest = SnakeBundle.each(function(e) { return !e['boot'] && !e['lazy']; });
      Promise.all(rest.map(function(path) { return SnakeBundle.fetchInto(path); })).then(function() {
        SnakeBundle.state.arrived = true;
        var listeners = SnakeBundle.state.listeners;
        SnakeBundle.state.listeners = [];
        listeners.forEach(function(listener) { listener(); });
      });
    },

    start: function() {
      if (!SnakeBundle.site()) {
        console.error('this page has no site index: open the published site (build-web/site/), not the build folder');
      } else {
        Module['preRun'] = [].concat(Module['preRun'] || [], [function() {
          // Dense variants stand in as empty files until a screen fetches them.
          SnakeBundle.each(function(e) { return e['lazy']; }).forEach(function(path) { SnakeBundle.store(path, new Uint8Array(0)); });
          addRunDependency('bundle-boot');
          Promise.all(SnakeBundle.each(function(e) { return e['boot']; }).map(SnakeBundle.fetchBoot)).then(function() {
            removeRunDependency('bundle-boot');
          });
        }]);
        // The program and the logo have come first; the rest of the bundle follows once the program runs.
        Module['postRun'] = [].concat(Module['postRun'] || [], [SnakeBundle.streamRest]);
      }
    },

    // True once every file but the dense variants is in the file system.
    arrived: function() { return SnakeBundle.state.arrived || !SnakeBundle.site(); },
    whenArrived: function(listener) {
      if (SnakeBundle.state.arrived || !SnakeBundle.site()) listener(); else SnakeBundle.state.listeners.push(listener);
    },
    // The URLs of the dense variants fetched so far.
    fetchedVariants: function() { return SnakeBundle.state.fetchedUrls.slice(); },
    // Calls `listener(url)` for every dense variant that arrives from now on.
    onVariantFetched: function(listener) { SnakeBundle.state.variantListeners.push(listener); },
    // What the site says about a dense variant still to be fetched: {url, size [w, h], base, density};
    // null for every other file.
    pendingVariant: function(path) {
      var e = SnakeBundle.entries()[path];
      return e && e['lazy'] && !e.fetched ? e : null;
    },
    // Fetches a dense variant into the file system and resolves with its bytes. Only the variants the
    // screens ask for come: each picture's density follows the size it is drawn at, so a screen draws
    // a few of each density, and the rest of that density is never needed there.
    fetchVariant: function(path) {
      var e = SnakeBundle.entries()[path];
      if (!SnakeBundle.state.variantWaiters[path]) {
        SnakeBundle.state.variantWaiters[path] = SnakeBundle.fetchBytes(e['url']).then(function(bytes) {
          SnakeBundle.store(path, bytes);
          e.fetched = true;
          SnakeBundle.state.fetchedUrls.push(e['url']);
          SnakeBundle.state.variantListeners.forEach(function(listener) { listener(e['url']); });
          return bytes;
        });
      }
      return SnakeBundle.state.variantWaiters[path];
    },
  },
});
