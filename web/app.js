// The page's controls and what their events do, after the window's rules; the engine runs in a
// worker (worker.js), so that a long layout leaves the page responsive.
'use strict';

(() => {
  const $ = (id) => document.getElementById(id);

  // The window's two fixed markers.
  const kArrowMarker = '\u2191';     // ↑
  const kCurrencyMarker = '\u00A4';  // ¤
  // What the chat switch turns on (for the staircase only the first counts).
  const kChatOptions = ['full-width-blanks', 'vertical-punctuation', 'line-columns'];
  // A computation that ends sooner shows no "working" sign.
  const kWorkingDelayMs = 150;

  const { Generator, Flag, Status } = self.QuilloraProtocol;
  const kRefusals = {
    [Status.tooLarge]: '结果会超过 2 GB，没有生成。',
    [Status.tooLargeForPage]: '结果超过 32 MB，网页里放不下，没有生成。',
    [Status.tooManyCharacters]: '文本里 GBK 以外的不同字符太多，没有生成。',
    [Status.invalidUtf8]: '文本无法读取，没有生成。',
    [Status.outOfMemory]: '内存不够，没有生成。',
    [Status.failed]: '引擎无法加载（本页要从网页服务器打开），没有生成。',
  };

  const status = $('status');
  const say = (text) => { status.textContent = text; };
  const checked = (id) => $(id).checked;

  // The engine. A page opened as a file cannot start a worker: it says how to open it instead.
  const portable = new URLSearchParams(location.search).has('portable');
  let worker = null;
  try {
    worker = new Worker(portable ? 'worker.js?portable' : 'worker.js');
  } catch {
    say('引擎只能在网页服务器上运行：请用 tools/run-web 或任何静态网站打开本页。');
  }
  const waiting = new Map();
  let nextId = 1;
  if (worker) {
    worker.onmessage = ({ data }) => {
      if (data.ready) {
        document.body.dataset.engine = data.build;
        return;
      }
      const done = waiting.get(data.id);
      waiting.delete(data.id);
      if (done) done(data);
    };
    worker.onerror = () => {
      worker = null;
      for (const done of waiting.values()) done({ status: Status.failed });
      waiting.clear();
    };
  }
  const call = (request) => new Promise((done) => {
    if (!worker) {
      done({ status: Status.failed });
      return;
    }
    const id = nextId++;
    waiting.set(id, done);
    worker.postMessage({ id, ...request });
  });

  // Runs one generator and writes 编辑框2 once with its result; no result leaves it as it was.
  // One at a time: a press while the engine works is ignored, as the window's thread would not
  // have seen it until the work was done.
  let busy = false;
  let runs = 0;
  async function generate(request) {
    if (busy) return;
    busy = true;
    const started = performance.now();
    const working = setTimeout(() => {
      document.body.setAttribute('aria-busy', 'true');
      say('正在生成…');
    }, kWorkingDelayMs);
    say('');
    let reply;
    try {
      reply = await call(request);
    } finally {
      clearTimeout(working);
      document.body.removeAttribute('aria-busy');
      busy = false;
    }
    if (reply.status === Status.result) $('编辑框2').value = reply.text;
    say(kRefusals[reply.status] || '');
    // For the tests and the curious, once the box has been drawn: how long the press took to
    // show its result, and the engine's part of it.
    requestAnimationFrame(() => setTimeout(() => {
      document.body.dataset.ms = (performance.now() - started).toFixed(1);
      document.body.dataset.engineMs = reply.ms === undefined ? '' : reply.ms.toFixed(1);
      document.body.dataset.runs = String(++runs);
    }));
  }

  function classical() {
    const perColumn = $('编辑框3').value;
    const lineColumns = checked('line-columns');
    let flags = 0;
    if (checked('选择框3')) flags |= Flag.traditional;
    if (checked('选择框1')) flags |= Flag.removeSpaces;
    if (checked('选择框2')) flags |= Flag.fullWidth;
    if (checked('full-width-blanks')) flags |= Flag.fullWidthBlanks;
    if (checked('vertical-punctuation')) flags |= Flag.verticalPunctuation;
    if (lineColumns) flags |= Flag.lineColumns;
    // A poem: with an empty count box, one column a line, as tall as the longest line.
    if (lineColumns && perColumn === '') flags |= Flag.heightFromLines;
    if (checked('left-to-right')) flags |= Flag.leftToRight;
    generate({
      generator: Generator.classical, text: $('编辑框1').value, argument: perColumn,
      separator: $('separator').value, flags,
    });
  }

  function slanted() {
    const flags = checked('full-width-blanks') ? Flag.fullWidthBlanks : 0;
    generate({
      generator: Generator.slanted, text: $('编辑框1').value, argument: '', separator: '', flags,
    });
  }

  // The marker: the first checked of ↑, ¤ and the custom one; none, or an empty custom marker,
  // decorates nothing.
  function decorate() {
    let marker;
    if (checked('单选框1')) marker = kArrowMarker;
    else if (checked('单选框2')) marker = kCurrencyMarker;
    else if (checked('单选框3')) marker = $('编辑框4').value;
    if (!marker) return;
    generate({
      generator: Generator.decorate, text: $('编辑框2').value, argument: marker, separator: '',
      flags: 0,
    });
  }

  // Paste replaces the whole input box; an empty clipboard empties it. Where the browser keeps
  // the clipboard from the page, the box is made ready for the user's own paste instead.
  async function paste() {
    const box = $('编辑框1');
    let text;
    try {
      text = await navigator.clipboard.readText();
    } catch {
      box.focus();
      box.select();
      say('浏览器不让网页读取剪贴板：请按 Ctrl+V（手机上长按）粘贴。');
      return;
    }
    box.value = text;
    say('');
  }

  // Copy takes the output box as it stands, empty or edited.
  async function copy() {
    const box = $('编辑框2');
    try {
      await navigator.clipboard.writeText(box.value);
      say('已复制。');
      return;
    } catch {
      // An older browser, or a page not served over HTTPS: the selection and the copy command.
    }
    box.focus();
    box.select();
    let copied = false;
    try {
      copied = document.execCommand('copy');
    } catch {
      copied = false;
    }
    say(copied ? '已复制。' : '请按 Ctrl+C（手机上长按）复制选中的文本。');
  }

  // 选 and 缩 show and hide the marker panel where the window widens and narrows.
  function showMarkers(shown) {
    $('分组框1').hidden = !shown;
    $('按钮1').hidden = !shown;
    $('按钮4').setAttribute('aria-expanded', String(shown));
  }

  // The chat switch includes its three options: while it is on they show checked and cannot be
  // changed; off, each is back as it was.
  function chat() {
    const on = checked('chat');
    for (const id of kChatOptions) {
      const box = $(id);
      if (on) {
        box.dataset.own = String(box.checked);
        box.checked = true;
      } else {
        box.checked = box.dataset.own === 'true';
      }
      box.disabled = on;
    }
  }

  $('转换').addEventListener('click', classical);
  $('斜字').addEventListener('click', slanted);
  $('按钮2').addEventListener('click', paste);
  $('按钮3').addEventListener('click', copy);
  $('按钮4').addEventListener('click', () => showMarkers(true));
  $('按钮1').addEventListener('click', () => {
    const focused = document.activeElement === $('按钮1');
    showMarkers(false);
    if (focused) $('按钮4').focus();  // not lost with the button that had it
  });
  $('chat').addEventListener('change', chat);

  // The decoration runs when the button goes down, once for a double click, as in the window;
  // the keyboard (Enter, Space) presses it too.
  const link = $('美化');
  link.addEventListener('mousedown', (e) => {
    if (e.button === 0 && e.detail <= 1) decorate();
  });
  link.addEventListener('click', (e) => {
    if (e.detail === 0) decorate();
  });

  // Typing a custom marker selects it; choosing 自定义 leaves the marker box usable.
  $('编辑框4').addEventListener('focus', () => {
    $('单选框2').checked = false;
    $('单选框1').checked = false;
    $('单选框3').checked = true;
  });
  $('单选框3').addEventListener('click', () => {
    if (checked('单选框3')) $('编辑框4').disabled = false;
  });
})();
