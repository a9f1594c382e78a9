// Offline play (linked after the generated script). Once the whole bundle has arrived, so that its
// first download has the network to itself, a service worker is registered to keep this build's files.
(function() {
  if (!('serviceWorker' in navigator) || !window['snakeSite']) return;
  var workers = navigator.serviceWorker;
  SnakeBundle.whenArrived(function() {
    workers.register('sw.js').then(function() {
      return workers.ready;
    }).then(function(registration) {
      // Dense art fetched before the worker was in charge is kept too.
      if (registration.active) registration.active.postMessage({keep: SnakeBundle.fetchedVariants()});
    }).catch(function(err) {
      console.warn('the game cannot be kept for offline play: ' + err);
    });
  });
})();
