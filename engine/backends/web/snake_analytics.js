// The browser's sender to the analytics collector (its REST API v2), the browser half of
// WebCollectorSender. Every event goes into an IndexedDB queue ("snake-analytics") before it is ever
// sent and leaves it only once the collector has taken it, so a closed tab or a crash loses nothing
// and the next visit sends what is left. All of it runs on promises between frames, never in one.
//
// Requests are made as the collector's own SDKs make them: first `init` (is the game enabled, and the
// server's time, by which every event's client_ts is corrected), then batches of events as a JSON
// array, gzip-compressed by CompressionStream and signed (Authorization: base64 of the HMAC-SHA256 of
// the exact bytes sent, keyed with the secret, by crypto.subtle). Answers: 200 taken; 400 names the
// refused events, told once on the console and dropped; 401 (or a disabled game) stops sending for
// this visit and keeps the queue; 413 halves the batch; anything else, a time-out or no network keeps
// the events and tries again after a back-off that doubles up to a cap, with jitter.
mergeInto(LibraryManager.library, {
  $SA: {
    c: null,            // {key, secret, endpoint, device, intervalMs, retryMs, retryMaxMs, timeoutMs, maxQueued}
    db: null,           // the queue's database, a promise
    signer: null,       // the HMAC key, a promise
    phase: 'init',      // 'init', 'sending' or 'stopped'
    offset: 0,          // the server's clock minus this machine's, in seconds
    failures: 0,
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
      if (c) line = line.split(c.key).join('[hidden]').split(c.secret).join('[hidden]');
      console.warn('snake: analytics: ' + line);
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
          var request = indexedDB.open('snake-analytics', 1);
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
        queue.add(event);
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
        tx.objectStore('queue').openCursor().onsuccess = function(e) {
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
        return {status: response.status, body: await response.text()};
      } catch (error) {
        return {status: 0, body: '', error: String(error && error.name || error)};
      } finally {
        clearTimeout(timer);
      }
    },

    describe: function(reply) {
      return reply.status ? 'answer ' + reply.status : 'no answer (' + reply.error + ')';
    },

    failed: function(why) {
      SA.failures++;
      var delay = Math.min(SA.c.retryMaxMs, SA.c.retryMs * Math.pow(2, SA.failures - 1));
      // Half the delay for sure, the other half at random: many players never come back all at once.
      var wait = Math.round(delay / 2 + Math.random() * delay / 2);
      SA.retryAt = Date.now() + wait;
      SA.say(why + '; the events stay queued, next try in ' + wait + ' ms');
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
        if (answer && Number.isInteger(answer.server_ts)) SA.offset = answer.server_ts - Math.floor(Date.now() / 1000);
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

    // One batch of the oldest events: true when the next may follow at once.
    sendBatch: async function(db, rows, leaving) {
      var events = rows.map(function(row) {
        var event = JSON.parse(row.event);
        if (Number.isInteger(event.client_ts)) event.client_ts += SA.offset;
        return event;
      });
      var keys = rows.map(function(row) { return row.key; });
      var reply = await SA.post('events', await SA.gzip(JSON.stringify(events)), true, leaving);
      if (reply.status === 200) {
        SA.failures = 0;
        await SA.forget(db, keys);
        return true;
      }
      if (reply.status === 400) {
        // The collector took the valid events and lists the ones it refused; those are never sent again.
        var refused = [];
        try { refused = JSON.parse(reply.body); } catch (e) { refused = []; }
        if (!Array.isArray(refused)) refused = [];
        var listed = refused.filter(function(entry) { return entry && entry.event; });
        if (listed.length === 0) {
          SA.say('the collector refused a batch of ' + keys.length + ' events as a whole (400); dropped');
        } else {
          var detail = listed.map(function(entry) {
            return (entry.event.category || '?') + ' ' + (entry.event.event_id || '') + ' ' + JSON.stringify(entry.errors || []);
          }).join('; ');
          SA.say('the collector refused ' + listed.length + ' of ' + keys.length + ' events, dropped: ' + detail.slice(0, 300));
        }
        SA.failures = 0;
        await SA.forget(db, keys);
        return true;
      }
      if (reply.status === 401) {
        SA.stop('the collector refused the game key and secret (401)');
        return false;
      }
      if (reply.status === 413) {
        if (keys.length === 1) {
          SA.say('an event is too large for the collector (413); dropped');
          await SA.forget(db, keys);
        } else {
          SA.batch = Math.max(1, Math.floor(keys.length / 2));
        }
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
        for (;;) {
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
  snakeweb_analytics_start: function(key, secret, endpoint, device, intervalMs, retryMs, retryMaxMs, timeoutMs,
                                     maxQueued) {
    if (SA.c) return;
    SA.adding = Promise.resolve();
    SA.c = {
      key: UTF8ToString(key), secret: UTF8ToString(secret), endpoint: UTF8ToString(endpoint).replace(/\/+$/, ''),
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
