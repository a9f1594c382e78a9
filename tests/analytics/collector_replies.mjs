// The browser's sender against the table of the collector's answers that the desktop's sender runs
// too (ReplyDecisionTest.cpp): node collector_replies.mjs SNAKE_ANALYTICS_JS TABLE_JSON
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import vm from 'node:vm';

const [libraryFile, tableFile] = process.argv.slice(2);
// The page's library as Emscripten would merge it, in a context of its own.
const context = {LibraryManager: {library: {}}};
context.mergeInto = (into, functions) => Object.assign(into, functions);
vm.createContext(context);
vm.runInContext(readFileSync(libraryFile, 'utf8'), context, {filename: libraryFile});
const SA = context.LibraryManager.library.$SA;
context.SA = SA;

const defaults = {events: [], batch: 'same', refused: [], serverTs: null};
const {cases} = JSON.parse(readFileSync(tableFile, 'utf8'));
assert.ok(cases.length > 0, 'the table has cases');
let failed = 0;
for (const c of cases) {
  const answer = {call: c.call, status: c.status ?? 0, body: c.body ?? '', overLimit: !!c.overLimit};
  const d = SA.decide(answer, c.sent ?? []);
  // Through JSON: the context's arrays are of another realm.
  const got = JSON.parse(JSON.stringify({
    case: d.what, events: d.events, batch: d.halveBatch ? 'halved' : 'same', wait: d.wait, refused: d.refused,
    serverTs: d.serverTs,
  }));
  try {
    assert.deepStrictEqual(got, {...defaults, ...c.expect});
  } catch (error) {
    failed++;
    console.error(`FAILED: ${c.name}\n${error.message}`);
  }
}
console.log(`${cases.length - failed} of ${cases.length} cases passed`);
process.exit(failed ? 1 : 0);
