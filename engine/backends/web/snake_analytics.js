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

    parseJson: function(text) {
      try { return JSON.parse(text); } catch (e) { return null; }
    },

    // JSON text with every object's fields in order of name: an event is the same whatever order the
    // collector lists its fields in.
    canonical: function(value) {
      return JSON.stringify(value, function(key, v) {
        if (!v || typeof v !== 'object' || Array.isArray(v)) return v;
        var sorted = {};
        Object.keys(v).sort().forEach(function(name) { sorted[name] = v[name]; });
        return sorted;
      });
    },

    // What to do with the collector's answer ({call: 'init' or 'events', status (0: none came), body,
    // overLimit: the batch's body was over the limit and never posted}) to the events `sent`: the same
    // rules as the desktop's sender, and one table of cases holds both to them. Gives the rule that
    // applied (what), a fate for each event sent ('kept', 'taken', 'refused', 'dropped'), whether the
    // batch is halved, when to go on (wait: 'none' at once, any back-off over; 'unchanged' at once;
    // 'longer' after a longer back-off; 'stopped' not again this visit), the refused events by place
    // in the batch, as listed, and the collector's clock (serverTs) from init.
    decide: function(answer, sent) {
      function decision(what, fate, wait, halve) {
        return {what: what, events: sent.map(function() { return fate; }), halveBatch: !!halve, wait: wait,
                refused: [], serverTs: null};
      }
      // Too large for the collector: a batch is halved, a single event dropped.
      function tooLarge(single) {
        if (sent.length === 1) return decision(single, 'dropped', 'unchanged');
        return decision('batchHalved', 'kept', 'unchanged', true);
      }
      var status = answer.status;
      if (answer.call === 'init') {
        if (status === 401 || status === 400) return decision('keysRefused', 'kept', 'stopped');
        if (status !== 200) return decision('noAnswer', 'kept', 'longer');
        var reply = SA.parseJson(answer.body);
        var isObject = !!reply && typeof reply === 'object' && !Array.isArray(reply);
        if (isObject && reply.enabled === false) return decision('disabled', 'kept', 'stopped');
        var taken = decision('taken', 'kept', 'none');
        if (isObject && Number.isInteger(reply.server_ts)) taken.serverTs = reply.server_ts;
        return taken;
      }
      // A body over the limit is refused, one over twice the limit not even answered: halved first.
      if (answer.overLimit) return tooLarge('eventOverLimit');
      if (status === 200) return decision('taken', 'taken', 'none');
      if (status === 400) return SA.refusals(answer.body, sent, decision('batchRefused', 'taken', 'none'));
      if (status === 401) return decision('keysRefused', 'kept', 'stopped');
      if (status === 413) return tooLarge('eventTooLarge');
      return decision('noAnswer', 'kept', 'longer');
    },

    // 400: the collector took the valid events and lists the ones it refused; those are never sent again.
    // Counted from our own batch: a listed entry counts only as one of the events we sent.
    refusals: function(body, sent, d) {
      var listed = SA.parseJson(body);
      var texts = sent.map(SA.canonical);
      (Array.isArray(listed) ? listed : []).forEach(function(entry) {
        if (!entry || typeof entry !== 'object' || Array.isArray(entry) || !('event' in entry)) return;
        var text = SA.canonical(entry.event);
        for (var i = 0; i < sent.length; ++i) {
          if (d.events[i] === 'refused' || texts[i] !== text) continue;
          d.events[i] = 'refused';
          d.refused.push(i);
          break;
        }
      });
      if (d.refused.length > 0) d.what = 'someRefused';
      else d.events = sent.map(function() { return 'refused'; });
      return d;
    },

    init: async function(leaving) {
      var reply = await SA.post('init', new TextEncoder().encode(JSON.stringify(SA.c.device)), false, leaving);
      var d = SA.decide({call: 'init', status: reply.status, body: reply.body}, []);
      if (d.what === 'disabled') {
        SA.stop('the collector says this game is not enabled');
        return false;
      }
      if (d.what === 'keysRefused') {
        SA.stop('the collector refused the init call (' + SA.describe(reply) + '): check the game key and secret');
        return false;
      }
      if (d.what !== 'taken') {
        SA.failed('init: ' + SA.describe(reply));
        return false;
      }
      if (d.serverTs !== null) {
        var offset = d.serverTs - Math.floor(Date.now() / 1000);
        if (Math.abs(offset) <= SA.largestOffset) SA.offset = offset;
        else SA.say("the collector's clock is " + offset + " s off this machine's; event times are kept as they are");
      }
      SA.phase = 'sending';
      SA.failures = 0;
      return true;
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

    // The rows read as the events to send: {events, keys (their queue keys), broken (keys of rows that held none)}.
    encode: function(rows) {
      var batch = {events: [], keys: [], broken: []};
      rows.forEach(function(row) {
        var event = SA.parseJson(row.event);
        if (!event || typeof event !== 'object' || Array.isArray(event)) return batch.broken.push(row.key);
        // This visit's events in the collector's time; an earlier visit's kept their own visit's clock.
        if (SA.ownFrom !== null && row.key >= SA.ownFrom && Number.isInteger(event.client_ts)) event.client_ts += SA.offset;
        batch.events.push(event);
        batch.keys.push(row.key);
      });
      return batch;
    },

    // One batch of the oldest events: true when the next may follow at once.
    sendBatch: async function(db, rows, leaving) {
      var batch = SA.encode(rows);
      if (batch.broken.length > 0) {
        SA.say(batch.broken.length + ' queued entries were not events; dropped');
        if (!(await SA.forgetOrStop(db, batch.broken, false))) return false;
      }
      if (batch.events.length === 0) return true;
      var body = await SA.gzip(JSON.stringify(batch.events));
      var answer = {call: 'events', status: 0, body: '', overLimit: body.length > SA.largestBody};
      var reply = answer.overLimit ? null : await SA.post('events', body, true, leaving);
      if (reply) {
        answer.status = reply.status;
        answer.body = reply.body;
      }
      return SA.follow(db, SA.decide(answer, batch.events), batch, reply);
    },

    // Does what the collector's answer asks: true when the next batch may follow at once.
    follow: async function(db, d, batch, reply) {
      if (d.wait === 'longer') {
        SA.failed('events: ' + SA.describe(reply));
        return false;
      }
      if (d.wait === 'stopped') {
        SA.stop('the collector refused the game key and secret (401)');
        return false;
      }
      SA.tell(d, batch, reply);
      if (d.halveBatch) SA.batch = Math.max(1, Math.floor(batch.keys.length / 2));
      if (d.wait === 'none') SA.failures = 0;
      var taken = [], dropped = [];
      d.events.forEach(function(fate, i) {
        if (fate === 'taken' || fate === 'refused') taken.push(batch.keys[i]);
        else if (fate === 'dropped') dropped.push(batch.keys[i]);
      });
      if (taken.length > 0 && !(await SA.forgetOrStop(db, taken, true))) return false;
      return dropped.length === 0 || SA.forgetOrStop(db, dropped, false);
    },

    // The console line of an answer that is neither a failed request nor a stop.
    tell: function(d, batch, reply) {
      if (d.what === 'eventTooLarge') SA.say('an event is too large for the collector (413); dropped');
      if (d.what === 'eventOverLimit') SA.say('an event is larger than the collector takes; dropped');
      if (d.what === 'batchRefused') {
        SA.say('the collector refused a batch of ' + batch.keys.length + ' events as a whole (400' +
               (reply.body ? ': ' + SA.printable(reply.body) : '') + '); dropped');
      }
      if (d.what === 'someRefused') {
        var detail = d.refused.map(function(i) {
          return (batch.events[i].category || '?') + ' ' + (batch.events[i].event_id || '');
        }).join('; ');
        SA.say('the collector refused ' + d.refused.length + ' of ' + batch.keys.length + ' events, dropped: ' +
               SA.printable(detail));
      }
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
