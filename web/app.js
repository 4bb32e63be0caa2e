// The page's controls and what their events do, after the window's rules; the engine runs in a
// worker (worker.js), so that a long layout leaves the page responsive. Beyond the window: the
// page says why a press gave no result, draws the result as a page (the preview, and pictures to
// save or share), remembers its settings, and works offline once it has been opened.
'use strict';

(() => {
  const $ = (id) => document.getElementById(id);
  const { Generator, Flag, Status } = self.QuilloraProtocol;
  const Grid = self.QuilloraGrid;

  // The window's two fixed markers.
  const kArrowMarker = '\u2191';     // ↑
  const kCurrencyMarker = '\u00A4';  // ¤
  // What the chat switch turns on (for the staircase only the first counts).
  const kChatOptions = ['full-width-blanks', 'vertical-punctuation', 'line-columns'];
  // A computation that ends sooner shows no "working" sign.
  const kWorkingDelayMs = 150;
  // The largest count the engine reads: counts are 32-bit.
  const kMaxCount = 2147483647;
  // The preview follows typing and options after this pause, for texts up to this many UTF-16
  // units; a longer text is drawn when a button is pressed.
  const kPreviewDelayMs = 150;
  const kLivePreviewLimit = 100000;
  // Cell sizes in CSS pixels: the preview's, and the pictures' (drawn at twice the pixels, and
  // smaller where a picture would pass what browsers draw in one canvas).
  const kPreviewCell = 24;
  const kPictureCell = 32;
  const kPictureScale = 2;
  const kSmallestPictureCell = 10;
  const kLargestPictureSide = 16384;
  const kLargestPictureArea = 128 * 1024 * 1024;

  const kRefusals = {
    [Status.emptyText]: () => '没有文字：请先在“要转换文本”里输入或粘贴文字。',
    [Status.badCount]: () => `每列字数要是 1 到 ${kMaxCount} 的整数（现在是“${$('编辑框3').value}”）。`,
    [Status.emptyMarker]: () => '自定义标记是空的：请在“自定义”下面的框里写上标记。',
    [Status.tooLarge]: () => '结果会超过 2 GB，没有生成。',
    [Status.tooLargeForPage]: () => '结果超过 32 MB，网页里放不下，没有生成。',
    [Status.tooManyCharacters]: () => '文本里 GBK 以外的不同字符太多，没有生成。',
    [Status.invalidUtf8]: () => '文本无法读取，没有生成。',
    [Status.outOfMemory]: () => '内存不够，没有生成。',
    [Status.failed]: () => '转换引擎没有加载，没有生成。',
    [Status.phrasesUnavailable]: () => '词典没有下载成功，没有生成：请联网后再按一次，或选“字表”。',
  };
  const kFromFile = '这个网页要从它的网址打开（http:// 或 https:// 开头），' +
    '直接双击打开的文件不能转换：浏览器不让文件里的网页运行转换引擎。';

  const status = $('status');
  const say = (text, refusal = false, where = status) => {
    where.textContent = text;
    where.classList.toggle('refusal', refusal);
  };
  const checked = (id) => $(id).checked;
  const input = $('编辑框1');
  const output = $('编辑框2');

  // ------------------------------------------------------------------------------------------
  // The engine. A page opened as a file cannot run it: it says how to open the page instead.

  const fromFile = location.protocol === 'file:';
  const portable = new URLSearchParams(location.search).has('portable');
  let worker = null;
  if (fromFile) {
    say(kFromFile, true);
  } else {
    try {
      worker = new Worker(portable ? 'worker.js?portable' : 'worker.js');
    } catch {
      say(kFromFile, true);
    }
  }
  const waiting = new Map();
  let nextId = 1;
  if (worker) {
    worker.onmessage = ({ data }) => {
      if (data.ready) {
        document.body.dataset.engine = data.build;
        keepOffline(data.build);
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

  // ------------------------------------------------------------------------------------------
  // Phrase standards: 繁体 converts by the table, or by a standard's phrases, whose data the
  // worker fetches when one is first chosen (it is five times the rest of the page).

  // The standard that 繁体 converts by now: '' for the table.
  const standard = () => (checked('选择框3') ? $('standard').value : '');

  let phrasesState = 'none';  // 'loading', 'ready' or 'failed'
  function phrasesAre(state, said = '', refusal = false) {
    phrasesState = state;
    document.body.dataset.phrases = state;
    say(said, refusal, $('standard-status'));
  }

  // Fetches the data, unless it is in or on its way, saying so beside the choice.
  function loadPhrases() {
    if (phrasesState === 'loading' || phrasesState === 'ready') return;
    phrasesAre('loading', '正在下载词典（约 500 KB）…');
    const started = performance.now();
    call({ loadPhrases: true }).then((reply) => {
      if (reply.status === Status.result) {
        document.body.dataset.phrasesMs = (performance.now() - started).toFixed(1);
        document.body.dataset.phrasesBytes = String(reply.bytes);
      }
      if (phrasesState === 'loading') phrasesAnswered(reply.status === Status.result);
    });
  }

  // Whether the data was there for a request that needed it: it may have come, or failed, since
  // the choice. Once there, the service worker keeps it for use offline.
  function phrasesAnswered(ok) {
    if (ok && phrasesState !== 'ready') {
      phrasesAre('ready');
      keep(['opencc.txt']).then((kept) => {
        if (kept) document.body.dataset.phrasesOffline = 'ready';
      });
    } else if (!ok) {
      phrasesAre('failed', '词典没有下载成功：请联网后再选一次。', true);
    }
  }

  // ------------------------------------------------------------------------------------------
  // Requests: what a generator would be given now.

  function classicalRequest() {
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
    return {
      generator: Generator.classical, text: input.value, argument: perColumn,
      separator: $('separator').value, flags, standard: standard(),
    };
  }

  function slantedRequest() {
    const flags = checked('full-width-blanks') ? Flag.fullWidthBlanks : 0;
    return {
      generator: Generator.slanted, text: input.value, argument: '', separator: '', flags,
      standard: '',
    };
  }

  const requestFor = (generator) =>
    generator === Generator.slanted ? slantedRequest() : classicalRequest();
  const sameRequest = (a, b) => a.generator === b.generator && a.flags === b.flags &&
    a.argument === b.argument && a.separator === b.separator && a.standard === b.standard &&
    a.text === b.text;

  // What the output box holds: the request whose result it is (null: none), and how to draw
  // it. The last generator pressed is the one the preview follows.
  let basis = null;
  let boxStyle = null;
  let lastGenerator = Generator.classical;
  // With a phrase standard, the converted text the box was laid out from and its guesses
  // ({ at, length, chosen, source, candidates, cell }; null when the text was too long to look
  // for them); null for any other result.
  let boxPhrases = null;

  function styleOf(request, decorated = false) {
    const classical = request.generator === Generator.classical && !decorated;
    return { kind: classical ? 'classical' : 'plain', rules: classical && request.separator === '' };
  }

  // The box is old when it holds a result that the settings and text in view would not give,
  // or that a refused press left behind: it is marked, not emptied, so nothing is lost.
  function stale() {
    return output.value !== '' && basis !== null && !sameRequest(basis, requestFor(lastGenerator));
  }
  function markStale() {
    const old = stale();
    output.classList.toggle('stale', old);
    $('stale').hidden = !old;
    return old;
  }

  // ------------------------------------------------------------------------------------------
  // The generators and the decoration.

  // Runs one generator and writes 编辑框2 once with its result; no result leaves it as it was,
  // marked as old, and says why beside the buttons. One at a time: a press while the engine
  // works is ignored, as the window's thread would not have seen it until the work was done.
  let busy = false;
  let runs = 0;
  async function generate(request, onResult, where = status) {
    if (busy) return;
    busy = true;
    const started = performance.now();
    const working = setTimeout(() => {
      document.body.setAttribute('aria-busy', 'true');
      say('正在生成…');
    }, kWorkingDelayMs);
    say('');
    say('', false, $('marker-status'));
    let reply;
    try {
      reply = await call(request);
    } finally {
      clearTimeout(working);
      document.body.removeAttribute('aria-busy');
      busy = false;
    }
    if (request.standard) phrasesAnswered(reply.status !== Status.phrasesUnavailable);
    if (reply.status === Status.result) {
      output.value = reply.text;
      onResult(reply);
      say('');
    } else {
      say('');
      const refusal = kRefusals[reply.status];
      say(refusal ? refusal() : '', true, where);
    }
    markStale();
    showPreview();
    // For the tests and the curious, once the box has been drawn: how long the press took to
    // show its result, and the engine's part of it.
    requestAnimationFrame(() => setTimeout(() => {
      document.body.dataset.ms = (performance.now() - started).toFixed(1);
      document.body.dataset.engineMs = reply.ms === undefined ? '' : reply.ms.toFixed(1);
      document.body.dataset.runs = String(++runs);
    }));
  }

  function press(generator) {
    if (busy) return;
    lastGenerator = generator;
    const request = requestFor(generator);
    if (request.standard) request.marks = true;  // the guesses, to mark in the preview
    generate(request, (reply) => {
      basis = request;
      boxStyle = styleOf(request);
      boxPhrases = request.standard ?
        { request, converted: reply.converted, guesses: reply.guesses } : null;
    });
  }
  const classical = () => press(Generator.classical);
  const slanted = () => press(Generator.slanted);

  // The marker: the first checked of ↑, ¤ and the custom one; an empty custom marker decorates
  // nothing and says so.
  function decorate() {
    let marker = '';
    if (checked('单选框1')) marker = kArrowMarker;
    else if (checked('单选框2')) marker = kCurrencyMarker;
    else if (checked('单选框3')) marker = $('编辑框4').value;
    if (!checked('单选框1') && !checked('单选框2') && !checked('单选框3')) return;
    const request = {
      generator: Generator.decorate, text: output.value, argument: marker, separator: '', flags: 0,
    };
    generate(request, () => {
      boxStyle = { kind: 'plain', rules: false };
      boxPhrases = null;
    }, $('marker-status'));
  }

  // ------------------------------------------------------------------------------------------
  // The small commands.

  // Paste replaces the whole input box; an empty clipboard empties it. Where the browser keeps
  // the clipboard from the page, the box is made ready for the user's own paste instead.
  async function paste() {
    let text;
    try {
      text = await navigator.clipboard.readText();
    } catch {
      input.focus();
      input.select();
      say('浏览器不让网页读取剪贴板：请按 Ctrl+V（手机上长按）粘贴。');
      return;
    }
    input.value = text;
    say('');
    changed();
  }

  // Copy takes the output box as it stands, empty or edited.
  async function copy() {
    try {
      await navigator.clipboard.writeText(output.value);
      say('已复制。');
      return;
    } catch {
      // An older browser, or a page not served over HTTPS: the selection and the copy command.
    }
    output.focus();
    output.select();
    let copied = false;
    try {
      copied = document.execCommand('copy');
    } catch {
      copied = false;
    }
    say(copied ? '已复制。' : '请按 Ctrl+C（手机上长按）复制选中的文本。');
  }

  function clear() {
    input.value = '';
    input.focus();
    say('');
    changed();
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

  // ------------------------------------------------------------------------------------------
  // Settings: every option, the count, the separator, the marker and the picture's colours are
  // kept in this browser; the texts never are.

  const kSettingsKey = 'quillora.settings';
  const kBoxes = ['选择框1', '选择框2', '选择框3', ...kChatOptions, 'left-to-right'];
  const kTexts = ['编辑框3', 'separator', '编辑框4'];
  const kRadios = ['单选框1', '单选框2', '单选框3'];

  function saveSettings() {
    const on = checked('chat');
    const settings = { chat: on, picture: $('picture-theme').value, standard: $('standard').value };
    for (const id of kBoxes) {
      const held = on && kChatOptions.includes(id);
      settings[id] = held ? $(id).dataset.own === 'true' : checked(id);
    }
    for (const id of kTexts) settings[id] = $(id).value;
    settings.marker = kRadios.find(checked) || null;
    try {
      localStorage.setItem(kSettingsKey, JSON.stringify(settings));
    } catch {
      // Storage refused (a private window, a full disk): the page works without it.
    }
  }

  function applySettings(settings) {
    if (checked('chat')) {
      $('chat').checked = false;
      chat();
    }
    for (const id of kBoxes) {
      if (typeof settings[id] === 'boolean') $(id).checked = settings[id];
    }
    for (const id of kTexts) {
      if (typeof settings[id] === 'string') $(id).value = settings[id];
    }
    if (kRadios.includes(settings.marker)) {
      for (const id of kRadios) $(id).checked = id === settings.marker;
    }
    const chosen = [['picture-theme', settings.picture], ['standard', settings.standard]];
    for (const [id, value] of chosen) {
      const select = $(id);
      if ([...select.options].some((o) => o.value === value)) select.value = value;
    }
    if (settings.chat === true) {
      $('chat').checked = true;
      chat();
    }
  }

  function loadSettings() {
    let settings = null;
    try {
      settings = JSON.parse(localStorage.getItem(kSettingsKey));
    } catch {
      settings = null;
    }
    if (settings && typeof settings === 'object') applySettings(settings);
  }

  // Back to the window's initial states, as the page's own HTML gives them.
  function resetSettings() {
    const defaults = { chat: false, picture: 'auto', standard: '', marker: null };
    for (const id of kBoxes) defaults[id] = $(id).defaultChecked;
    for (const id of kTexts) defaults[id] = $(id).defaultValue;
    defaults.marker = kRadios.find((id) => $(id).defaultChecked) || null;
    applySettings(defaults);
    try {
      localStorage.removeItem(kSettingsKey);
    } catch {
      // Nothing kept, nothing to remove.
    }
    changed(false);
  }

  // ------------------------------------------------------------------------------------------
  // The preview: the output box's result drawn as a page, or, while the box is old or empty, what
  // the last generator would make of the text and options in view.

  const preview = $('preview');
  const canvas = preview.querySelector('canvas');
  const sizer = preview.querySelector('.sizer');
  let shown = null;       // { grid, style }: what the preview draws
  let previewTimer = 0;
  let previewTurn = 0;    // answers to older requests are dropped
  let previews = 0;
  let holdPlace = false;  // the next grid shown keeps the preview's scroll position

  function theme() {
    const chosen = $('picture-theme').value;
    if (chosen !== 'auto') return chosen;
    return matchMedia('(prefers-color-scheme: dark)').matches ? 'dark' : 'light';
  }

  function note(text) {
    $('preview-note').textContent = text;
  }

  // Draws the visible part of the shown grid; the canvas stays in view as the box scrolls.
  function drawPreview() {
    if (!shown) {
      sizer.style.width = sizer.style.height = '0px';
      canvas.width = canvas.height = 0;
      canvas.style.width = canvas.style.height = '0px';
      return;
    }
    const style = { ...shown.style, theme: theme() };
    const { width, height } = Grid.size(shown.grid, style, kPreviewCell);
    sizer.style.width = `${width}px`;
    sizer.style.height = `${height}px`;
    const w = Math.min(width, preview.clientWidth);
    const h = Math.min(height, preview.clientHeight);
    const ratio = devicePixelRatio || 1;
    canvas.style.width = `${w}px`;
    canvas.style.height = `${h}px`;
    canvas.width = Math.round(w * ratio);
    canvas.height = Math.round(h * ratio);
    const ctx = canvas.getContext('2d');
    ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
    Grid.draw(ctx, shown.grid, style, kPreviewCell, preview.scrollLeft, preview.scrollTop, w, h,
              shown.marks);
  }

  // Shows a grid: a classical page starts at its right edge, where it is read from, unless its
  // first column stands at the left.
  function show(text, style, started, guesses = null) {
    closeGuesses();
    shown = text === '' ? null : { grid: Grid.build(text), style, marks: [], guessAt: new Map() };
    if (shown && guesses) {
      guesses.forEach((g, index) => {
        const place = g.cell >= 0 ? Grid.locate(shown.grid, g.cell) : null;
        if (!place) return;
        shown.marks.push(place);
        shown.guessAt.set(place.join(), index);
      });
    }
    drawPreview();
    if (shown && !holdPlace) {
      const rightToLeft = style.kind === 'classical' && !checked('left-to-right');
      preview.scrollLeft = rightToLeft ? preview.scrollWidth : 0;
      preview.scrollTop = 0;
    }
    document.body.dataset.previewMs = (performance.now() - started).toFixed(1);
    holdPlace = false;
    document.body.dataset.guesses = String(shown ? shown.marks.length : 0);
    document.body.dataset.previews = String(++previews);
  }

  // Now, with the box's result when it is current; else, after a pause, the live layout.
  function showPreview() {
    clearTimeout(previewTimer);
    previewTurn++;
    if (output.value !== '' && !stale()) {
      const guesses = boxPhrases && boxPhrases.guesses;
      show(output.value, boxStyle || { kind: 'plain', rules: false }, performance.now(), guesses);
      const marked = shown ? shown.marks.length : 0;
      note(boxPhrases && !guesses ? '文字较长，没有标出猜的字。' :
        marked ? `下划线的 ${marked} 个字是猜的：点一下可以换。` : '');
      return;
    }
    previewTimer = setTimeout(livePreview, kPreviewDelayMs);
  }

  async function livePreview() {
    const request = requestFor(lastGenerator);
    const turn = ++previewTurn;
    const started = performance.now();
    if (request.text.length > kLivePreviewLimit) {
      note('文字较长：按按钮后预览。');
      show('', null, started);
      return;
    }
    const reply = await call(request);
    if (turn !== previewTurn) return;
    if (reply.status === Status.result) {
      const button = lastGenerator === Generator.slanted ? '生成斜字' : '古文转换';
      note(output.value === '' ? '' : `按“${button}”放进转换后文本`);
      show(reply.text, styleOf(request), started);
    } else {
      const refusal = kRefusals[reply.status];
      note(request.text === '' ? '' : (refusal ? refusal() : ''));
      show('', null, started);
    }
  }

  // ------------------------------------------------------------------------------------------
  // Guesses: a character that a phrase standard converted with no phrase to decide between its
  // candidates is underlined in the preview; a tap lists the candidates, and the one chosen
  // takes its place in the converted text, which is laid out again, so that the output box and
  // the pictures hold it where the layout puts it.

  const guessMenu = $('guess-menu');

  function closeGuesses() {
    if (guessMenu.hidden) return false;
    guessMenu.hidden = true;
    return true;
  }

  // The candidates of guess `index`, in a small menu under its cell.
  function openGuesses(index, [row, cell]) {
    const g = boxPhrases.guesses[index];
    $('guess-caption').textContent = `“${g.source}”可以换成：`;
    const choices = $('guess-choices');
    choices.replaceChildren(...g.candidates.map((candidate) => {
      const b = document.createElement('button');
      b.type = 'button';
      b.textContent = candidate;
      b.setAttribute('aria-pressed', String(candidate === g.chosen));
      b.addEventListener('click', () => {
        closeGuesses();
        choose(index, candidate);
      });
      return b;
    }));
    guessMenu.hidden = false;
    const box = Grid.cellBox(shown.grid, { ...shown.style, theme: theme() }, kPreviewCell, row,
                             cell);
    const area = guessMenu.offsetParent.getBoundingClientRect();
    const at = canvas.getBoundingClientRect();
    const left = at.left - area.left + box.x - preview.scrollLeft;
    const top = at.top - area.top + box.y + box.height - preview.scrollTop + 2;
    guessMenu.style.left = `${Math.max(0, Math.min(left, area.width - guessMenu.offsetWidth))}px`;
    guessMenu.style.top = `${top}px`;
    choices.querySelector('[aria-pressed="true"]')?.focus();
  }

  function choose(index, candidate) {
    const p = boxPhrases;
    const g = p && p.guesses[index];
    if (!g || candidate === g.chosen) return;
    const converted = p.converted.slice(0, g.at) + candidate + p.converted.slice(g.at + g.length);
    const shift = candidate.length - g.length;
    const guesses = p.guesses.map((x, i) => (i === index ? { ...x, chosen: candidate,
      length: candidate.length } : i > index ? { ...x, at: x.at + shift } : x));
    const request = { ...p.request, text: converted, converted: true, guesses };
    generate(request, (reply) => {
      boxPhrases = { request: p.request, converted, guesses: reply.guesses };
      holdPlace = true;  // the preview stays where the choice was made
    });
  }

  preview.addEventListener('click', (e) => {
    if (!shown || !shown.marks.length || !boxPhrases || busy) return;
    const at = canvas.getBoundingClientRect();
    const place = Grid.cellAt(shown.grid, { ...shown.style, theme: theme() }, kPreviewCell,
                              e.clientX - at.left + preview.scrollLeft,
                              e.clientY - at.top + preview.scrollTop);
    const index = place ? shown.guessAt.get(place.join()) : undefined;
    if (index === undefined) {
      closeGuesses();
    } else {
      openGuesses(index, place);
    }
  });
  document.addEventListener('keydown', (e) => {
    if (e.key === 'Escape') closeGuesses();
  });
  preview.addEventListener('scroll', closeGuesses, { passive: true });
  document.addEventListener('pointerdown', (e) => {
    if (!guessMenu.contains(e.target) && !preview.contains(e.target)) closeGuesses();
  });

  // Something that the result depends on changed: the box may be old now, the preview follows.
  function changed(remember = true) {
    if (remember) saveSettings();
    markStale();
    showPreview();
  }

  // ------------------------------------------------------------------------------------------
  // Pictures: the shown grid drawn whole, PNG at twice the pixels or SVG, to save or to share.

  function pictureStyle() {
    return shown ? { ...shown.style, theme: theme() } : null;
  }

  // The cell size at which the picture fits what a canvas can hold, or 0.
  function pictureCell(grid, style) {
    for (let cell = kPictureCell; cell >= kSmallestPictureCell; cell -= 2) {
      const { width, height } = Grid.size(grid, style, cell);
      const w = width * kPictureScale;
      const h = height * kPictureScale;
      if (w <= kLargestPictureSide && h <= kLargestPictureSide && w * h <= kLargestPictureArea) {
        return cell;
      }
    }
    return 0;
  }

  function png() {
    return new Promise((done) => {
      const style = pictureStyle();
      if (!style) {
        note('还没有结果可画：先按“古文转换”或“生成斜字”。');
        done(null);
        return;
      }
      const cell = pictureCell(shown.grid, style);
      if (!cell) {
        note('结果太大，画不成一张图片：请分成几段。');
        done(null);
        return;
      }
      const { width, height } = Grid.size(shown.grid, style, cell);
      const picture = document.createElement('canvas');
      picture.width = Math.round(width * kPictureScale);
      picture.height = Math.round(height * kPictureScale);
      const ctx = picture.getContext('2d');
      ctx.scale(kPictureScale, kPictureScale);
      Grid.draw(ctx, shown.grid, style, cell);
      picture.toBlob(done, 'image/png');
    });
  }

  function download(blob, name) {
    const a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = name;
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 60000);
  }

  async function savePng() {
    const blob = await png();
    if (blob) download(blob, 'quillora.png');
  }

  function saveSvg() {
    const style = pictureStyle();
    if (!style) {
      note('还没有结果可画：先按“古文转换”或“生成斜字”。');
      return;
    }
    const text = Grid.svg(shown.grid, style, kPictureCell);
    download(new Blob([text], { type: 'image/svg+xml' }), 'quillora.svg');
  }

  // Chat apps keep a picture as it is drawn: where the system can share files (phones), the
  // PNG goes to its share sheet; elsewhere it is saved.
  async function share() {
    const blob = await png();
    if (!blob) return;
    const file = new File([blob], 'quillora.png', { type: 'image/png' });
    if (navigator.canShare && navigator.canShare({ files: [file] })) {
      try {
        await navigator.share({ files: [file], title: 'Quillora' });
      } catch {
        // Cancelled by the user, or refused: nothing to say.
      }
      return;
    }
    download(blob, 'quillora.png');
  }

  // ------------------------------------------------------------------------------------------
  // Offline: a service worker keeps the page and the engine build this browser runs.

  // Asks the service worker to keep files it does not hold yet; whether it did.
  function keep(files) {
    if (!('serviceWorker' in navigator) || fromFile) return Promise.resolve(false);
    return navigator.serviceWorker.ready.then((registration) => new Promise((done) => {
      const channel = new MessageChannel();
      channel.port1.onmessage = ({ data }) => done(!!data);
      registration.active.postMessage({ keep: files }, [channel.port2]);
    }));
  }

  function keepOffline(build) {
    keep([`quillora-${build}.js`, `quillora-${build}.wasm`]).then((kept) => {
      if (kept) document.body.dataset.offline = 'ready';
    });
  }
  if ('serviceWorker' in navigator && !fromFile) {
    navigator.serviceWorker.register('sw.js').catch(() => {
      // No offline copy (a browser that refuses service workers here): the page still works.
    });
  }

  // ------------------------------------------------------------------------------------------
  // Events.

  loadSettings();
  if ($('standard').value !== '') loadPhrases();

  $('转换').addEventListener('click', classical);
  $('斜字').addEventListener('click', slanted);
  $('按钮2').addEventListener('click', paste);
  $('按钮3').addEventListener('click', copy);
  $('clear').addEventListener('click', clear);
  $('按钮4').addEventListener('click', () => showMarkers(true));
  $('按钮1').addEventListener('click', () => {
    const focused = document.activeElement === $('按钮1');
    showMarkers(false);
    if (focused) $('按钮4').focus();  // not lost with the button that had it
  });
  $('chat').addEventListener('change', chat);
  $('reset').addEventListener('click', resetSettings);
  $('save-png').addEventListener('click', savePng);
  $('save-svg').addEventListener('click', saveSvg);
  $('share').addEventListener('click', share);

  // Ctrl+Enter (⌘+Enter on a Mac) lays the text out wherever the focus is.
  document.addEventListener('keydown', (e) => {
    if (e.key === 'Enter' && (e.ctrlKey || e.metaKey) && !e.altKey && !e.shiftKey) {
      e.preventDefault();
      classical();
    }
  });

  // Everything a result depends on: the texts, the options, the count, the separator.
  input.addEventListener('input', () => changed(false));
  for (const id of [...kBoxes, 'chat']) $(id).addEventListener('change', () => changed());
  for (const id of ['编辑框3', 'separator']) $(id).addEventListener('input', () => changed());
  for (const id of [...kRadios, '编辑框4']) {
    $(id).addEventListener('change', saveSettings);
    $(id).addEventListener('input', saveSettings);
  }
  output.addEventListener('input', () => {
    boxPhrases = null;  // the box no longer holds the layout the guesses were found in
    markStale();
    clearTimeout(previewTimer);
    previewTimer = setTimeout(showPreview, kPreviewDelayMs);
  });
  $('standard').addEventListener('change', () => {
    if ($('standard').value !== '') loadPhrases();
    changed();
  });
  $('picture-theme').addEventListener('change', () => {
    saveSettings();
    drawPreview();
  });
  matchMedia('(prefers-color-scheme: dark)').addEventListener('change', drawPreview);
  // Drawn again in the next frame: drawing sizes the preview, which must not happen inside the
  // observer's own notification.
  let drawing = 0;
  const redraw = () => {
    if (!drawing) {
      drawing = requestAnimationFrame(() => {
        drawing = 0;
        drawPreview();
      });
    }
  };
  preview.addEventListener('scroll', redraw, { passive: true });
  new ResizeObserver(redraw).observe(preview);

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
    saveSettings();
  });
  $('单选框3').addEventListener('click', () => {
    if (checked('单选框3')) $('编辑框4').disabled = false;
  });

  showPreview();
})();
