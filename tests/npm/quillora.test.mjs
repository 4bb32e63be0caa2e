// The npm package as installed from its tarball (node --test in the project it was installed
// into): the examples, the options against the command's, streams of pieces cut anywhere,
// the ambiguities' places in the string, and errors as JavaScript throws them.
// QUILLORA_BIN names the `quillora` command to compare with.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { createReadStream, createWriteStream, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pipeline } from 'node:stream/promises';
import { test } from 'node:test';

import * as quillora from 'quillora';
import { Converter, QuilloraError } from 'quillora';

const COMMAND = process.env.QUILLORA_BIN;

function command(args, text) {
  const run = spawnSync(COMMAND, args, { input: Buffer.from(text) });
  assert.equal(run.status, 0, String(run.stderr));
  return run.stdout.toString();
}

const PIECES = ['中', '文', '头发', '干部', '皇后', '后来', '里面', '一只', '“', '”', '《', '》', '—',
  '　', ' ', 'a', '(', 'Ａ', '，', '😀', '👍🏽', '𠮷', '\n', '\r\n', '\t'];

// A small generator of its own, seeded, so that a failure repeats.
function random(seed) {
  let s = seed >>> 0;
  return (n) => {
    s = (Math.imul(s, 1664525) + 1013904223) >>> 0;
    return s % n;
  };
}

function randomText(next, n = 30) {
  let text = '';
  for (let i = 1 + next(n); i > 0; --i) text += PIECES[next(PIECES.length)];
  return text;
}

test('the issue\'s examples', () => {
  assert.equal(quillora.convert('头发', 's2t'), '頭髮');
  assert.equal(quillora.classical('床前明月光\n疑是地上霜', { chat: true, traditional: false }),
    '疑床\n是前\n地明\n上月\n霜光\n');
  assert.equal(quillora.slant('中文', { chat: true }), '中\n\u3000文');
  assert.equal(quillora.decorate('中文'), '↑中↑文↑\n');
  assert.equal(quillora.traditional('头发'), '頭發');
  assert.match(quillora.version, /^\d+\.\d+\.\d+\.\d+$/);
  assert.ok(quillora.STANDARDS.includes('s2twp'));
});

test('each option is the command\'s', () => {
  const cases = [
    [{}, []],
    [{ traditional: false }, ['--no-traditional']],
    [{ removeSpaces: true }, ['--remove-spaces']],
    [{ halfWidth: true }, ['--half-width']],
    [{ fullWidthBlanks: true }, ['--full-width-blanks']],
    [{ verticalPunctuation: true }, ['--vertical-punctuation']],
    [{ lineColumns: true }, ['--line-columns']],
    [{ leftToRight: true }, ['--left-to-right']],
    [{ chat: true }, ['--chat']],
    [{ separator: '|' }, ['--separator', '|']],
    [{ convert: 's2twp' }, ['--convert', 's2twp']],
    [{ perColumn: 3 }, ['-n', '3']],
    [{ perColumn: '３列', chat: true }, ['-n', '３列', '--chat']],
  ];
  const next = random(24);
  for (const [options, args] of cases) {
    for (let i = 0; i < 5; ++i) {
      const text = randomText(next);
      assert.equal(quillora.classical(text, options), command(['classical', ...args], text), args.join(' '));
    }
  }
  for (let i = 0; i < 10; ++i) {
    const text = randomText(next);
    assert.equal(quillora.slant(text, { convert: 's2t' }) + '\n', command(['slant', '--convert', 's2t'], text));
  }
});

test('bad arguments throw a QuilloraError with the engine\'s message', () => {
  const names = 's2t, t2s, s2tw, tw2s, s2twp, tw2sp, s2hk, hk2s, t2tw, tw2t, t2hk, hk2t, t2jp, jp2t';
  const cases = [
    [() => quillora.classical(''), 'EMPTY_INPUT', 'the input is empty'],
    [() => quillora.slant(''), 'EMPTY_INPUT', 'the input is empty'],
    [() => quillora.classical('中', { perColumn: 0 }), 'BAD_COUNT', 'the per-column count is 0 (or not a number)'],
    [() => quillora.classical('中', { perColumn: -2 }), 'BAD_COUNT', 'the per-column count -2 is below 1'],
    [() => quillora.classical('中', { perColumn: 2 ** 32 }), 'BAD_COUNT',
      'the per-column count \'4294967296\' wraps around to 0 in 32 bits, below 1'],
    [() => quillora.decorate('中', ''), 'EMPTY_MARKER', 'the marker is empty'],
    [() => quillora.convert('中', 's2x'), 'UNKNOWN_STANDARD', `unknown standard 's2x' (one of ${names})`],
    [() => new Converter('nope'), 'UNKNOWN_STANDARD', `unknown standard 'nope' (one of ${names})`],
    [() => quillora.traditional('a\0b'), 'ZERO_BYTE', 'the text holds a zero byte at byte offset 1'],
    [() => quillora.classical('中', { separator: 'a\0' }), 'ZERO_BYTE', 'the separator holds a zero byte'],
    [() => quillora.slant('a'.repeat(50000)), 'TOO_LARGE', 'the result would be larger than 2147483647 bytes'],
  ];
  for (const [call, code, message] of cases) {
    assert.throws(call, (error) => {
      assert.ok(error instanceof QuilloraError && error instanceof Error);
      assert.equal(error.code, code);
      assert.equal(error.message, message);
      return true;
    });
  }
  for (const call of [() => quillora.convert(new Uint8Array(2)), () => quillora.classical('a', { perColumn: 2.5 }),
    () => quillora.classical(null), () => quillora.decorate('a', 5), () => quillora.convert('a', 5)]) {
    assert.throws(call, TypeError);
  }
  assert.equal(quillora.convert('头发'), '頭髮');  // and the engine goes on as before
});

function cut(next, data) {
  const pieces = [];
  for (let at = 0; at < data.length;) {
    const n = next(10);
    pieces.push(data.slice(at, at + n));
    at += n;
  }
  return pieces;
}

test('a converter fed pieces of strings or bytes cut anywhere gives the whole conversion', () => {
  const next = random(7);
  for (let round = 0; round < 100; ++round) {
    const config = quillora.STANDARDS[round % quillora.STANDARDS.length];
    let text = '';
    for (let i = 0; i < 4; ++i) text += randomText(next);
    const whole = quillora.convert(text, config);
    // Strings are cut between code points, bytes anywhere.
    const strings = cut(next, Array.from(text)).map((p) => p.join(''));
    let c = new Converter(config);
    assert.equal(strings.map((p) => c.feed(p)).join('') + c.finish(), whole);
    c.close();
    c = new Converter(config);
    const out = [...cut(next, new TextEncoder().encode(text)).map((p) => c.feed(p)), c.finish()];
    assert.equal(Buffer.concat(out).toString(), whole);
    c.close();
  }
});

test('a converter in a stream pipeline converts a file as it goes', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'quillora-npm-'));
  const text = '头发发财，干净干部\n'.repeat(20000);
  writeFileSync(join(dir, 'in.txt'), text);
  const c = new Converter('s2t');
  await pipeline(createReadStream(join(dir, 'in.txt'), { highWaterMark: 1000 }), (s) => c.transform(s),
    createWriteStream(join(dir, 'out.txt')));
  assert.equal(readFileSync(join(dir, 'out.txt'), 'utf8'), quillora.convert(text));
  const chunks = [];
  await new ReadableStream({ start(ctl) { ctl.enqueue('头'); ctl.enqueue('发'); ctl.close(); } })
    .pipeThrough(new Converter('s2t').transformStream())
    .pipeTo(new WritableStream({ write(chunk) { chunks.push(chunk); } }));
  assert.equal(chunks.join(''), '頭髮');
});

test('a stream stopped by invalid UTF-8 keeps what came before', () => {
  const c = new Converter('s2t');
  assert.equal(c.feed(new Uint8Array([0xe5, 0xa4, 0xb4])).length, 0);  // 头 waits for a phrase
  assert.throws(() => c.feed(new Uint8Array([0xe5, 0x8f, 0x91, 0xff, 0x61])), (error) => {
    assert.equal(error.code, 'INVALID_UTF8');
    assert.equal(error.offset, 6);
    assert.equal(error.message, 'the text: invalid UTF-8 at byte offset 6');
    assert.equal(Buffer.from(error.partial).toString(), '頭髮');
    return true;
  });
  assert.throws(() => c.feed('more'), /finished/);
  c.close();
  assert.throws(() => c.finish(), /closed/);
  const d = new Converter();
  d.feed(new Uint8Array([0x61, 0xe5, 0x8f]));
  assert.throws(() => d.finish(), { code: 'INVALID_UTF8', offset: 1 });
});

test('ambiguities are the command\'s, with places in the string', () => {
  const text = '😀面 发\n𠮷干后台\r\n只 系 里';
  const found = quillora.ambiguities(text, 's2t');
  const lines = command(['convert', '-c', 's2t', '--ambiguities'], text).trim().split('\n');
  assert.deepEqual(lines.map((l) => JSON.parse(l)), found.map((a) => ({
    line: a.line, column: a.column, offset: a.offset, source: a.source, chosen: a.chosen, candidates: a.candidates,
  })));
  assert.ok(found.length >= 5);
  for (const a of found) {
    assert.equal(text.slice(a.index, a.index + a.source.length), a.source);
    assert.equal(a.chosen, a.candidates[0]);
  }
  assert.deepEqual(quillora.ambiguities(''), []);
});
