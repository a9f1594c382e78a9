// The one polling wait of the browser tests. Each poll races the wait's own deadline, so a poll that
// never answers (a page that hangs, a driver that stops replying) fails the wait at its time with its
// message instead of holding the test until the runner's time-out.
//
//   waitUntil(what, poll, { timeoutMs, pollMs, test, show })
// resolves to the first value of `poll()` for which `test(value)` holds (truthy by default; either may
// be async); a poll that throws is tried again. At the deadline it throws "timed out after N ms waiting
// for WHAT", with the last value seen (`show` makes it text) or the last error, and whether the last
// poll was still unanswered. within(what, promise, timeoutMs) bounds a single answer the same way;
// sleep(ms) is a pause of the test's own.

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const showJson = (value) => JSON.stringify(value)?.slice(0, 2000);

export async function waitUntil(what, poll, { timeoutMs = 10000, pollMs = 50, test = (value) => value, show = showJson } = {}) {
  const end = Date.now() + timeoutMs;
  const expired = Symbol('expired');
  let timer;
  const deadline = new Promise((resolve) => { timer = setTimeout(resolve, timeoutMs, expired); });
  let last, seen = false, failure = null, unanswered = false;
  try {
    for (;;) {
      const attempt = Promise.resolve().then(poll).then(async (value) => ({ value, done: await test(value) }));
      attempt.catch(() => {});  // an attempt given up on at the deadline may still fail later: nobody waits for it
      const outcome = await Promise.race([attempt.catch((error) => ({ error })), deadline]);
      if (outcome === expired) {
        unanswered = true;
        break;
      }
      if ('error' in outcome) {
        failure = outcome.error;
      } else {
        if (outcome.done) return outcome.value;
        [last, seen, failure] = [outcome.value, true, null];
      }
      if (Date.now() >= end) break;
      await sleep(Math.min(pollMs, end - Date.now()));
      if (Date.now() >= end) break;
    }
  } finally {
    clearTimeout(timer);
  }
  const detail = [
    unanswered ? 'the last poll never answered' : null,
    seen ? `last: ${show(last)}` : null,
    failure ? `last error: ${failure.message ?? failure}` : null,
  ].filter(Boolean).join('; ');
  throw new Error(`timed out after ${timeoutMs} ms waiting for ${what}${detail ? `; ${detail}` : ''}`);
}

// `promise` (a start, an answer awaited once), or a failure naming `what` once `timeoutMs` has passed
// without it.
export async function within(what, promise, timeoutMs) {
  let timer;
  const late = new Promise((resolve, reject) => {
    timer = setTimeout(() => reject(new Error(`timed out after ${timeoutMs} ms waiting for ${what}`)), timeoutMs);
  });
  try {
    return await Promise.race([promise, late]);
  } finally {
    clearTimeout(timer);
  }
}
