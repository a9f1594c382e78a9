// The documents folder kept in IndexedDB, one record a file, in the layout Emscripten's IDBFS used
// (a database named after the folder, store FILE_DATA keyed by path, {timestamp, mode, contents}), so
// the saves of earlier versions of the game still load.
//
// Two things differ from IDBFS, both for the player's saves. The records are read while the program
// is still being compiled, but written into the file system only once the program runs: its memory
// does not exist before, and a write then fails (it did in every Firefox start). And each save is
// handed to IndexedDB in the same task as the save itself, one transaction with nothing to read
// first, so a page killed the moment after still finds it in the browser's storage.
mergeInto(LibraryManager.library, {
  $SaveStore__deps: ['$FS', '$PATH_FS'],
  $SaveStore__postset: 'SaveStore.readEarly();',
  $SaveStore: {
    STORE: 'FILE_DATA',
    VERSION: 21,
    // The folder the backend asks for unless told otherwise: its records are read as the script loads.
    early: {dir: '/documents', reading: null, hold: null},
    dir: null,
    db: null,
    pending: 0,
    waiters: [],
    askedToPersist: false,
    // False once the storage could not be opened or refused a save: the player's progress then lasts
    // only while the page is open, and the game tells them so.
    kept: true,

    // The page may hold the reading back: holdReadUntil(promise), called as the page's libraries are
    // set up, makes the read wait for the promise (a tab that must wait for another tab of the game to
    // go reads the saves that tab leaves, not those it found as it loaded).
    holdReadUntil: function(promise) { SaveStore.early.hold = promise; },
    // The read begins a moment after this is set up, once every library is: the page's has said by
    // then whether it must wait.
    readEarly: function() {
      var dir = SaveStore.early.dir;
      SaveStore.early.reading = Promise.resolve().then(function() { return SaveStore.early.hold; }).then(function() {
        return SaveStore.read(dir);
      });
    },

    // Resolves to {db, records: [[path, record]...]}; a storage that cannot be opened (private
    // windows of some browsers) is told on the console and leaves the game with no saved files.
    read: function(dir) {
      return new Promise(function(resolve) {
        var none = function(what, err) {
          SaveStore.kept = false;
          console.warn('saved games cannot be read from the browser storage: ' + what + (err ? ': ' + err : ''));
          resolve({db: null, records: []});
        };
        var idb = typeof indexedDB !== 'undefined' ? indexedDB : null;
        if (!idb) return none('no IndexedDB in this browser');
        var request;
        try { request = idb.open(dir, SaveStore.VERSION); } catch (err) { return none('refused', err); }
        request.onupgradeneeded = function() {
          var db = request.result;
          var store = db.objectStoreNames.contains(SaveStore.STORE) ?
            request.transaction.objectStore(SaveStore.STORE) : db.createObjectStore(SaveStore.STORE);
          if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', {unique: false});
        };
        request.onerror = function(e) { e.preventDefault(); none('refused', request.error); };
        request.onsuccess = function() {
          var db = request.result;
          try {
            var store = db.transaction([SaveStore.STORE], 'readonly').objectStore(SaveStore.STORE);
            var keys = store.getAllKeys(), values = store.getAll();
            values.onsuccess = function() {
              resolve({db: db, records: keys.result.map(function(key, i) { return [key, values.result[i]]; })});
            };
            values.onerror = function(e) { e.preventDefault(); none('unreadable', values.error); };
          } catch (err) {
            none('unreadable', err);
          }
        };
      });
    },

    // Called by the running program: lays the saved files into `dir` and keeps every later save of
    // a file there in IndexedDB. `done` runs once the files are in place.
    mount: function(dir, done) {
      dir = PATH_FS.resolve(dir);
      var reading = dir === PATH_FS.resolve(SaveStore.early.dir) ? SaveStore.early.reading : SaveStore.read(dir);
      reading.then(function(found) {
        SaveStore.dir = dir;
        SaveStore.db = found.db;
        SaveStore.lay(dir, found.records);
        SaveStore.watch();
        done();
      });
    },

    inside: function(path) { return path.indexOf(SaveStore.dir + '/') === 0; },

    lay: function(dir, records) {
      FS.mkdirTree(dir);
      // A folder's record sorts before the records of its files.
      records.sort(function(a, b) { return a[0] < b[0] ? -1 : a[0] > b[0] ? 1 : 0; });
      records.forEach(function(entry) {
        var path = entry[0], record = entry[1];
        if (typeof path !== 'string' || !SaveStore.inside(path) || !record) return;
        try {
          if (FS.isDir(record['mode'])) FS.mkdirTree(path);
          else FS.writeFile(path, record['contents']);
        } catch (err) {
          console.warn('saved file ' + path + ' cannot be laid out: ' + err);
        }
      });
    },

    // A save ends with the rename of its temporary file over the old one: that rename writes the new
    // file's record (and drops the old name's).
    watch: function() {
      var rename = FS.rename, unlink = FS.unlink;
      FS.rename = function(oldPath, newPath) {
        var result = rename.apply(FS, arguments);
        var from = PATH_FS.resolve(oldPath), to = PATH_FS.resolve(newPath);
        var changes = [];
        if (SaveStore.inside(from)) changes.push([from, null]);
        if (SaveStore.inside(to)) changes.push([to, SaveStore.record(to)]);
        if (changes.length) SaveStore.write(changes);
        return result;
      };
      FS.unlink = function(path) {
        var result = unlink.apply(FS, arguments);
        var name = PATH_FS.resolve(path);
        if (SaveStore.inside(name)) SaveStore.write([[name, null]]);
        return result;
      };
    },

    record: function(path) {
      var stat = FS.stat(path);
      if (FS.isDir(stat.mode)) return {'timestamp': new Date(), 'mode': stat.mode};
      return {'timestamp': new Date(), 'mode': stat.mode, 'contents': FS.readFile(path)};
    },

    // [[path, record or null to delete]...] in one transaction, committed at once. A storage that
    // refuses it (full, private mode) is told on the console; the game goes on with the file in
    // memory, and its next save writes the whole file again.
    write: function(changes) {
      var refused = function(err) {
        SaveStore.kept = false;
        console.warn('saved games cannot be written to the browser storage: ' + err +
                     ' (the game goes on; this save lasts until the page closes)');
      };
      if (!SaveStore.db) return;  // told when the storage could not be opened
      var transaction;
      try {
        // The browser's own durability: the record is the browser's once handed over, whatever then
        // becomes of the page ('strict' would wait for the disk on every save, and slowed the start of
        // many pages at once).
        transaction = SaveStore.db.transaction([SaveStore.STORE], 'readwrite');
        var store = transaction.objectStore(SaveStore.STORE);
        changes.forEach(function(change) {
          if (change[1]) store.put(change[1], change[0]); else store.delete(change[0]);
        });
      } catch (err) {
        if (transaction) try { transaction.abort(); } catch (ignored) {}
        refused(err);
        return;
      }
      ++SaveStore.pending;
      var settled = function() {
        if (--SaveStore.pending > 0) return;
        var waiters = SaveStore.waiters;
        SaveStore.waiters = [];
        waiters.forEach(function(resolve) { resolve(); });
      };
      transaction.oncomplete = function() {
        SaveStore.askPersistence();
        settled();
      };
      transaction.onabort = function() {
        refused(transaction.error || 'aborted');
        settled();
      };
      if (transaction.commit) transaction.commit();
    },

    // Once there is a save to lose, the browser is asked not to evict the site's storage (it grants
    // that to an installed game); asking earlier would put a question to a player who has nothing saved.
    askPersistence: function() {
      if (SaveStore.askedToPersist) return;
      SaveStore.askedToPersist = true;
      var storage = navigator.storage;
      if (!storage || !storage.persist) return;
      storage.persisted().then(function(kept) { return kept || storage.persist(); }).catch(function() {});
    },

    // Resolves once every save so far is in the browser's storage (or refused).
    flushed: function() {
      return new Promise(function(resolve) {
        if (SaveStore.pending === 0) resolve(); else SaveStore.waiters.push(resolve);
      });
    },
  },

  snakeweb_saves_kept__deps: ['$SaveStore'],
  snakeweb_saves_kept: function() { return SaveStore.kept ? 1 : 0; },
  snakeweb_saves_stored__deps: ['$SaveStore'],
  snakeweb_saves_stored: function() { return SaveStore.pending === 0 ? 1 : 0; },
});
