// The page's worker (web/worker.js, as built into the site) run by Node over both engine builds,
// with no browser: a small stand-in for the worker's globals loads it as a browser would, and
// requests go through its onmessage like the page's. Checks results the 32-bit engine must refuse
// before it allocates: their sizes pass 2^32 and 2^31 bytes, and size_t is 32 bits there.
// Usage: node tests/web/worker-test.js SITE_DIR
'use strict';

const fs = require('fs');
const path = require('path');
const vm = require('vm');

const site = process.argv[2];
if (!site) {
  console.error('usage: node worker-test.js SITE_DIR');
  process.exit(2);
}

// Kept in step with web/app.js.
const Generator = { classical: 0, slanted: 1, decorate: 2 };
const Flag = { traditional: 1, fullWidth: 4 };
const Status = { result: 0, tooLarge: 2, outOfMemory: 5 };

let failures = 0;
function check(ok, what) {
  if (!ok) {
    failures += 1;
    console.log(`FAIL: ${what}`);
  }
}

// A worker global scope over worker.js: importScripts runs the engine's script in it, fetch reads
// the site's files, and postMessage hands the replies to `replies`.
function startWorker(query) {
  const replies = [];  // posted and not yet taken
  const takers = [];   // waiting for a reply
  const self = {
    location: { href: `http://localhost/worker.js${query}`, search: query },
    postMessage: (data) => (takers.length ? takers.shift()(data) : replies.push(data)),
  };
  const context = vm.createContext({
    self, console, performance, TextEncoder, TextDecoder, WebAssembly, URLSearchParams, crypto,
    Response, Promise, setTimeout, URL,
    importScripts: (...names) => {
      for (const name of names) {
        vm.runInContext(fs.readFileSync(path.join(site, name), 'utf8'), context, { filename: name });
      }
    },
    fetch: async (url) => new Response(fs.readFileSync(path.join(site, path.basename(String(url)))),
                                       { headers: { 'Content-Type': 'application/wasm' } }),
  });
  vm.runInContext(fs.readFileSync(path.join(site, 'worker.js'), 'utf8'), context,
                  { filename: 'worker.js' });
  const next = () =>
    replies.length ? Promise.resolve(replies.shift()) : new Promise((r) => takers.push(r));
  let id = 0;
  const worker = {
    next,
    reloaded: false,  // whether the engine was started again, as after a trap
    async run(request) {
      id += 1;
      self.onmessage({ data: { id, separator: '', flags: 0, ...request } });
      for (;;) {
        const reply = await next();
        if (reply.id === id) return reply;
        if (reply.ready) worker.reloaded = true;
      }
    },
  };
  return worker;
}

async function main() {
  for (const query of ['', '?portable']) {
    const worker = startWorker(query);
    const ready = await worker.next();
    const build = query ? 'portable' : 'simd';
    check(ready.ready && ready.build === build, `${build}: the engine loads (${JSON.stringify(ready)})`);

    const small = await worker.run({ generator: Generator.decorate, text: '中文', argument: '↑' });
    check(small.status === Status.result && small.text === '↑中↑文↑\n',
          `${build}: a small decoration gives ${JSON.stringify(small)}`);

    // A marker of one long grapheme cluster, a cell of two bytes in the engine: 4,295,271,802
    // bytes of UTF-8 for 42,950 cells (2^32 + 304,506), and 2,500,200,002 for 25,000.
    const marker = 'e' + '\u0301'.repeat(50000);
    for (const cells of [42950, 25000]) {
      const started = Date.now();
      const r = await worker.run({ generator: Generator.decorate, text: '中'.repeat(cells),
                                   argument: marker });
      check(r.status === Status.tooLarge,
            `${build}: ${cells} cells with a 100,001-byte marker give status ${r.status}, not ` +
            `${Status.tooLarge} (too large)`);
      console.log(`${build}: ${cells} cells with a long marker answered in ${Date.now() - started} ms`);
    }
    // A phrase standard: the data read on request, the text converted and laid out with the table
    // off, and each guess found in the layout (幹 and 後, by the command's --ambiguities).
    const loaded = await worker.run({ loadPhrases: true });
    check(loaded.status === Status.result && loaded.bytes > 1000000,
          `${build}: the phrase data loads as ${JSON.stringify(loaded)}`);
    const phrases = await worker.run({
      generator: Generator.classical, text: '干，后\n头发发财，皇后', argument: '5',
      flags: Flag.traditional | Flag.fullWidth, standard: 's2t', marks: true });
    const marked = (phrases.guesses || [])
      .map((g) => [g.chosen, phrases.text.slice(g.cell, g.cell + 1)]);
    check(phrases.status === Status.result &&
          phrases.text === '  發幹\n  財，\n  ，後\n  皇頭\n  后髮\n' &&
          JSON.stringify(marked) === '[["幹","幹"],["後","後"]]',
          `${build}: by s2t the worker gives ${JSON.stringify(phrases)}`);

    // The same engine goes on: no trap restarted it.
    const after = await worker.run({ generator: Generator.slanted, text: '中文', argument: '' });
    check(after.status === Status.result && after.text === '中\n  文' && !worker.reloaded,
          `${build}: after the refusals the staircase gives ${JSON.stringify(after)}` +
          (worker.reloaded ? ' from an engine started again' : ''));
  }
  if (failures) {
    console.log(`${failures} failed`);
    process.exit(1);
  }
  console.log('all passed');
}

main().catch((e) => {
  console.log(e.stack || String(e));
  process.exit(1);
});
