// The browser's sender to the analytics collector (its REST API v2), the browser half of
// WebCollectorSender. Every event goes into an IndexedDB queue ("NAME-analytics", the app's name) before it is ever
// sent and leaves it only once the collector has taken it, so a closed tab or a crash loses nothing
// and the next visit sends what is left. All of it runs on promises between frames, never in one.
//
// Requests are made as the collector's own SDKs make them: first `init` (is the game enabled, and the
// server's time, by which the client_ts of this visit's events is corrected, within a day), then batches
// of events, each body within the collector's limit, as a JSON
// array, gzip-compressed by CompressionStream and signed (Authorization: base64 of the HMAC-SHA256 of
// the exact bytes sent, keyed with the secret, by crypto.subtle). Answers: 200 taken; 400 names the
// refused events, told once on the console and dropped; 401 (or a disabled game) stops sending for
// this visit and keeps the queue; 413 halves the batch; anything else, a time-out or no network keeps
// the events and tries again after a back-off that doubles up to a cap, with jitter. A batch the
// collector took is never sent again in the visit: should the queue fail to let go of it, sending
// stops for the visit. A reply is read up to a bound only.
mergeInto(LibraryManager.library, {
  $SA: {
    c: null,            // {name, key, secret, endpoint, device, intervalMs, retryMs, retryMaxMs, timeoutMs, maxQueued}
    db: null,           // the queue's database, a promise
    signer: null,       // the HMAC key, a promise
    phase: 'init',      // 'init', 'sending' or 'stopped'
    offset: 0,          // the server's clock minus this machine's, in seconds
    ownFrom: null,      // the first queue key this visit stored: the events the offset fits
    takenThrough: -1,   // the newest queue key the collector took this visit
    largestBody: 1 << 20,          // bytes as sent: the collector's limit for a request body
    largestOffset: 24 * 60 * 60,   // a server clock further off is not believed
    longestReply: 64 * 1024,       // the collector's answers are a few KiB
    failures: 0,
    lastFailure: '',    // the failure last told
    retryAt: 0,
    nextAt: 0,
    batch: 500,
    trigger: 100,       // this many waiting events go at once
    waiting: 0,         // events stored since the last batch went
    busy: false,
    timer: 0,
    toldDropped: false,
    unusable: false,    // no IndexedDB, CompressionStream or crypto.subtle: nothing is stored or sent
    adding: null,       // the stores, one after another in the order handed over (a promise)

    // A console line that never carries a key (a warning: the page has no error to report).
    say: function(line) {
      var c = SA.c;
      if (!c) return;
      line = line.split(c.key).join('[hidden]').split(c.secret).join('[hidden]');
      console.warn(SA.c.name + ': analytics: ' + line);
    },

    done: function(tx) {
      return new Promise(function(resolve, reject) {
        tx.oncomplete = function() { resolve(); };
        tx.onerror = tx.onabort = function() { reject(tx.error); };
      });
    },

    open: function() {
      if (!SA.db) {
        SA.db = new Promise(function(resolve, reject) {
          var request = indexedDB.open(SA.c.name + '-analytics', 1);
          request.onupgradeneeded = function() { request.result.createObjectStore('queue', {autoIncrement: true}); };
          request.onsuccess = function() { resolve(request.result); };
          request.onerror = function() { reject(request.error); };
        });
      }
      return SA.db;
    },

    // Stores one event and keeps the newest maxQueued.
    store: function(event) {
      SA.adding = SA.adding.then(SA.open).then(function(db) {
        var tx = db.transaction('queue', 'readwrite');
        var queue = tx.objectStore('queue');
        queue.add(event).onsuccess = function(e) {
          if (SA.ownFrom === null) SA.ownFrom = e.target.result;
        };
        var count = queue.count();
        count.onsuccess = function() {
          var extra = count.result - SA.c.maxQueued;
          if (extra <= 0) return;
          if (!SA.toldDropped) {
            SA.toldDropped = true;
            SA.say('the queue holds the newest ' + SA.c.maxQueued + ' events; older ones were dropped');
          }
          queue.openCursor().onsuccess = function(e) {
            var cursor = e.target.result;
            if (cursor && extra-- > 0) {
              cursor.delete();
              cursor.continue();
            }
          };
        };
        return SA.done(tx);
      }).then(function() {
        if (++SA.waiting >= SA.trigger) SA.schedule(0);
      }, function(error) {
        SA.say('cannot store an event (' + error + ')');
      });
    },

    oldest: function(db, count) {
      return new Promise(function(resolve, reject) {
        var rows = [];
        var tx = db.transaction('queue', 'readonly');
        var after = SA.takenThrough >= 0 ? IDBKeyRange.lowerBound(SA.takenThrough, true) : null;
        tx.objectStore('queue').openCursor(after).onsuccess = function(e) {
          var cursor = e.target.result;
          if (!cursor || rows.length >= count) return;
          rows.push({key: cursor.key, event: cursor.value});
          cursor.continue();
        };
        tx.oncomplete = function() { resolve(rows); };
        tx.onerror = tx.onabort = function() { reject(tx.error); };
      });
    },

    forget: function(db, keys) {
      var tx = db.transaction('queue', 'readwrite');
      var queue = tx.objectStore('queue');
      keys.forEach(function(key) { queue.delete(key); });
      return SA.done(tx);
    },

    gzip: async function(text) {
      var stream = new Blob([text]).stream().pipeThrough(new CompressionStream('gzip'));
      return new Uint8Array(await new Response(stream).arrayBuffer());
    },

    sign: async function(bytes) {
      if (!SA.signer) {
        SA.signer = crypto.subtle.importKey('raw', new TextEncoder().encode(SA.c.secret),
                                            {name: 'HMAC', hash: 'SHA-256'}, false, ['sign']);
      }
      var digest = new Uint8Array(await crypto.subtle.sign('HMAC', await SA.signer, bytes));
      var text = '';
      for (var i = 0; i < digest.length; ++i) text += String.fromCharCode(digest[i]);
      return btoa(text);
    },

    // {status, body}; status 0 when no answer came (no network, refused, timed out).
    post: async function(call, bytes, gzipped, leaving) {
      var headers = {'Content-Type': 'application/json', 'Authorization': await SA.sign(bytes)};
      if (gzipped) headers['Content-Encoding'] = 'gzip';
      var abort = new AbortController();
      var timer = setTimeout(function() { abort.abort(); }, SA.c.timeoutMs);
      try {
        var response = await fetch(SA.c.endpoint + '/v2/' + SA.c.key + '/' + call, {
          method: 'POST', headers: headers, body: bytes, signal: abort.signal, credentials: 'omit',
          cache: 'no-store', referrerPolicy: 'no-referrer',
          // A page going away may still finish a small request.
          keepalive: !!leaving && bytes.length < 60000,
        });
        return {status: response.status, body: await SA.readBounded(response)};
      } catch (error) {
        return {status: 0, body: '', error: String(error && error.name || error)};
      } finally {
        clearTimeout(timer);
      }
    },

    // The first longestReply bytes of an answer; the rest is never read.
    readBounded: async function(response) {
      if (!response.body) return '';
      var reader = response.body.getReader();
      var parts = [], size = 0;
      try {
        for (;;) {
          var next = await reader.read();
          if (next.done) break;
          parts.push(next.value);
          size += next.value.length;
          if (size >= SA.longestReply) break;
        }
      } finally {
        reader.cancel().catch(function() {});
      }
      var all = new Uint8Array(Math.min(size, SA.longestReply)), at = 0;
      for (var i = 0; i < parts.length && at < all.length; ++i) {
        var part = parts[i].subarray(0, all.length - at);
        all.set(part, at);
        at += part.length;
      }
      return new TextDecoder().decode(all);
    },

    // A collector's text as the console may show it: printable characters only, not much of it.
    printable: function(text) {
      var out = String(text).replace(/[^\x20-\x7e]/g, '?');
      return out.length > 300 ? out.slice(0, 300) + '...' : out;
    },

    describe: function(reply) {
      return reply.status ? 'answer ' + reply.status : 'no answer (' + reply.error + ')';
    },

    failed: function(why) {
      // Told once per change: the same failure try after try says nothing new (a success in between
      // starts afresh).
      var repeated = SA.failures > 0 && why === SA.lastFailure;
      SA.lastFailure = why;
      SA.failures++;
      var delay = Math.min(SA.c.retryMaxMs, SA.c.retryMs * Math.pow(2, SA.failures - 1));
      // Half the delay for sure, the other half at random: many players never come back all at once.
      var wait = Math.round(delay / 2 + Math.random() * delay / 2);
      SA.retryAt = Date.now() + wait;
      if (!repeated) SA.say(why + '; the events stay queued, next try in ' + wait + ' ms (the same failure again is not told)');
    },

    stop: function(why) {
      SA.phase = 'stopped';
      SA.say(why + '; nothing more is sent this visit, the events stay queued');
    },

    init: async function(leaving) {
      var reply = await SA.post('init', new TextEncoder().encode(JSON.stringify(SA.c.device)), false, leaving);
      if (reply.status === 200) {
        var answer = null;
        try { answer = JSON.parse(reply.body); } catch (e) { answer = null; }
        if (answer && answer.enabled === false) {
          SA.stop('the collector says this game is not enabled');
          return false;
        }
        if (answer && Number.isInteger(answer.server_ts)) {
          var offset = answer.server_ts - Math.floor(Date.now() / 1000);
          if (Math.abs(offset) <= SA.largestOffset) SA.offset = offset;
          else SA.say("the collector's clock is " + offset + " s off this machine's; event times are kept as they are");
        }
        SA.phase = 'sending';
        SA.failures = 0;
        return true;
      }
      if (reply.status === 401 || reply.status === 400) {
        SA.stop('the collector refused the init call (' + SA.describe(reply) + '): check the game key and secret');
        return false;
      }
      SA.failed('init: ' + SA.describe(reply));
      return false;
    },

    // Removes what went; a queue that cannot stops sending for this visit (never a batch twice).
    forgetOrStop: async function(db, keys, taken) {
      if (taken) SA.takenThrough = Math.max(SA.takenThrough, keys[keys.length - 1]);
      try {
        await SA.forget(db, keys);
        return true;
      } catch (error) {
        SA.phase = 'stopped';
        SA.say('cannot remove sent events from the queue (' + error + '); nothing more is sent this visit');
        return false;
      }
    },

    // One batch of the oldest events: true when the next may follow at once.
    sendBatch: async function(db, rows, leaving) {
      var events = [], keys = [], broken = [];
      rows.forEach(function(row) {
        var event = null;
        try { event = JSON.parse(row.event); } catch (e) { event = null; }
        if (!event || typeof event !== 'object' || Array.isArray(event)) return broken.push(row.key);
        // This visit's events in the collector's time; an earlier visit's kept their own visit's clock.
        if (SA.ownFrom !== null && row.key >= SA.ownFrom && Number.isInteger(event.client_ts)) event.client_ts += SA.offset;
        events.push(event);
        keys.push(row.key);
      });
      if (broken.length > 0) {
        SA.say(broken.length + ' queued entries were not events; dropped');
        if (!(await SA.forgetOrStop(db, broken, false))) return false;
      }
      if (events.length === 0) return true;
      var body = await SA.gzip(JSON.stringify(events));
      if (body.length > SA.largestBody) {
        // A body over the limit is refused, one over twice the limit not even answered: halved first.
        if (keys.length > 1) {
          SA.batch = Math.max(1, Math.floor(keys.length / 2));
          return true;
        }
        SA.say('an event is larger than the collector takes; dropped');
        return SA.forgetOrStop(db, keys, false);
      }
      var reply = await SA.post('events', body, true, leaving);
      if (reply.status === 200) {
        SA.failures = 0;
        return SA.forgetOrStop(db, keys, true);
      }
      if (reply.status === 400) {
        // The collector took the valid events and lists the ones it refused; those are never sent again.
        // Counted from our own batch: a listed entry counts only as one of the events we sent.
        var listed = [];
        try { listed = JSON.parse(reply.body); } catch (e) { listed = []; }
        if (!Array.isArray(listed)) listed = [];
        var texts = events.map(function(event) { return JSON.stringify(event); });
        var refused = [];
        listed.forEach(function(entry) {
          if (!entry || typeof entry.event !== 'object') return;
          var i = texts.indexOf(JSON.stringify(entry.event));
          if (i < 0 || refused.indexOf(i) >= 0) return;
          refused.push(i);
        });
        if (refused.length === 0) {
          SA.say('the collector refused a batch of ' + keys.length + ' events as a whole (400' +
                 (reply.body ? ': ' + SA.printable(reply.body) : '') + '); dropped');
        } else {
          var detail = refused.map(function(i) {
            return (events[i].category || '?') + ' ' + (events[i].event_id || '');
          }).join('; ');
          SA.say('the collector refused ' + refused.length + ' of ' + keys.length + ' events, dropped: ' + SA.printable(detail));
        }
        SA.failures = 0;
        return SA.forgetOrStop(db, keys, true);
      }
      if (reply.status === 401) {
        SA.stop('the collector refused the game key and secret (401)');
        return false;
      }
      if (reply.status === 413) {
        if (keys.length === 1) {
          SA.say('an event is too large for the collector (413); dropped');
          return SA.forgetOrStop(db, keys, false);
        }
        SA.batch = Math.max(1, Math.floor(keys.length / 2));
        return true;
      }
      SA.failed('events: ' + SA.describe(reply));
      return false;
    },

    // Sends what is queued, batch after batch, unless a back-off is still running (a flush goes anyway).
    tick: async function(leaving) {
      if (SA.busy || SA.phase === 'stopped') return;
      if (!leaving && SA.failures > 0 && Date.now() < SA.retryAt) return SA.schedule();
      SA.busy = true;
      SA.nextAt = Date.now() + SA.c.intervalMs;
      try {
        await SA.adding;
        var db = await SA.open();
        SA.waiting = 0;
        if (SA.phase === 'init' && !(await SA.init(leaving))) return;
        while (SA.phase === 'sending') {
          var rows = await SA.oldest(db, SA.batch);
          if (rows.length === 0 || !(await SA.sendBatch(db, rows, leaving))) break;
        }
      } catch (error) {
        SA.failed('cannot send (' + error + ')');
      } finally {
        SA.busy = false;
        SA.schedule();
      }
    },

    schedule: function(delay) {
      if (SA.phase === 'stopped') return;
      if (delay === undefined) delay = Math.max(0, (SA.failures > 0 ? SA.retryAt : SA.nextAt) - Date.now());
      clearTimeout(SA.timer);
      SA.timer = setTimeout(function() { SA.tick(false); }, delay);
    },
  },

  // Keys, endpoint and device (the init call's fields) as text; times in milliseconds.
  snakeweb_analytics_start__deps: ['$SA'],
  snakeweb_analytics_start: function(name, key, secret, endpoint, device, intervalMs, retryMs, retryMaxMs, timeoutMs,
                                     maxQueued) {
    if (SA.c) return;
    SA.adding = Promise.resolve();
    SA.c = {
      name: UTF8ToString(name), key: UTF8ToString(key), secret: UTF8ToString(secret), endpoint: UTF8ToString(endpoint).replace(/\/+$/, ''),
      device: JSON.parse(UTF8ToString(device)), intervalMs: intervalMs, retryMs: Math.max(1, retryMs),
      retryMaxMs: retryMaxMs, timeoutMs: timeoutMs, maxQueued: maxQueued,
    };
    if (typeof indexedDB === 'undefined' || typeof CompressionStream === 'undefined' || !window.crypto || !crypto.subtle) {
      SA.unusable = true;
      SA.stop('this browser lacks IndexedDB, CompressionStream or crypto.subtle');
      return;
    }
    // A page going away sends what it can; the rest waits in the queue for the next visit.
    window.addEventListener('pagehide', function() { SA.tick(true); });
    SA.schedule(0);  // what an earlier visit left goes at once
  },

  // The browser's user agent, which says the system it runs on (the events' platform, os_version, ...).
  snakeweb_user_agent: function(buffer, size) {
    stringToUTF8((typeof navigator !== 'undefined' && navigator.userAgent) || '', buffer, size);
  },

  snakeweb_analytics_enqueue__deps: ['$SA'],
  snakeweb_analytics_enqueue: function(event) {
    // Stored even once sending stopped for this visit: the next one sends it.
    if (SA.c && !SA.unusable) SA.store(UTF8ToString(event));
  },

  snakeweb_analytics_flush__deps: ['$SA'],
  snakeweb_analytics_flush: function() {
    if (SA.c) SA.adding.then(function() { SA.tick(true); });
  },
});
