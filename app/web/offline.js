// Offline play. Once the whole bundle has arrived, so that its first download has the network to
// itself, a service worker is registered to keep this build's files. A JS library, set up as the script
// loads (its postset).
mergeInto(LibraryManager.library, {
  $PageOffline__deps: ['$SnakeBundle'],
  $PageOffline__postset: 'PageOffline.start();',
  $PageOffline: {
    start: function() {
      if (!('serviceWorker' in navigator) || !window['snakeSite']) return;
      var workers = navigator.serviceWorker;
      // A new build's worker found waiting as the page starts takes over before the game does (it alone
      // knows whether another page of the site is open), and the page starts again on the new build. The
      // player has done nothing yet (the logo is still on), so the saves are as they were. A worker that
      // does not answer in time leaves this start on the build it has.
      // Module.takeover says how that went (for tests and automation): 'none' (no worker waiting), 'asked',
      // 'declined' (another page of the site is open), 'taking', 'no answer'.
      Module['takeover'] = 'none';
      // A browser may bring back a worker left waiting a moment after the page has started (Firefox does),
      // so the page looks a few times over its first second and a half.
      var waitingWorker = function(looks) {
        return workers.getRegistration().then(function(registration) {
          if (!registration || registration.waiting || looks <= 1) return registration && registration.waiting;
          var pause = new Promise(function(resolve) { setTimeout(resolve, 150); });
          return pause.then(function() { return waitingWorker(looks - 1); });
        });
      };
      if (workers.controller) {
        waitingWorker(10).then(function(waiting) {
          if (!waiting) return;
          Module['takeover'] = 'asked';
          // The new worker may be in charge before its answer arrives: the page listens from now on, and
          // starts again once the answer is yes (at the change of worker, or a second later at the latest).
          var changed = new Promise(function(resolve) { workers.addEventListener('controllerchange', resolve); });
          var channel = new MessageChannel();
          var answered = new Promise(function(resolve) {
            channel.port1.onmessage = function(e) { resolve(e.data && e.data.takingOver ? 'taking' : 'declined'); };
            setTimeout(function() { resolve('no answer'); }, 1000);
          });
          waiting.postMessage({takeOver: true}, [channel.port2]);
          return answered.then(function(answer) {
            Module['takeover'] = answer;
            if (answer !== 'taking') return;
            var second = new Promise(function(resolve) { setTimeout(resolve, 1000); });
            return Promise.race([changed, second]).then(function() {
              location.reload();
            });
          });
        }).catch(function(err) {
          console.warn('the waiting build could not take over: ' + err);
        });
      }
      SnakeBundle.whenArrived(function() {
        workers.register('sw.js').then(function() {
          return workers.ready;
        }).then(function(registration) {
          // Dense art fetched before the worker was in charge is kept too: what has arrived by now, and
          // what arrives later (on a slow link a screen's art is still on its way when the worker is
          // ready, and a fetch begun before the worker took charge never passes through it). The worker
          // skips what it has already.
          var worker = registration.active;
          if (!worker) return;
          worker.postMessage({cleanUp: true});
          worker.postMessage({keep: SnakeBundle.fetchedVariants()});
          SnakeBundle.onVariantFetched(function(url) { worker.postMessage({keep: [url]}); });
        }).catch(function(err) {
          console.warn('the game cannot be kept for offline play: ' + err);
        });
      });
    },
  },
});
