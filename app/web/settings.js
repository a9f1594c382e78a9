// The site's settings: "settings.json" beside index.html, which the site's operator edits (the build
// puts one with every value empty there). The page reads it once before the game starts, past the HTTP
// cache (once the service worker holds a copy, it answers with that copy at once and takes the
// network's answer for the next start), and keeps only the keys below with values of their form;
// anything else is left out with one console line. No settings file (none published, or offline
// before the worker had one) means every value is empty; so does a network that does not answer
// within WAIT_MS, with one console line: a phone with one bar of signal still starts the game.
//
// The game reads them as its deployment settings (Module.pageSettings, copied into the engine's
// settings at start); page libraries that need them before the game starts add a function to
// PageSettings.readers. A JS library, set up as the script loads (its postset): the file is asked
// for at once, and a step before main() waits for it.
mergeInto(LibraryManager.library, {
  $PageSettings__postset: 'PageSettings.start();',
  $PageSettings: {
    readers: [],  // called with the settings once they are read

    start: function() {
      var FILE = 'settings.json';
      var LARGEST = 64 * 1024;
      // A few round trips of a slow mobile link: the file is small, and the game waits for it.
      var WAIT_MS = 2500;
      var KEYS = {
        'ads.web.client': /^ca-pub-[0-9]{1,32}$/,  // the publisher id; empty: the simulated ad network
        'ads.web.bannerSlot': /^[0-9]{1,32}$/,     // the banner's display ad unit id; empty: no banner
        'ads.web.test': /^(on|off|true|false)$/,   // a test page: the ad placements show mock ads
        // The analytics collector: its keys (empty: nothing is sent), its address (the production one by
        // default; the game takes only https://, or http:// to this machine) and the sender's timing.
        'analytics.gameKey': /^[0-9a-fA-F]{32}$/,
        'analytics.secret': /^[0-9a-fA-F]{40}$/,
        'analytics.endpoint': /^https?:\/\/[^\s?#@\\]{1,200}$/,
        'analytics.intervalMs': /^[0-9]{1,8}$/,
        'analytics.retryMs': /^[0-9]{1,8}$/,
        'analytics.retryMaxMs': /^[0-9]{1,8}$/,
        'analytics.timeoutMs': /^[0-9]{1,8}$/,
        'analytics.sessionTimeoutMs': /^[0-9]{1,8}$/,
      };

      function accept(file) {
        var settings = {}, refused = [];
        if (!file || typeof file !== 'object' || Array.isArray(file)) {
          if (file !== null) refused.push('(not an object)');
          file = {};
        }
        Object.keys(file).forEach(function(key) {
          var value = file[key];
          if (typeof value === 'boolean') value = String(value);
          if (!Object.prototype.hasOwnProperty.call(KEYS, key) || typeof value !== 'string') {
            refused.push(key);
          } else if (value !== '' && !KEYS[key].test(value)) {
            refused.push(key + ' = ' + JSON.stringify(value).slice(0, 80));
          } else if (value !== '') {
            settings[key] = value;
          }
        });
        if (refused.length) console.warn(FILE + ': left out: ' + refused.join(', '));
        return settings;
      }

      // The file's value, or null; past WAIT_MS (headers and body alike) the request is given up.
      function read() {
        if (typeof fetch !== 'function') return Promise.resolve({});
        var abort = typeof AbortController === 'function' ? new AbortController() : null;
        var timer = null;
        var deadline = new Promise(function(resolve) {
          timer = setTimeout(function() {
            if (abort) abort.abort();
            console.warn(FILE + ' did not come within ' + WAIT_MS / 1000 + ' s: every setting is at its default');
            resolve(null);
          }, WAIT_MS);
        });
        var options = {cache: 'no-store', credentials: 'same-origin'};
        if (abort) options.signal = abort.signal;
        var answer = fetch(FILE, options).then(function(response) {
          if (!response.ok) return null;
          return response.text().then(function(text) {
            if (text.length > LARGEST) {
              console.warn(FILE + ' is larger than ' + LARGEST + ' bytes; it is not read');
              return null;
            }
            try { return JSON.parse(text); } catch (err) {
              console.warn(FILE + ' is not valid JSON; it is not read');
              return null;
            }
          });
        }).then(function(file) {
          clearTimeout(timer);
          return file;
        }, function() {
          clearTimeout(timer);
          return null;
        });
        return Promise.race([answer, deadline]).then(accept);
      }

      var reading = read();
      Module['pageSettings'] = {};
      Module['preRun'] = [].concat(Module['preRun'] || [], [function() {
        addRunDependency('settings.json');
        reading.then(function(settings) {
          Module['pageSettings'] = settings;
          PageSettings.readers.forEach(function(reader) {
            try { reader(settings); } catch (err) { console.warn('page settings: ' + err); }
          });
          removeRunDependency('settings.json');
        });
      }]);
    },
  },
});
