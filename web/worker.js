// Runs the engine off the page's thread. Loads the WebAssembly SIMD build where the browser can
// run it and the portable one elsewhere (or when the page asks with ?portable).
'use strict';

// A module whose one function uses a SIMD instruction (i8x16.splat): valid only where SIMD is.
const kSimdProbe = new Uint8Array([
  0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00,  // magic, version
  0x01, 0x05, 0x01, 0x60, 0x00, 0x01, 0x7b,        // type: () -> v128
  0x03, 0x02, 0x01, 0x00,                          // one function of that type
  0x0a, 0x08, 0x01, 0x06, 0x00, 0x41, 0x00, 0xfd, 0x0f, 0x0b,  // i32.const 0, i8x16.splat
]);
const build = new URLSearchParams(self.location.search).has('portable') ||
    !WebAssembly.validate(kSimdProbe) ? 'portable' : 'simd';
importScripts('protocol.js', `quillora-${build}.js`);

const { Flag, Status } = self.QuilloraProtocol;
// The largest result handed to the page: a text box takes about a second for every 10 MB it is
// given, during which the page cannot respond.
const kPageLimit = 32 * 1024 * 1024;

const encoder = new TextEncoder();
const decoder = new TextDecoder();

let engine = null;
let loading = null;
function load() {
  loading = createQuilloraEngine().then((m) => {
    engine = m;
    self.postMessage({ ready: true, build });
  }, () => {
    engine = null;
  });
}
load();

// Copies a string into the module's memory as UTF-8: [pointer, length]; pointer 0 when there is
// no room.
function put(m, s) {
  const room = s.length * 3 + 1;  // a UTF-16 unit is at most three bytes of UTF-8
  const p = m._malloc(room);
  if (!p) return [0, 0];
  const { written } = encoder.encodeInto(s, m.HEAPU8.subarray(p, p + room));
  return [p, written];
}

function run(m, request) {
  const texts = [request.text, request.argument, request.separator].map((s) => put(m, s));
  try {
    if (texts.some(([p]) => !p)) return { status: Status.outOfMemory };
    const started = performance.now();
    const status = m._quillora_run(request.generator, ...texts.flat(), request.flags);
    let text = '';
    if (status === Status.result) {
      const p = m._quillora_result();
      const size = m._quillora_result_size();
      if (size > kPageLimit) {
        m._quillora_release();
        return { status: Status.tooLargeForPage };
      }
      text = decoder.decode(m.HEAPU8.subarray(p, p + size));
      m._quillora_release();
    }
    return { status, text, ms: performance.now() - started };
  } finally {
    for (const [p] of texts) if (p) m._free(p);
  }
}

// ------------------------------------------------------------------------------------------
// Phrase standards. Their data is fetched from the site when a standard is first asked for, and
// kept, so that an engine started again reads it without another fetch.

const kPhraseFile = 'opencc.txt';
// Guesses are looked for in texts up to this many UTF-16 units: looking costs about ten times the
// conversion.
const kGuessLimit = 100000;
// Where a guessed character is found in a layout: the converted text is laid out again with each
// guess's first character replaced by a character of its own from the supplementary private use
// area (outside GBK, a cell alone like a Chinese character, so nothing else moves), this many
// at a time (the engine's cells hold at most 6,497 different characters outside GBK).
const kMarkBase = 0xF0000;
const kMarksPerLayout = 4096;

let phraseBytes = null;    // the file, once fetched
let phraseFile = null;     // its sizes and the time it took, for the page
let phraseFetch = null;    // the fetch under way
let phrasesIn = null;      // the engine that has read the file

function fetchPhrases() {
  if (!phraseFetch) {
    const started = performance.now();
    phraseFetch = fetch(kPhraseFile).then((response) => {
      if (!response.ok) throw new Error(`${response.status}`);
      return response.arrayBuffer();
    }).then((buffer) => {
      phraseBytes = new Uint8Array(buffer);
      phraseFile = { bytes: phraseBytes.length, ms: performance.now() - started };
    }).catch(() => {
      phraseFetch = null;  // the next request tries again
    });
  }
  return phraseFetch;
}

// Whether the engine has the phrase data, fetching and reading it if need be.
async function phrases() {
  if (engine && phrasesIn === engine) return true;
  if (!phraseBytes) await fetchPhrases();
  const m = engine;
  if (!phraseBytes || !m) return false;
  if (phrasesIn === m) return true;
  const started = performance.now();
  const p = m._malloc(phraseBytes.length);
  if (!p) return false;
  m.HEAPU8.set(phraseBytes, p);
  const status = m._quillora_load_phrases(p, phraseBytes.length);
  m._free(p);
  if (status !== Status.result) return false;
  phrasesIn = m;
  phraseFile.readMs = performance.now() - started;
  return true;
}

// Converts the request's text by its standard, with the guesses where the request asks for them
// (`marks`) and the text is short enough: { status, converted, guesses (null: not looked for) }.
function convert(m, request) {
  const look = !!request.marks && request.text.length <= kGuessLimit;
  const args = [request.standard, request.text].map((s) => put(m, s));
  try {
    if (args.some(([p]) => !p)) return { status: Status.outOfMemory };
    const status = m._quillora_convert_phrases(...args.flat(), look ? 1 : 0);
    if (status !== Status.result) return { status };
    const text = (p, size) => decoder.decode(m.HEAPU8.subarray(p, p + size));
    const converted = text(m._quillora_phrase_text(), m._quillora_phrase_text_size());
    const guesses = !look ? null :
      JSON.parse(text(m._quillora_phrase_guesses(), m._quillora_phrase_guesses_size()))
        .map(([at, length, chosen, source, candidates]) =>
          ({ at, length, chosen, source, candidates }));
    m._quillora_phrase_release();
    return { status, converted, guesses };
  } finally {
    for (const [p] of args) if (p) m._free(p);
  }
}

// Where each guess stands in `result`, the layout of `converted` by `request`: the UTF-16 index
// of its cell, or -1 where it could not be found.
function locate(m, request, converted, guesses, result) {
  const cells = guesses.map(() => -1);
  let batch = kMarksPerLayout;
  for (let first = 0; first < guesses.length;) {
    const n = Math.min(batch, guesses.length - first);
    const parts = [];
    let from = 0;
    for (let i = 0; i < n; i++) {
      const { at } = guesses[first + i];
      parts.push(converted.slice(from, at), String.fromCodePoint(kMarkBase + i));
      from = at + (converted.codePointAt(at) > 0xffff ? 2 : 1);
    }
    parts.push(converted.slice(from));
    const marked = run(m, { ...request, text: parts.join('') });
    if (marked.status === Status.tooManyCharacters && batch > 1) {
      batch >>= 1;  // the text has many characters outside GBK of its own
      continue;
    }
    if (marked.status !== Status.result) break;
    // The two layouts differ only where a mark stands.
    const a = result;
    const b = marked.text;
    for (let i = 0, j = 0; i < a.length && j < b.length;) {
      const ca = a.codePointAt(i);
      const cb = b.codePointAt(j);
      if (ca !== cb && cb >= kMarkBase && cb < kMarkBase + n) cells[first + cb - kMarkBase] = i;
      i += ca > 0xffff ? 2 : 1;
      j += cb > 0xffff ? 2 : 1;
    }
    first += n;
  }
  return cells;
}

// The classical layout by a phrase standard: the text converted (unless the request brings it
// converted, with the guesses it holds, as after a choice among a guess's candidates), then laid
// out with the table off.
function runPhrases(m, request) {
  const started = performance.now();
  let { text: converted, guesses = null } = request;
  if (!request.converted) {
    const c = convert(m, request);
    if (c.status !== Status.result) return { status: c.status };
    ({ converted, guesses } = c);
  }
  const layout = { ...request, text: converted, flags: request.flags & ~Flag.traditional };
  const reply = run(m, layout);
  if (reply.status !== Status.result) return reply;
  if (guesses && guesses.length) {
    const cells = locate(m, layout, converted, guesses, reply.text);
    guesses = guesses.map((g, i) => ({ ...g, cell: cells[i] }));
  }
  return { ...reply, converted, guesses, ms: performance.now() - started };
}

self.onmessage = async ({ data }) => {
  await loading;
  let reply;
  if (!engine) {
    reply = { status: Status.failed };
  } else if ((data.loadPhrases || (data.standard && !data.converted)) && !(await phrases())) {
    reply = { status: Status.phrasesUnavailable };
  } else if (data.loadPhrases) {
    reply = { status: Status.result, ...phraseFile };
  } else {
    try {
      reply = data.standard || data.converted ? runPhrases(engine, data) : run(engine, data);
    } catch {
      // The engine aborts when memory runs out mid-way: start a fresh one for the next press.
      reply = { status: Status.outOfMemory };
      engine = null;
      load();
    }
  }
  self.postMessage({ id: data.id, ...reply });
};
