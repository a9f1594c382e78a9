// The page's side of the web ad network (WebAdNetwork.cpp): the Ad Placement API for the full-screen
// advertisements, a display ad unit in a strip below the game for the banner. It runs only when the
// site's settings name a publisher (ads.web.client); otherwise the game keeps its simulated network.
//
// The ad script is added after the game's first frame, async, so it never holds up the start; when it
// cannot be loaded the game runs without advertisements and the console says so once. Nothing is
// requested before the game starts the network, which it does only once the player has answered the
// consent question; every load carries that answer (personalised or non-personalised ads).
//
// A consent tool on the page (a TCF v2.2 CMP, window.__tcfapi) asks the player in its stead: requests
// wait for its answer, and where its rules apply that answer is the game's too (WebMain stores it, so
// the game's own question is not asked again). Where they do not apply, the game asks as without one.
//
// The rewarded ad is shown only after the player chose it on the game's offer (WebAdNetwork draws it);
// the count of games to the next interstitial and its analytics event wait for an ad that reached the
// screen ("displayed", at beforeAd): the service may take a break and show nothing.
//
// The game sees the ad service's phases ("init", "loaded", "displayed", "reward", "closed", "failed"),
// which this file queues; the game's loop takes them between frames (Module.webAds.next), and between
// beforeAd and afterAd it runs no frames and its sound is held.
//
// Nothing of the ad service or the consent tool may hold the game: each wait has a deadline (below),
// and a call into their code that throws is caught, with one console line for each kind of call. An
// ad break that passes its deadline ends "failed" with the status 'timeout', as the API's own
// time-out does, so the game's request ends and its caller is called back.
//
// A JS library, set up as the script loads (its postset); the strip below the screen is the web
// screen's (WebScreen.strip), the sound it holds the web sound's (WebSound.holdSound).
mergeInto(LibraryManager.library, {
  $PageAds__deps: ['$PageSettings', '$WebScreen', '$WebSound'],
  $PageAds__postset: 'PageAds.start();',
  $PageAds: {
    start: function() {
      var SCRIPT = 'https://pagead2.googlesyndication.com/pagead/js/adsbygoogle.js';
      var BANNER_HEIGHT = 50;  // CSS pixels: a mobile banner's height
      var BANNER_MAX_WIDTH = 1200;  // a display unit is at most 1200 px either way: wider windows centre it
      var GOOGLE_VENDOR = 755;  // the ad service's vendor id in the TCF's global vendor list
      // The deadlines, in milliseconds (tests and automation may set others in Module.webAdsDeadlines
      // before the page's scripts run).
      var DEADLINES = {
        // The ad script's load: past it the game goes on without advertisements until the script comes.
        script: 15000,
        // The consent tool's answer: past it the loads go with the game's own answer.
        consentTool: 10000,
        // From an ad break placed (or a reward's show function called) to its beforeAd or its end: the
        // API decides at once on the ad it has preloaded.
        start: 5000,
        // From beforeAd to afterAd: the longest ad that plays (a 60 s video) and a margin of 30 s.
        play: 90000,
        // From afterAd to adBreakDone, which the API calls straight after.
        done: 2000,
      };

      // What each kind of advertisement of the game is on the web: one placement per kind.
      var PLACEMENTS = {
        interstitial: {type: 'next', name: 'game-end'},            // at a game's end, when one is due
        rewardedInterstitial: {type: 'reward', name: 'pause-reward'},  // when the pause board opens
        banner: {display: true},                                    // the display ad unit in the strip
        rewardedVideo: null,                                        // no screen asks for it: never loads
      };
      // How an ad break's end (adBreakDone's breakStatus) reaches the game: "closed" after an ad showed,
      // "failed" when none did. Either ends the game's request, so its caller is called back once; the
      // reward itself comes only from adViewed. A status not listed counts as "failed".
      var BREAK_ENDS = {
        viewed: 'closed',          // watched to the end (a reward's adViewed came before)
        dismissed: 'closed',       // closed early: no reward
        notReady: 'failed',        // the API had not initialised
        timeout: 'failed',         // the API took too long
        error: 'failed',           // a JavaScript error in a callback
        noAdPreloaded: 'failed',   // no ad preloaded yet
        frequencyCapped: 'failed', // the frequency cap held it back
        ignored: 'failed',         // a reward offered but not taken before the next ad break
        other: 'failed',           // not shown for another reason
        invalid: 'failed',         // a placement the API refused
      };

      var ads = {
        active: false,      // a publisher is set and the game uses this network
        client: '', slot: '', test: false,
        script: 'none',     // 'none', 'loading', 'loaded', 'failed'
        started: false,     // the game started the network (the player has answered)
        configured: false,  // adConfig was called
        ready: false,       // adConfig's onReady came: ad breaks may be placed
        wanted: {},         // kind -> true: the game asked to load it
        loaded: {},         // kind -> true: it may be shown
        breaks: {},         // kind -> the ad break under way ({stage, deadline, show: a reward's showAdFn});
                            // late callbacks of an older one are dropped
        holding: false,     // between beforeAd and afterAd
        offerOpen: false,   // the game's offer of the rewarded ad is on screen
        sound: true,        // the game's sound switch, for adConfig
        // The page's consent tool: 'none' (no tool), 'waiting', 'answered', 'notApplies' (its rules do not
        // apply to this player); `cmpConsent` its answer for personalised ads.
        cmp: 'none', cmpConsent: false,
        gameConsent: false, // the game's answer, carried by its loads
        strip: null, unit: null, bannerShown: false, bannerFilled: false,
        queue: [],          // events the game has not taken yet: [phase, kind, data]
        log: [],            // every event, for the console and tests
      };
      Module['webAds'] = ads;
      ads.deadlines = Object.assign({}, DEADLINES, Module['webAdsDeadlines'] || {});

      // Calls into the ad service's or the consent tool's code: true when the call returned; one that
      // threw is logged, once for each `what`.
      var thrown = {};
      function thirdParty(what, call) {
        try {
          call();
          return true;
        } catch (err) {
          note('thrown', '', what);
          if (!thrown[what]) {
            thrown[what] = true;
            console.warn('ads: ' + what + ' threw (' + String(err && err.message || err).slice(0, 200) +
              '); the game goes on without it');
          }
          return false;
        }
      }

      function emit(phase, kind, data) {
        var event = [phase, kind || '', data || ''];
        ads.queue.push(event);
        ads.log.push(event);
      }
      // What happened on the page's side that the game's listener need not hear.
      function note(phase, kind, data) { ads.log.push([phase, kind || '', data || '']); }

      function api() {
        return (window.adsbygoogle = window.adsbygoogle || []);
      }
      function adBreak(placement) { return thirdParty('the ad service', function() { api().push(placement); }); }
      function adConfig(config) { thirdParty('the ad service', function() { api().push(config); }); }

      // Sound off and frames stopped at once, as the API asks before it shows an advertisement.
      function hold(on) {
        if (ads.holding === on) return;
        ads.holding = on;
        WebSound.holdSound(on);
        if (Module['_snakeweb_hold_clock']) Module['_snakeweb_hold_clock'](on ? 1 : 0);
      }

      // The banner strip: room below the game's screen, kept from the start whenever a banner is set, so
      // the game's letterbox never changes shape; it shows only once an ad fills it.
      function makeStrip() {
        var strip = document.createElement('div');
        strip.id = 'banner';
        strip.style.cssText = 'position:absolute;overflow:hidden;visibility:hidden;text-align:center;' +
          'height:' + BANNER_HEIGHT + 'px;line-height:0';
        (document.body || document.documentElement).appendChild(strip);
        ads.strip = strip;
        WebScreen.strip = {
          height: BANNER_HEIGHT,
          place: function(left, top, width) {
            strip.style.left = left + 'px';
            strip.style.top = top + 'px';
            strip.style.width = width + 'px';
          },
        };
      }

      PageSettings.readers.push(function(settings) {
        if (settings['ads.web.client'] && settings['ads.web.bannerSlot']) makeStrip();
      });

      function showStrip() {
        if (ads.strip) ads.strip.style.visibility = ads.bannerShown && ads.bannerFilled ? 'visible' : 'hidden';
      }

      function loadScript() {
        ads.script = 'loading';
        // Nothing is requested before the game starts the network with the player's answer.
        if (!thirdParty('the ad service', function() { api().pauseAdRequests = 1; })) {
          ads.script = 'failed';
          return;
        }
        var script = document.createElement('script');
        script.async = true;
        script.crossOrigin = 'anonymous';
        script.src = SCRIPT + '?client=' + encodeURIComponent(ads.client);
        if (ads.test) script.setAttribute('data-adbreak-test', 'on');
        script.onload = function() { ads.script = 'loaded'; };
        script.onerror = function() {
          var late = ads.script === 'late';
          ads.script = 'failed';
          if (!late) {
            console.warn('ads: the advertisement script could not be loaded; the game runs without advertisements');
          }
        };
        document.head.appendChild(script);
        setTimeout(function() {
          if (ads.script !== 'loading') return;
          ads.script = 'late';
          note('scriptLate');
          console.warn('ads: the advertisement script has not come within ' + ads.deadlines.script / 1000 +
            ' s; the game goes on without advertisements until it does');
        }, ads.deadlines.script);
      }

      // The player's answer, for the requests from now on: personalised ads only with consent. The
      // consent tool's answer, where it applies, is the one the requests carry; until it has answered,
      // nothing goes.
      function personalise() {
        var consent = ads.cmp === 'answered' ? ads.cmpConsent : ads.gameConsent;
        thirdParty('the ad service', function() {
          var q = api();
          q.requestNonPersonalizedAds = consent ? 0 : 1;
          q.pauseAdRequests = 0;
        });
      }

      // With the first load the service is set up, so that its preloading already carries the answer.
      function configure() {
        personalise();
        if (ads.configured) return;
        ads.configured = true;
        adConfig({preloadAdBreaks: 'on', sound: ads.sound ? 'on' : 'off', onReady: whenReady});
      }

      // Consent to storing on the device (purpose 1) and to personalised ads (purposes 3 and 4) for the
      // ad service's vendor.
      function tcfConsent(tcData) {
        var purposes = tcData.purpose.consents, vendors = tcData.vendor.consents;
        return purposes[1] === true && purposes[3] === true && purposes[4] === true && vendors[GOOGLE_VENDOR] === true;
      }

      // The tool's answer in its event: 'consent', 'not' or 'notApplies'; '' while it has none (its
      // dialog is up); null for an event not of the TCF's form, which counts as no answer.
      function tcfAnswer(tcData, success) {
        if (success !== true || !tcData || typeof tcData !== 'object') return null;
        var status = tcData.eventStatus;
        if (status === 'cmpuishown') return '';
        if (status !== 'tcloaded' && status !== 'useractioncomplete') return null;
        if (tcData.gdprApplies === false) return 'notApplies';
        var isTable = function(v) { return !!v && typeof v === 'object'; };
        if (tcData.gdprApplies !== true || !isTable(tcData.purpose) || !isTable(tcData.purpose.consents) ||
            !isTable(tcData.vendor) || !isTable(tcData.vendor.consents)) {
          return null;
        }
        return tcfConsent(tcData) ? 'consent' : 'not';
      }

      // The loads the game asked for meanwhile go now.
      function sendWanted() {
        if (!Object.keys(ads.wanted).length) return;
        configure();
        Object.keys(ads.wanted).forEach(request);
      }

      // A tool that throws is no tool; one that gives no answer of the TCF's form within its deadline
      // ('silent') leaves the loads to the game's own answer, until it answers. The game's own consent
      // question is asked in either case.
      function listenToConsentTool() {
        if (typeof window.__tcfapi !== 'function') return;
        ads.cmp = 'waiting';
        var garbage = false;
        var deadline = setTimeout(function() {
          if (ads.cmp !== 'waiting') return;
          ads.cmp = 'silent';
          note('consentTool', '', 'silent');
          console.warn('ads: the consent tool gave no answer within ' + ads.deadlines.consentTool / 1000 +
            ' s; the game asks the player itself');
          sendWanted();
        }, ads.deadlines.consentTool);
        var listening = thirdParty('the consent tool', function() {
          window.__tcfapi('addEventListener', 2, function(tcData, success) {
            var answer = null;
            try { answer = tcfAnswer(tcData, success); } catch (err) { answer = null; }
            if (answer === null && !garbage) {
              garbage = true;
              note('consentTool', '', 'garbage');
              console.warn('ads: an answer of the consent tool is not of the TCF\'s form; it is left out');
            }
            if (!answer) return;
            clearTimeout(deadline);
            ads.cmp = answer === 'notApplies' ? 'notApplies' : 'answered';
            ads.cmpConsent = answer === 'consent';
            note('consentTool', '', answer);
            // A change of mind in the tool's own dialog counts for the requests from then on.
            sendWanted();
          });
        });
        if (!listening) {
          clearTimeout(deadline);
          ads.cmp = 'none';
        }
      }

      function whenReady() {
        ads.ready = true;
        Object.keys(ads.wanted).forEach(request);
      }

      function request(kind) {
        var placement = PLACEMENTS[kind];
        if (!placement || !ads.ready) return;
        if (placement.display) return requestBanner();
        if (placement.type === 'next') {
          if (!ads.loaded[kind]) {
            // The API keeps its own ad ready once it is configured; whether one shows is its decision.
            ads.loaded[kind] = true;
            emit('loaded', kind);
          }
          return;
        }
        if (ads.breaks[kind]) return;  // an offer is still open
        offerReward(kind, placement);
      }

      // The break's deadline from now: past it, the break ends 'timeout'.
      function arm(kind, current, ms) {
        clearTimeout(current.deadline);
        current.deadline = setTimeout(function() {
          if (ads.breaks[kind] !== current) return;
          note('deadline', kind, current.stage);
          endBreak(kind, {breakStatus: 'timeout'});
        }, ms);
      }

      // Places an ad break for a kind; `live` tells its callbacks whether it is still the kind's break.
      // The ad shows at once, or (a reward) once the function handed to beforeReward is called; from
      // then on each step has its deadline.
      function placeBreak(kind, placement, rewardCallbacks) {
        var current = {stage: 'placed', deadline: null};
        ads.breaks[kind] = current;
        var live = function() { return ads.breaks[kind] === current; };
        var config = {
          type: placement.type,
          name: placement.name,
          beforeAd: function() {
            if (!live()) return;
            current.stage = 'playing';
            arm(kind, current, ads.deadlines.play);
            hold(true);
            emit('displayed', kind);
          },
          afterAd: function() {
            if (!live()) return;
            current.stage = 'after';
            arm(kind, current, ads.deadlines.done);
            hold(false);
          },
          adBreakDone: function(info) { if (live()) endBreak(kind, info); },
        };
        if (!rewardCallbacks) arm(kind, current, ads.deadlines.start);
        if (!adBreak(rewardCallbacks ? Object.assign(config, rewardCallbacks(live, current)) : config) && live()) {
          endBreak(kind, {breakStatus: 'error'});
        }
      }

      // A rewarded ad break placed ahead of time: beforeReward says an ad is ready and hands over the
      // function that shows it, which the pause board's request calls at once.
      function offerReward(kind, placement) {
        placeBreak(kind, placement, function(live, current) {
          return {
            beforeReward: function(showAdFn) {
              if (!live()) return;
              current.show = showAdFn;
              ads.loaded[kind] = true;
              emit('loaded', kind);
            },
            adViewed: function() { if (live()) emit('reward', kind); },
            adDismissed: function() {},  // the break ends "dismissed": closed without a reward
          };
        });
      }

      function endBreak(kind, info) {
        var ended = ads.breaks[kind];
        if (ended) clearTimeout(ended.deadline);
        delete ads.breaks[kind];
        if (PLACEMENTS[kind] && PLACEMENTS[kind].type === 'reward') ads.loaded[kind] = false;
        hold(false);
        var status = info && typeof info.breakStatus === 'string' ? info.breakStatus : 'other';
        emit(BREAK_ENDS[status] || 'failed', kind, status);
      }

      function requestBanner() {
        if (!ads.slot || !ads.strip || ads.unit) return;
        var unit = document.createElement('ins');
        unit.className = 'adsbygoogle';
        var width = Math.max(1, Math.min(BANNER_MAX_WIDTH, Math.floor(ads.strip.getBoundingClientRect().width)));
        unit.style.cssText = 'display:inline-block;width:' + width + 'px;height:' + BANNER_HEIGHT + 'px';
        unit.setAttribute('data-ad-client', ads.client);
        unit.setAttribute('data-ad-slot', ads.slot);
        ads.strip.appendChild(unit);
        ads.unit = unit;
        // The ad code marks the unit filled or unfilled once its request is answered.
        new MutationObserver(function() {
          var status = unit.getAttribute('data-ad-status');
          if (status === 'filled' && !ads.bannerFilled) {
            ads.bannerFilled = true;
            ads.loaded.banner = true;
            emit('loaded', 'banner');
          } else if (status && status !== 'filled' && ads.bannerFilled !== null) {
            ads.bannerFilled = null;  // unfilled: it stays hidden
            unit.style.display = 'none';
            emit('failed', 'banner', status);
          }
          showStrip();
        }).observe(unit, {attributes: true, attributeFilter: ['data-ad-status']});
        thirdParty('the ad service', function() { api().push({}); });
      }

      // The game's calls (WebAdNetwork.cpp).
      ads.start = function(client, slot, test) {
        ads.active = true;
        ads.client = client;
        ads.slot = slot;
        ads.test = test;
        listenToConsentTool();
        // After the frame being drawn now has reached the screen.
        requestAnimationFrame(function() { setTimeout(loadScript, 0); });
      };

      ads.init = function() {
        if (ads.started) return;
        ads.started = true;
        emit('init', '');
      };

      ads.isLoaded = function(kind) { return !!ads.loaded[kind]; };

      // consent: 1 given, 0 refused, -1 no answer (then nothing is requested).
      ads.load = function(kind, consent) {
        if (!ads.started || consent < 0) return;
        ads.gameConsent = consent === 1;
        ads.wanted[kind] = true;
        if (ads.cmp === 'waiting') return;  // the consent tool answers first
        configure();
        request(kind);
      };

      // The game's sound switch: the service is told at once, as it may pick other ads for a silent game.
      ads.setSound = function(on) {
        if (ads.sound === on) return;
        ads.sound = on;
        if (ads.configured) adConfig({sound: on ? 'on' : 'off'});
      };

      // The consent tool's answer for the game: 1 consent, 0 refused, -1 none (no tool, not answered yet,
      // or its rules do not apply, and then the game asks).
      ads.consentToolAnswer = function() {
        return ads.cmp === 'answered' ? (ads.cmpConsent ? 1 : 0) : -1;
      };

      // The game's offer of the rewarded ad opened (with its title) or closed.
      ads.offer = function(kind, open, title) {
        ads.offerOpen = open;
        note(open ? 'offer' : 'offerClosed', kind, title);
      };

      // "No thanks" on the offer: the offered break is dropped (the service ends it "ignored" at the next
      // break, which then reaches nobody) and the game's request ends closed, without a reward.
      ads.decline = function(kind) {
        if (ads.breaks[kind]) {
          clearTimeout(ads.breaks[kind].deadline);
          delete ads.breaks[kind];
        }
        ads.loaded[kind] = false;
        emit('closed', kind, 'declined');
      };

      ads.show = function(kind) {
        var placement = PLACEMENTS[kind];
        if (placement && placement.display) {
          ads.bannerShown = true;
          showStrip();
          return;
        }
        if (placement && placement.type === 'reward') {
          var offered = ads.breaks[kind];
          var show = offered && offered.show;
          if (typeof show !== 'function') return emit('failed', kind, 'no ad ready');
          offered.show = null;
          offered.stage = 'shown';
          arm(kind, offered, ads.deadlines.start);
          if (!thirdParty('the ad service', function() { show(); }) && ads.breaks[kind] === offered) {
            endBreak(kind, {breakStatus: 'error'});
          }
          return;
        }
        if (!placement || !ads.ready) return emit('failed', kind, 'no ad ready');
        // The API ends an open reward offer "ignored" at the next ad break; it ends here already, so the
        // offer made again when this ad is over is not held back by the old one.
        Object.keys(ads.breaks).forEach(function(open) {
          if (PLACEMENTS[open] && PLACEMENTS[open].type === 'reward') endBreak(open, {breakStatus: 'ignored'});
        });
        placeBreak(kind, placement, null);
      };

      // The next event as "phase\nkind\ndata", or '' when none waits.
      ads.next = function() {
        var event = ads.queue.shift();
        return event ? event.join('\n') : '';
      };
    },
  },
});
