// Quillora for JavaScript: the C API of quillora/quillora.h, compiled to WebAssembly
// (quillora.wasm beside this file), with the phrase dictionaries (quillora-phrases.txt beside
// it). One ES module for Node 18 and later, browsers and workers: it loads both files from its
// own folder when imported (no network beyond that folder), after which every function is
// synchronous. Strings in and out; a refusal throws a QuilloraError with the engine's message.

const wasmUrl = new URL('./quillora.wasm', import.meta.url);
const phrasesUrl = new URL('./quillora-phrases.txt', import.meta.url);

const isNode = typeof process === 'object' && typeof process.versions?.node === 'string';

async function readOwnFile(url) {
  if (isNode && url.protocol === 'file:') {
    const fsName = 'node:fs/promises';  // kept out of sight of bundlers for browsers
    const { readFile } = await import(/* webpackIgnore: true */ /* @vite-ignore */ fsName);
    return new Uint8Array(await readFile(url));
  }
  const response = await fetch(url);
  if (!response.ok) throw new Error(`quillora: cannot load ${url}: ${response.status}`);
  return new Uint8Array(await response.arrayBuffer());
}

const [wasmBytes, phraseBytes] = await Promise.all([readOwnFile(wasmUrl), readOwnFile(phrasesUrl)]);
const wasmModule = await WebAssembly.compile(wasmBytes);

// Statuses of quillora.h, as codes.
const CODES = [
  'OK', 'EMPTY_INPUT', 'BAD_COUNT', 'EMPTY_MARKER', 'TOO_LARGE', 'TOO_MANY_CHARACTERS',
  'INVALID_UTF8', 'ZERO_BYTE', 'UNKNOWN_STANDARD', 'NO_PHRASE_DATA', 'BAD_PHRASE_DATA',
  'OUT_OF_MEMORY', 'INVALID_ARGUMENT', 'UNUSABLE_KERNEL', 'INTERNAL_ERROR',
];
const INVALID_ARGUMENT = 12;

// Flags of the layout and the staircase.
const NO_TRADITIONAL = 1 << 0;
const REMOVE_SPACES = 1 << 1;
const HALF_WIDTH = 1 << 2;
const FULL_WIDTH_BLANKS = 1 << 3;
const VERTICAL_PUNCTUATION = 1 << 4;
const LINE_COLUMNS = 1 << 5;
const LEFT_TO_RIGHT = 1 << 6;

const encoder = new TextEncoder();
const decoder = new TextDecoder();

/** The engine refused its arguments (or ran out of memory); `message` is the engine's. */
export class QuilloraError extends Error {
  constructor(message, code, offset = 0, partial = undefined) {
    super(message);
    this.name = 'QuilloraError';
    /** 'EMPTY_INPUT', 'BAD_COUNT', 'EMPTY_MARKER', 'TOO_LARGE', 'INVALID_UTF8', ... */
    this.code = code;
    /** The byte offset (in UTF-8) of invalid text or of a zero byte. */
    this.offset = offset;
    /** A stream stopped by invalid UTF-8: the conversion of everything before it. */
    this.partial = partial;
  }
}

// The engine ended its run: it aborts where it cannot allocate (it is built without exceptions).
class EngineStopped extends Error {}

// The module's instance. A trap (memory exhausted inside the engine) leaves an instance unusable,
// so the next call gets a new one.
let engine = null;

function start() {
  let memory = null;
  const view = () => new DataView(memory.buffer);
  const wasi = {
    proc_exit() {
      throw new EngineStopped();
    },
    environ_sizes_get(count, size) {
      view().setUint32(count, 0, true);
      view().setUint32(size, 0, true);
      return 0;
    },
    environ_get() { return 0; },
    fd_write(fd, iovs, count, written) {
      let total = 0;
      for (let i = 0; i < count; ++i) total += view().getUint32(iovs + 8 * i + 4, true);
      view().setUint32(written, total, true);
      return 0;
    },
    fd_close() { return 0; },
    fd_seek() { return 70; },  // ESPIPE: no file here can seek
  };
  const instance = new WebAssembly.Instance(wasmModule, {
    env: {
      emscripten_notify_memory_growth() {},
      // The engine's key for its table of characters outside GBK (std::random_device).
      // Node 18 has no global crypto without a flag: there Math.random keys it.
      getentropy(at, size) {
        const bytes = new Uint8Array(memory.buffer, at, size);
        if (globalThis.crypto?.getRandomValues) globalThis.crypto.getRandomValues(bytes);
        else for (let i = 0; i < size; ++i) bytes[i] = Math.floor(Math.random() * 256);
        return 0;
      },
    },
    wasi_snapshot_preview1: wasi,
  });
  const exports = instance.exports;
  memory = exports.memory;
  exports._initialize();
  const e = {
    x: exports,
    memory,
    scratch: exports.malloc(8 + 272 + 8),  // a result, an error, a list of ambiguities
  };
  if (!e.scratch) throw new QuilloraError('out of memory', 'OUT_OF_MEMORY');
  const data = exports.malloc(phraseBytes.length);
  if (!data) throw new QuilloraError('out of memory', 'OUT_OF_MEMORY');
  new Uint8Array(memory.buffer, data, phraseBytes.length).set(phraseBytes);
  const status = exports.quillora_load_phrases(data, phraseBytes.length, e.scratch + 8);
  exports.free(data);
  if (status !== 0) throw new QuilloraError(errorMessage(e), CODES[status] ?? String(status));
  return e;
}

function current() {
  if (!engine) engine = start();
  return engine;
}

function errorMessage(e) {
  const bytes = new Uint8Array(e.memory.buffer, e.scratch + 8 + 16, 256);
  return decoder.decode(bytes.subarray(0, bytes.indexOf(0)));
}

// Runs `body(e)` against the engine; whatever the engine traps on drops the instance, so that the
// next call starts afresh, and is reported as no memory left (the one way a call can trap).
function withEngine(body) {
  const e = current();
  const allocated = [];
  const alloc = (size) => {
    const at = e.x.malloc(Math.max(1, size));
    if (!at) throw new QuilloraError('out of memory', 'OUT_OF_MEMORY');
    allocated.push(at);
    return at;
  };
  try {
    return body(e, alloc);
  } catch (error) {
    if (error instanceof EngineStopped || error instanceof WebAssembly.RuntimeError) {
      engine = null;
      throw new QuilloraError('out of memory: the engine stopped', 'OUT_OF_MEMORY');
    }
    throw error;
  } finally {
    if (engine === e) for (const at of allocated) e.x.free(at);
  }
}

// UTF-8 of a text in the engine's memory: [address, size].
function put(e, alloc, text) {
  if (text instanceof Uint8Array) {
    const at = alloc(text.length);
    new Uint8Array(e.memory.buffer, at, text.length).set(text);
    return [at, text.length];
  }
  const at = alloc(text.length * 3);
  const { written } = encoder.encodeInto(text, new Uint8Array(e.memory.buffer, at, text.length * 3));
  return [at, written];
}

// A short argument as a NUL-terminated string, or 0 for none.
function putOption(e, alloc, value, what) {
  if (value === undefined || value === null) return 0;
  if (typeof value !== 'string') throw new TypeError(`${what} must be a string`);
  const zero = value.indexOf('\0');
  if (zero >= 0) {
    throw new QuilloraError(`the ${what} holds a zero byte`, 'ZERO_BYTE', encoder.encode(value.slice(0, zero)).length);
  }
  const [at, size] = put(e, alloc, value + '\0');
  return size ? at : 0;
}

function checkText(text, what = 'text') {
  if (typeof text !== 'string') throw new TypeError(`the ${what} must be a string`);
}

// Reads a status's result (bytes or text), then throws for a refusal.
function takeResult(e, status, binary = false, partialToo = false) {
  const result = view32(e, e.scratch, 2);
  let out = null;
  if (result[0]) {
    const bytes = new Uint8Array(e.memory.buffer, result[0], result[1]);
    out = binary ? bytes.slice() : decoder.decode(bytes);
    e.x.quillora_free(result[0]);
  } else {
    out = binary ? new Uint8Array(0) : '';
  }
  if (status !== 0) throwFor(e, status, partialToo ? out : undefined);
  return out;
}

function throwFor(e, status, partial) {
  const message = errorMessage(e);
  const dv = new DataView(e.memory.buffer);
  const offset = Number(dv.getBigUint64(e.scratch + 8 + 8, true));
  throw new QuilloraError(message, CODES[status] ?? String(status), offset, partial);
}

function view32(e, at, count) {
  const dv = new DataView(e.memory.buffer);
  return Array.from({ length: count }, (_, i) => dv.getUint32(at + 4 * i, true));
}

function cString(e, at) {
  const bytes = new Uint8Array(e.memory.buffer, at);
  return decoder.decode(bytes.subarray(0, bytes.indexOf(0)));
}

/** The library's version, as "1.0.1.0". */
export const version = withEngine((e) => cString(e, e.x.quillora_version()));

/** The phrase standards, named as OpenCC's configurations: s2t, t2s, s2tw, tw2s, s2twp, ... */
export const STANDARDS = Object.freeze(withEngine((e) => cString(e, e.x.quillora_standards()).split(' ')));

/**
 * The classical page: columns of `perColumn` characters standing right to left, read top to
 * bottom, written out row by row (each row ends in "\n").
 */
export function classical(text, options = {}) {
  checkText(text);
  const o = options ?? {};
  let count = o.perColumn;
  if (count !== undefined && count !== null) {
    if (typeof count === 'number' && Number.isInteger(count)) count = String(count);
    else if (typeof count !== 'string') throw new TypeError('perColumn must be an integer or a string');
  }
  const chat = Boolean(o.chat);
  const flags = (o.traditional === undefined || o.traditional ? 0 : NO_TRADITIONAL)
    | (o.removeSpaces ? REMOVE_SPACES : 0)
    | (o.halfWidth ? HALF_WIDTH : 0)
    | (o.fullWidthBlanks || chat ? FULL_WIDTH_BLANKS : 0)
    | (o.verticalPunctuation || chat ? VERTICAL_PUNCTUATION : 0)
    | (o.lineColumns || chat ? LINE_COLUMNS : 0)
    | (o.leftToRight ? LEFT_TO_RIGHT : 0);
  return withEngine((e, alloc) => {
    const [at, size] = put(e, alloc, text);
    const status = e.x.quillora_classical(at, size, putOption(e, alloc, count, 'per-column count'),
      putOption(e, alloc, o.separator, 'separator'), putOption(e, alloc, o.convert, 'standard'),
      flags, e.scratch, e.scratch + 8);
    return takeResult(e, status);
  });
}

/** The staircase: every character on a line of its own, each line further in. */
export function slant(text, options = {}) {
  checkText(text);
  const o = options ?? {};
  const flags = o.fullWidthBlanks || o.chat ? FULL_WIDTH_BLANKS : 0;
  return withEngine((e, alloc) => {
    const [at, size] = put(e, alloc, text);
    const status = e.x.quillora_slant(at, size, putOption(e, alloc, o.convert, 'standard'), flags,
      e.scratch, e.scratch + 8);
    return takeResult(e, status);
  });
}

/** A marker before every character of every line and one more at each line's end. */
export function decorate(text, marker = '\u2191') {
  checkText(text);
  checkText(marker, 'marker');
  return withEngine((e, alloc) => {
    const [at, size] = put(e, alloc, text);
    const status = e.x.quillora_decorate(at, size, putOption(e, alloc, marker, 'marker'), e.scratch,
      e.scratch + 8);
    return takeResult(e, status);
  });
}

/** Simplified to traditional one character at a time, by the window's fixed table. */
export function traditional(text) {
  checkText(text);
  return withEngine((e, alloc) => {
    const [at, size] = put(e, alloc, text);
    return takeResult(e, e.x.quillora_traditional(at, size, e.scratch, e.scratch + 8));
  });
}

/** Phrase by phrase by the standard `config`, byte for byte as `opencc -c CONFIG.json`. */
export function convert(text, config = 's2t') {
  checkText(text);
  return withEngine((e, alloc) => {
    const [at, size] = put(e, alloc, text);
    const status = e.x.quillora_convert(putOption(e, alloc, config, 'standard'), at, size, e.scratch,
      e.scratch + 8);
    return takeResult(e, status);
  });
}

/**
 * Every character whose result was a guess: several candidates, no phrase deciding. `index` is
 * its place in the string (`text.slice(index, index + source.length) === source`).
 */
export function ambiguities(text, config = 's2t') {
  checkText(text);
  return withEngine((e, alloc) => {
    const [at, size] = put(e, alloc, text);
    const list = e.scratch + 8 + 272;
    const status = e.x.quillora_ambiguities_of(putOption(e, alloc, config, 'standard'), at, size, list,
      e.scratch + 8);
    if (status !== 0) throwFor(e, status);
    const [items, count] = view32(e, list, 2);
    const dv = new DataView(e.memory.buffer);
    const bytes = new Uint8Array(e.memory.buffer, at, size);
    const found = [];
    let index = 0;
    let from = 0;
    for (let i = 0; i < count; ++i) {
      const item = items + 40 * i;
      const offset = Number(dv.getBigUint64(item, true));
      index += decoder.decode(bytes.subarray(from, offset)).length;  // UTF-16 units before it
      from = offset;
      const candidates = [];
      const table = dv.getUint32(item + 32, true);
      for (let k = 0; k < dv.getUint32(item + 36, true); ++k) {
        candidates.push(cString(e, dv.getUint32(table + 4 * k, true)));
      }
      found.push({
        index,
        line: Number(dv.getBigUint64(item + 8, true)),
        column: Number(dv.getBigUint64(item + 16, true)),
        offset,
        source: cString(e, dv.getUint32(item + 24, true)),
        chosen: cString(e, dv.getUint32(item + 28, true)),
        candidates,
      });
    }
    e.x.quillora_free(items);
    return found;
  });
}

/**
 * Converts a text given in pieces, in memory that does not grow with it: what `feed` returns is
 * final, and all of it followed by `finish()` is `convert` of the pieces together. Pieces are
 * strings, or Uint8Arrays of UTF-8 cut anywhere (their results are Uint8Arrays then).
 */
// A converter dropped without close() gives its memory in the engine back when collected.
const converters = new FinalizationRegistry(({ owner, handle }) => {
  if (engine === owner) owner.x.quillora_converter_free(handle);
});

export class Converter {
  #engine;
  #handle;
  #binary = false;

  constructor(config = 's2t') {
    withEngine((e, alloc) => {
      const handle = e.x.quillora_converter_new(putOption(e, alloc, config, 'standard'), e.scratch + 8);
      if (!handle) throwFor(e, new DataView(e.memory.buffer).getInt32(e.scratch + 8, true));
      this.#engine = e;
      this.#handle = handle;
      converters.register(this, { owner: e, handle }, this);
    });
  }

  /** Converts what it can of the text so far; the rest waits for more. */
  feed(piece) {
    const binary = piece instanceof Uint8Array;
    if (!binary) checkText(piece, 'piece');
    this.#binary = binary;
    return this.#run((e, alloc) => {
      const [at, size] = put(e, alloc, piece);
      return takeResult(e, e.x.quillora_converter_feed(this.#handle, at, size, e.scratch, e.scratch + 8), binary, true);
    });
  }

  /** The rest of the result, of the kind the pieces were (a string when there were none). */
  finish() {
    return this.#run((e) => takeResult(e, e.x.quillora_converter_finish(this.#handle, e.scratch, e.scratch + 8), this.#binary, true));
  }

  /** Converts an (async) iterable of pieces: for Node's stream.pipeline, or `for await`. */
  async *transform(pieces) {
    for await (const piece of pieces) {
      const out = this.feed(piece);
      if (out.length) yield out;
    }
    const rest = this.finish();
    if (rest.length) yield rest;
  }

  /** The converter as a web TransformStream (pipeThrough). */
  transformStream() {
    return new TransformStream({
      transform: (piece, controller) => {
        const out = this.feed(piece);
        if (out.length) controller.enqueue(out);
      },
      flush: (controller) => {
        const rest = this.finish();
        if (rest.length) controller.enqueue(rest);
      },
    });
  }

  /** Frees the converter's memory in the engine; it takes nothing more. */
  close() {
    if (this.#handle && engine === this.#engine) this.#engine.x.quillora_converter_free(this.#handle);
    if (this.#handle) converters.unregister(this);
    this.#handle = 0;
  }

  #run(body) {
    if (!this.#handle || engine !== this.#engine) throw new Error('the converter is closed');
    try {
      return withEngine(body);
    } catch (error) {
      if (error instanceof QuilloraError && error.code === CODES[INVALID_ARGUMENT]) {
        throw new Error(error.message);  // used after it finished
      }
      throw error;
    }
  }
}
