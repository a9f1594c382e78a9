// A stand-in for the ad script (adsbygoogle.js) that the browser test serves in its place: the
// Ad Placement API's adConfig and adBreak, pushed onto window.adsbygoogle, and display ad units.
// It follows the documented order of the callbacks:
//   a reward with an ad:   beforeReward(showAdFn) ... showAdFn() -> beforeAd, adViewed | adDismissed,
//                          afterAd, adBreakDone(viewed | dismissed)
//   an interstitial:       beforeAd, afterAd, adBreakDone(viewed)
//   no ad (any other breakStatus): adBreakDone only; an offered reward not taken before the next
//   adBreak ends "ignored".
// The test steers it through window.adStandIn: `rewards` and `interstitials` are the breakStatus of
// the next ad breaks of each kind, in order ('viewed' when empty); with `holdAd` an ad stays on screen
// until the test calls `release()`; `banner` is the data-ad-status of display units. A page that must
// be steered from its first request sets `window.adStandInPreset` (the same fields) beforehand.
// A service that misbehaves takes these in place of a breakStatus: 'silent' (the break never calls
// anything back), 'stuck' (beforeAd, then nothing) and, for a reward, 'deaf' (its show function does
// nothing).
(function() {
  const earlier = Array.isArray(window.adsbygoogle) ? window.adsbygoogle : [];
  const standIn = (window.adStandIn = {
    rewards: [], interstitials: [], banner: 'filled', holdAd: false, ...window.adStandInPreset,
    showing: null,  // the type of the ad on screen
    release: null,
    calls: [],      // what the page asked for and what it was told, in order
  });
  let ready = false;
  let offer = null;  // a reward offered and not yet taken

  const later = (fn, ms = 0) => setTimeout(fn, ms);
  const record = (what, detail = '') => standIn.calls.push({
    what, detail, npa: api.requestNonPersonalizedAds, paused: api.pauseAdRequests, at: performance.now(),
  });

  function done(placement, status) {
    record('adBreakDone', `${placement.type} ${status}`);
    placement.adBreakDone?.({
      breakType: placement.type, breakName: placement.name ?? '',
      breakFormat: placement.type === 'reward' ? 'reward' : 'interstitial', breakStatus: status,
    });
  }

  function play(placement, status) {
    record('beforeAd', placement.type);
    placement.beforeAd?.();
    standIn.showing = placement.type;
    if (status === 'stuck') return;
    const finish = () => {
      standIn.showing = null;
      standIn.release = null;
      if (placement.type === 'reward') {
        record(status === 'viewed' ? 'adViewed' : 'adDismissed');
        (status === 'viewed' ? placement.adViewed : placement.adDismissed)?.();
      }
      record('afterAd', placement.type);
      placement.afterAd?.();
      done(placement, status);
    };
    if (standIn.holdAd) standIn.release = finish; else later(finish, 30);
  }

  function adBreak(placement) {
    record('adBreak', `${placement.type} ${placement.name ?? ''}`);
    if (offer) {
      const ignored = offer;
      offer = null;
      later(() => done(ignored, 'ignored'));
    }
    if (!ready) return later(() => done(placement, 'notReady'));
    const queue = placement.type === 'reward' ? standIn.rewards : standIn.interstitials;
    const status = queue.length ? queue.shift() : 'viewed';
    if (status === 'silent') return undefined;
    const shows = ['viewed', 'dismissed', 'stuck', 'deaf'].includes(status);
    if (!shows) return later(() => done(placement, status));
    if (placement.type !== 'reward') return later(() => play(placement, status));
    offer = placement;
    later(() => {
      record('beforeReward');
      placement.beforeReward?.(() => {
        if (offer !== placement || status === 'deaf') return;
        offer = null;
        play(placement, status);
      });
    });
  }

  function adConfig(config) {
    record('adConfig', JSON.stringify({ preloadAdBreaks: config.preloadAdBreaks, sound: config.sound }));
    if (config.onReady && !ready) {
      ready = true;
      later(config.onReady, 20);
    }
  }

  // Display units: each new <ins class="adsbygoogle"> is answered filled (with an ad inside) or not.
  function fillUnits() {
    for (const unit of document.querySelectorAll('ins.adsbygoogle:not([data-adsbygoogle-status])')) {
      unit.setAttribute('data-adsbygoogle-status', 'done');
      record('displayUnit', `${unit.getAttribute('data-ad-client')} ${unit.getAttribute('data-ad-slot')}`);
      later(() => {
        if (standIn.banner === 'filled') {
          const ad = document.createElement('div');
          ad.style.cssText = 'width:100%;height:100%;background:#3a6';
          unit.appendChild(ad);
        }
        unit.setAttribute('data-ad-status', standIn.banner);
      }, 50);
    }
  }

  const api = {
    push(item) {
      if (item && typeof item.type === 'string') adBreak(item);
      else if (item && ('onReady' in item || 'preloadAdBreaks' in item || 'sound' in item)) adConfig(item);
      else fillUnits();
    },
  };
  api.requestNonPersonalizedAds = earlier.requestNonPersonalizedAds;
  api.pauseAdRequests = earlier.pauseAdRequests;
  window.adsbygoogle = api;
  earlier.forEach((item) => api.push(item));
})();
