// engines: chromium firefox webkit
// A browser that cannot store tells the player so on the home screen, in the game's language: with no
// IndexedDB at all, with IndexedDB refused at opening, and with a storage that refuses every save (full);
// and a browser that stores says nothing.
//
//   node storage.test.mjs --dir SITE_DIR [--engine chromium] [--shots DIR]
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { gamePage } from './lib/game.mjs';
import { browserTest } from './lib/runner.mjs';

// The notice's text in each language, from the game's text table.
const table = fs.readFileSync(path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../Res/script-1.csv'), 'utf8');
const [, english, korean] = table.split('\r\n').find((line) => line.startsWith('storageNotice;')).split(';');

// First in the page: the storage taken away as the address asks (?storage=missing|refused|full), and
// the browser's language (?lang=ko-KR; the game takes it only where no saved options exist, as with
// no storage at all).
const sabotage = `<script>(function(){var q=new URLSearchParams(location.search),how=q.get('storage'),lang=q.get('lang');` +
  `if(lang){Object.defineProperty(navigator,'languages',{configurable:true,get:function(){return [lang]}});` +
  `Object.defineProperty(navigator,'language',{configurable:true,get:function(){return lang}});}` +
  `if(how==='missing')Object.defineProperty(window,'indexedDB',{configurable:true,value:undefined});` +
  `if(how==='refused')IDBFactory.prototype.open=function(){throw new DOMException('the storage is off','SecurityError')};` +
  `if(how==='full')IDBObjectStore.prototype.put=function(){throw new DOMException('the storage is full','QuotaExceededError')};` +
  `})();</script>`;

await browserTest(async (t) => {
  const { args, step } = t;
  const browser = await t.launch();
  const { page, problems } = browser;
  // The sabotage goes first in the head (before the probe of an engine that needs one).
  const server = await t.serve({ page: (html) => html.replace('<head>', '<head>' + sabotage) });
  const game = gamePage(page);

  // The home screen past the consent question, as the player reaches it.
  async function home(query) {
    await page.goto(server.url + query);
    return game.reachHome();
  }

  step(`${browser.engine}: a browser that stores says nothing`);
  const stored = await home('');
  assert.equal(stored.home.storageNotice, null);

  for (const [how, lang, text] of [['missing', 'ko-KR', korean], ['refused', 'en-US', english], ['full', 'en-US', english]]) {
    step(`storage ${how} (${lang}): the home screen tells the player`);
    const s = await home(`?storage=${how}&lang=${lang}`);
    assert.equal(s.home.storageNotice?.text, text, `the notice with storage ${how}`);
    await page.screenshot({ path: path.join(args.shotsDir, `notice-${how}.png`) });
  }
  assert.deepEqual(problems, [], 'no console errors');
});
