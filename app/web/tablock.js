// One tab of the game owns the saves of the site: two tabs writing the same files would each overwrite
// the other's coins and best score. The first tab takes a lock (the Web Locks API, held for the life of
// the page); a tab that finds it taken does not start the game, so it writes nothing, and says on its
// canvas that the game is open in another tab. It waits for the lock meanwhile, and starts the game
// once the other tab has gone (closed, or reloaded a moment before). Where the Web Locks API is
// missing, a tab marks itself in localStorage every second instead, and another tab's mark dated
// within a few seconds of now counts as the lock.
//
// Module.tabLock is 'waiting', 'owner' or 'other' (for tests and automation). A JS library, set up as the
// script loads (its postset).
mergeInto(LibraryManager.library, {
  $PageTabLock__deps: ['$SaveStore'],
  $PageTabLock__postset: 'PageTabLock.start();',
  $PageTabLock: {
    start: function() {
      var NAME = 'snake-snacks-saves';
      var MARK = 'snake-snacks-tab';
      var BEAT_MS = 1000;
      var FRESH_MS = 3500;
      var GRACE_MS = 1000;

      var started = false;  // the preRun step has run: the game waits on the lock from then on
      Module['tabLock'] = 'waiting';
      // The saves are read only once this tab owns them: a tab that waited reads what the other tab left.
      var owned = null;
      var owning = new Promise(function(resolve) { owned = resolve; });
      SaveStore.holdReadUntil(owning);

      function becomeOwner() {
        if (Module['tabLock'] === 'owner') return;
        var wasOther = Module['tabLock'] === 'other';
        Module['tabLock'] = 'owner';
        if (wasOther) {
          window.removeEventListener('resize', tellOnCanvas);
          console.log('Snake Snacks: the other tab has gone; the game starts here');
        }
        owned();
        if (started) removeRunDependency('tab lock');
      }

      function becomeOther() {
        if (Module['tabLock'] !== 'waiting') return;
        Module['tabLock'] = 'other';
        console.warn('Snake Snacks is open in another tab: this tab does not start the game');
        tellOnCanvas();
        window.addEventListener('resize', tellOnCanvas);
      }

      function tellOnCanvas() {
        var canvas = document.getElementById('screen');
        if (!canvas) return;
        var ratio = window.devicePixelRatio || 1;
        var w = window.innerWidth, h = window.innerHeight;
        canvas.style.left = '0px';
        canvas.style.top = '0px';
        canvas.style.width = w + 'px';
        canvas.style.height = h + 'px';
        canvas.width = Math.round(w * ratio);
        canvas.height = Math.round(h * ratio);
        var ctx = canvas.getContext('2d');
        ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
        ctx.fillStyle = '#000';
        ctx.fillRect(0, 0, w, h);
        ctx.fillStyle = '#fff';
        ctx.textAlign = 'center';
        ctx.textBaseline = 'middle';
        var size = Math.max(14, Math.min(28, w / 18));
        ctx.font = 'bold ' + size + 'px sans-serif';
        ctx.fillText('Snake Snacks is open in another tab.', w / 2, h / 2 - size);
        ctx.font = Math.round(size * 0.7) + 'px sans-serif';
        ctx.fillText('Play there, or close it: the game then starts here.', w / 2, h / 2 + size * 0.5);
      }

      var forever = function() { return new Promise(function() {}); };  // held until the page goes

      function withWebLocks() {
        var failed = function(err) {
          console.warn('tab lock: ' + err + '; this tab plays without it');
          becomeOwner();
        };
        navigator.locks.request(NAME, {ifAvailable: true}, function(lock) {
          if (lock) {
            becomeOwner();
            return forever();
          }
          // A reload of this very tab finds its old page's lock not let go yet: only a lock still held a
          // moment later is another tab's.
          var told = setTimeout(becomeOther, GRACE_MS);
          navigator.locks.request(NAME, function() {
            clearTimeout(told);
            becomeOwner();
            return forever();
          }).catch(failed);
          return undefined;
        }).catch(failed);
      }

      function withMarks() {
        var id = Math.random().toString(36).slice(2) + Date.now().toString(36);
        var read = function() {
          try { return JSON.parse(localStorage.getItem(MARK) || 'null'); } catch (err) { return null; }
        };
        var write = function() { localStorage.setItem(MARK, JSON.stringify({id: id, at: Date.now()})); };
        // Another tab's mark counts only within FRESH_MS of now, either way: a mark dated ahead (a clock
        // set back since, or a value no tab wrote) is as stale as an old one, or it would lock every tab
        // out for good.
        var taken = function() {
          var mark = read();
          return !!mark && mark.id !== id && typeof mark.at === 'number' && Math.abs(Date.now() - mark.at) < FRESH_MS;
        };
        var attempt = function() {
          if (taken()) {
            becomeOther();
            setTimeout(attempt, BEAT_MS);
            return;
          }
          try { write(); } catch (err) {
            becomeOwner();  // no storage to tell by: nothing to share the saves through either
            return;
          }
          // Two tabs that wrote at the same moment: the one whose mark stayed owns the saves.
          setTimeout(function() {
            if (taken()) {
              becomeOther();
              setTimeout(attempt, BEAT_MS);
              return;
            }
            becomeOwner();
            setInterval(write, BEAT_MS);
            window.addEventListener('pagehide', function() {
              var mark = read();
              if (mark && mark.id === id) localStorage.removeItem(MARK);
            });
          }, 150);
        };
        attempt();
      }

      if (typeof navigator !== 'undefined' && navigator.locks && typeof navigator.locks.request === 'function') {
        withWebLocks();
      } else {
        withMarks();
      }

      Module['preRun'] = [].concat(Module['preRun'] || [], [function() {
        started = true;
        if (Module['tabLock'] !== 'owner') addRunDependency('tab lock');
      }]);
    },
  },
});
