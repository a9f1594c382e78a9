// The page's logo picture, shown from the first paint until the canvas has drawn the logo whole.
mergeInto(LibraryManager.library, {
  $WebSplash__deps: ['$WebScreen'],
  $WebSplash: {
    splash: null,                   // the page's logo picture until the canvas shows the logo
    splashPlaced: false,

    // The page shows the logo as a picture of its own from its first paint, where the game will draw
    // it (the page's style). The first picture the game draws is the logo: the page's picture covers it
    // while it fades in, and leaves the canvas to it once it is drawn whole. Only a page that placed
    // it elsewhere (a strip below the screen, a screen that is no window's shape) sees it move.
    followSplash: function(p, alpha) {
      var splash = WebSplash.splash;
      if (alpha >= 1) {
        splash.remove();
        WebSplash.splash = null;
        return;
      }
      if (WebSplash.splashPlaced) return;
      WebSplash.splashPlaced = true;
      var rect = WebScreen.canvas.getBoundingClientRect(), k = rect.width / WebScreen.canvas.width;
      var left = rect.left + p[4] * k, top = rect.top + p[5] * k;
      var width = p[0] * p[6] * k, height = p[3] * p[7] * k;
      var shown = splash.getBoundingClientRect();
      var off = Math.max(Math.abs(shown.left - left), Math.abs(shown.top - top),
                         Math.abs(shown.width - width), Math.abs(shown.height - height));
      if (off <= 1) return;
      var style = splash.style;
      style.transform = 'none';
      style.left = left + 'px';
      style.top = top + 'px';
      style.width = width + 'px';
      style.height = height + 'px';
    },
  },
});
