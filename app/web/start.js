// Starts the game's program once the page's logo picture has painted (written into index.html when
// the site is laid out, in place of the script's tag). The program cannot start before the logo has
// arrived, and until then its download would only share the link with the logo's; a first visit that
// asks for the program before the logo is on the screen is counted as slower to show its main
// content. The script and the program's code are then asked for together. A page the service worker
// serves has no link to share and starts at once, and so does a hidden page, which paints nothing; a
// picture that fails, or has not loaded within a few seconds, no longer holds the game back.
(function(program) {
  var PICTURE_WAIT_MS = 5000;
  var started = false;
  var start = function() {
    if (started) return;
    started = true;
    var code = document.createElement('link');
    code.rel = 'preload';
    code.as = 'fetch';
    code.type = 'application/wasm';
    code.crossOrigin = 'anonymous';
    code.href = program['index.wasm'];
    document.head.appendChild(code);
    var script = document.createElement('script');
    script.src = program['index.js'];
    script.async = true;
    document.body.appendChild(script);
  };
  // After the next frame: the logo's paint comes first.
  var afterPaint = function() {
    if (document.hidden) return start();
    requestAnimationFrame(function() { setTimeout(start, 0); });
  };
  var logo = document.getElementById('splash');
  var fromWorker = 'serviceWorker' in navigator && navigator.serviceWorker.controller;
  if (!logo || fromWorker || document.hidden) return start();
  if (logo.complete) return afterPaint();
  logo.addEventListener('load', afterPaint);
  logo.addEventListener('error', start);
  setTimeout(start, PICTURE_WAIT_MS);
})(__PROGRAM__);
