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

const { Status } = self.QuilloraProtocol;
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

self.onmessage = async ({ data }) => {
  await loading;
  let reply;
  if (!engine) {
    reply = { status: Status.failed };
  } else {
    try {
      reply = run(engine, data);
    } catch {
      // The engine aborts when memory runs out mid-way: start a fresh one for the next press.
      reply = { status: Status.outOfMemory };
      engine = null;
      load();
    }
  }
  self.postMessage({ id: data.id, ...reply });
};
