// Where the program's own files are: the site's index (window.snakeSite, written into index.html when
// the site is laid out) names index.wasm under its versioned URL. A script run before the runtime (a
// --pre-js): the runtime asks for the program's URL as it loads, before any JS library is set up.
(function() {
  var site = (typeof window === 'object' && window['snakeSite']) || null;
  if (site) Module['locateFile'] = function(name, prefix) { return site['program'][name] || prefix + name; };
})();
