// The browser tests' one polling wait, without a browser: a poll that never answers fails the wait at
// its own deadline with its message, a poll that throws is tried again, and the value that passed the
// test is what the wait gives back; a single answer awaited within a time fails the same way.
//
//   node wait.test.mjs
import assert from 'node:assert/strict';
import { waitUntil, within } from './lib/wait.mjs';

const never = () => new Promise(() => {});
// The wait's outcome, or 'still waiting' when it has not ended `ms` after its own deadline.
const settle = (wait, ms) => Promise.race([wait.then((value) => ({ value }), (error) => ({ error })),
  new Promise((resolve) => setTimeout(resolve, ms, 'still waiting'))]);

const started = Date.now();
const hung = await settle(waitUntil('the hanging engine', never, { timeoutMs: 300 }), 1000);
assert.notEqual(hung, 'still waiting', 'a poll that never answers ends the wait at its deadline');
assert.match(hung.error.message, /^timed out after 300 ms waiting for the hanging engine; the last poll never answered/);
assert.ok(Date.now() - started < 1000, `at its deadline (${Date.now() - started} ms)`);

// A first poll that answers, a second that hangs: the message still shows what was seen.
let calls = 0;
const halfway = await settle(waitUntil('three', () => (++calls === 1 ? { n: 1 } : never()),
  { timeoutMs: 300, pollMs: 10, test: (s) => s.n === 3 }), 1000);
assert.match(halfway.error.message, /the last poll never answered; last: \{"n":1\}$/);

let tries = 0;
const value = await waitUntil('the third try', () => {
  if (++tries < 3) throw new Error(`try ${tries} failed`);
  return { tries };
}, { timeoutMs: 2000, pollMs: 10, test: async (s) => s.tries === 3 });
assert.deepEqual(value, { tries: 3 }, 'failed polls are tried again; the passing value comes back');

const refused = await settle(waitUntil('a page that only fails', () => { throw new Error('gone'); }, { timeoutMs: 200, pollMs: 10 }), 1000);
assert.match(refused.error.message, /^timed out after 200 ms waiting for a page that only fails; last error: gone$/);
const silent = await settle(within('a start that never says', never(), 200), 1000);
assert.match(silent.error?.message ?? String(silent), /^timed out after 200 ms waiting for a start that never says$/);
assert.equal(await within('an answer', Promise.resolve(42), 200), 42);
console.log('wait test: passed');
