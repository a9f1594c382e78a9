// The analytics sender's deployment settings in the browser, given by the page that serves the game
// before the game's script runs:
//   window.snakeSettings = {'analytics.gameKey': '...', 'analytics.secret': '...', 'analytics.endpoint': '...'}
// They become the environment the game reads its settings from (analytics.gameKey is
// SNAKE_ANALYTICS_GAMEKEY), as on the desktop. Only analytics.* keys with text values are taken.
Module['preRun'] = [].concat(Module['preRun'] || [], function() {
  var given = (typeof window !== 'undefined' && window['snakeSettings']) || {};
  Object.keys(given).forEach(function(key) {
    if (key.indexOf('analytics.') !== 0 || typeof given[key] !== 'string') return;
    ENV['SNAKE_' + key.replace(/[^A-Za-z0-9]/g, '_').toUpperCase()] = given[key];
  });
});
