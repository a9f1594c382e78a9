// Offline play (linked after the generated script). Once the whole bundle has arrived, so that its
// first download has the network to itself, a service worker is registered to keep this build's files.
(function() {
  if (!('serviceWorker' in navigator) || !window['snakeSite']) return;
  var workers = navigator.serviceWorker;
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
      worker.postMessage({keep: SnakeBundle.fetchedVariants()});
      SnakeBundle.onVariantFetched(function(url) { worker.postMessage({keep: [url]}); });
    }).catch(function(err) {
      console.warn('the game cannot be kept for offline play: ' + err);
    });
  });
})();
