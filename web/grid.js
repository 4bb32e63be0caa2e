// A result as a grid of cells, and its drawing: the preview on the page and the pictures (PNG,
// SVG) are drawn from the same grid, cell by cell, so that no font's spaces can move a column.
//
// A cell is one character as a reader sees it. Positions count half cells: an ASCII character
// takes one half, as in the output box (two spaces make the layout's blank cell), a tab runs to
// the next whole cell, and every other character takes a whole cell, emoji included.
'use strict';

self.QuilloraGrid = (() => {
  // Characters that are a cell each, whatever stands beside them: neither joining a neighbour
  // nor joined by one (no surrogates, combining marks, joiners, variation selectors, Hangul
  // jamo or prepended marks). Between two of them there is always a cell boundary.
  const kAlone = '\\t\\x20-\\x7e\\u00a0-\\u02ff\\u2010-\\u2027\\u2030-\\u205e\\u2190-\\u2bff' +
      '\\u3000-\\u3029\\u3030-\\u303f\\u3041-\\u3096\\u309b-\\u30ff\\u3105-\\u312f' +
      '\\u3131-\\u318e\\u3190-\\u4dbf\\u4e00-\\u9fff\\ua000-\\ua48f\\uac00-\\ud7a3' +
      '\\uf900-\\ufaff\\ufe10-\\ufe19\\ufe30-\\ufe6f\\uff01-\\uff9d\\uffa0-\\uffef';
  const kAloneRow = new RegExp(`^[${kAlone}]*$`);
  const kJoining = new RegExp(`[^${kAlone}]+`, 'g');
  const segmenter = typeof Intl === 'object' && Intl.Segmenter ?
    new Intl.Segmenter('zh', { granularity: 'grapheme' }) : null;

  // The cell boundaries of `piece` from `at` on, into `starts` from `n`; gives the new n.
  function segment(piece, at, starts, n) {
    if (segmenter) {
      for (const { index } of segmenter.segment(piece)) starts[n++] = at + index;
    } else {
      for (let i = 0; i < piece.length; i += piece.codePointAt(i) > 0xffff ? 2 : 1) {
        starts[n++] = at + i;
      }
    }
    return n;
  }

  // The width in half cells of the character starting with UTF-16 unit `unit`, at half `x`.
  function halves(unit, x) {
    if (unit === 9) return 2 - (x % 2);
    return unit >= 0x20 && unit < 0x7f ? 1 : 2;
  }

  // One row: `starts` holds where each cell begins in the text (and the text's end), `xs` the
  // half where each cell begins (and the row's width). Only the stretches of joining characters
  // go through the grapheme segmenter, each with the character on either side of it (which it
  // may join): the rest are a cell a UTF-16 unit.
  function row(text) {
    let starts = null;  // null: cell i is unit i
    let count = text.length;
    if (!kAloneRow.test(text)) {
      starts = new Uint32Array(text.length + 1);
      let n = 0;
      let done = 0;  // units before this are in `starts`
      const runs = [...text.matchAll(kJoining)];
      for (let k = 0; k < runs.length;) {
        const from = Math.max(done, runs[k].index - 1);
        let to = runs[k].index + runs[k][0].length + 1;
        // Runs one character apart share that character: one piece.
        while (++k < runs.length && runs[k].index <= to) to = runs[k].index + runs[k][0].length + 1;
        to = Math.min(to, text.length);
        while (done < from) starts[n++] = done++;
        n = segment(text.slice(from, to), from, starts, n);
        done = to;
      }
      while (done < text.length) starts[n++] = done++;
      starts[n] = text.length;
      count = n;
      starts = starts.subarray(0, n + 1);
    }
    const xs = new Uint32Array(count + 1);
    let x = 0;
    for (let i = 0; i < count; i++) {
      xs[i] = x;
      x += halves(text.charCodeAt(starts ? starts[i] : i), x);
    }
    xs[count] = x;
    return { text, starts, xs, count };
  }

  function cellText(r, i) {
    return r.starts ? r.text.slice(r.starts[i], r.starts[i + 1]) : r.text[i];
  }

  // The grid of a result as the output box holds it: one row a line, a last line break ending
  // the last row rather than starting another.
  function build(text) {
    const lines = text === '' ? [] : text.replace(/\n$/, '').split('\n');
    const rows = lines.map(row);
    let width = 0;
    for (const r of rows) width = Math.max(width, r.xs[r.count]);
    // Where each row starts in the text, to find a place of the text in the grid.
    const starts = new Float64Array(rows.length);
    for (let y = 1; y < rows.length; y++) starts[y] = starts[y - 1] + lines[y - 1].length + 1;
    return { rows, width, rules: null, starts };
  }

  // The cell that holds UTF-16 unit `index` of the text the grid was built from: [row, cell], or
  // null for a line break or a place past the end.
  function locate(grid, index) {
    let lo = 0;
    let hi = grid.rows.length;
    while (hi - lo > 1) {
      const mid = (lo + hi) >> 1;
      if (grid.starts[mid] <= index) lo = mid;
      else hi = mid;
    }
    const r = grid.rows[lo];
    const at = index - (r ? grid.starts[lo] : 0);
    if (!r || at < 0 || at >= r.text.length) return null;
    if (!r.starts) return [lo, at];
    let i = 0;
    let j = r.count;
    while (j - i > 1) {
      const mid = (i + j) >> 1;
      if (r.starts[mid] <= at) i = mid;
      else j = mid;
    }
    return [lo, i];
  }

  // The halves at which every row has a cell boundary, inside the grid: where the classical
  // style rules the columns apart.
  function rules(grid) {
    if (grid.rules) return grid.rules;
    const seen = new Uint32Array(grid.width + 1);
    for (const r of grid.rows) for (let i = 0; i <= r.count; i++) seen[r.xs[i]]++;
    const out = [];
    for (let x = 1; x < grid.width; x++) if (seen[x] === grid.rows.length) out.push(x);
    grid.rules = out;
    return out;
  }

  // Styles: the classical page (paper, a frame, rules between the columns) for the classical
  // layout, plain for the rest; each light or dark.
  // `mark` underlines the preview's guessed characters (never drawn in a picture).
  const kColours = {
    classical: {
      light: { ground: '#f6efdf', ink: '#1f1a14', rule: '#b5432f', mark: '#1b5fd0' },
      dark: { ground: '#24211c', ink: '#ece2cc', rule: '#a65a45', mark: '#6fb0ff' },
    },
    plain: {
      light: { ground: '#ffffff', ink: '#111111', rule: null, mark: '#1b5fd0' },
      dark: { ground: '#16171a', ink: '#ececec', rule: null, mark: '#6fb0ff' },
    },
  };
  const kFonts = {
    classical: '"Noto Serif CJK SC", "Source Han Serif SC", "Songti SC", STSong, SimSun, ' +
      '"AR PL UMing CN", "Noto Sans CJK SC", "PingFang SC", "Microsoft YaHei", serif',
    plain: '"Noto Sans CJK SC", "Source Han Sans SC", "PingFang SC", "Hiragino Sans GB", ' +
      '"Microsoft YaHei", "WenQuanYi Micro Hei", "Droid Sans Fallback", sans-serif',
  };

  // Where everything goes for a cell of `cell` pixels: the grid starts at (left, top) inside
  // a margin, a row is `cell` high. The classical style frames the grid: its sides are the
  // outer columns' rules, its top and bottom a little way off the text.
  function geometry(grid, style, cell) {
    const classical = style.kind === 'classical';
    const margin = Math.round(cell * (classical ? 0.6 : 0.5));
    const pad = classical ? Math.round(cell * 0.35) : 0;
    return {
      cell,
      half: cell / 2,
      left: margin,
      top: margin + pad,
      width: margin * 2 + (grid.width * cell) / 2,
      height: (margin + pad) * 2 + grid.rows.length * cell,
      frame: classical ? { x: margin, y: margin, pad } : null,
      fontSize: cell * 0.8,
      colours: kColours[style.kind][style.theme],
      font: kFonts[style.kind],
      rules: classical && style.rules,
    };
  }

  // The box of cell i of row y, in the picture's pixels: { x, y, width, height }.
  function cellBox(grid, style, cell, y, i) {
    const g = geometry(grid, style, cell);
    const r = grid.rows[y];
    return { x: g.left + r.xs[i] * g.half, y: g.top + y * cell,
             width: (r.xs[i + 1] - r.xs[i]) * g.half, height: cell };
  }

  // The cell at (x, y) of the picture's pixels: [row, cell], or null between cells.
  function cellAt(grid, style, cell, x, y) {
    const g = geometry(grid, style, cell);
    const row = Math.floor((y - g.top) / cell);
    const half = Math.floor((x - g.left) / g.half);
    const r = grid.rows[row];
    if (!r || half < 0 || half >= r.xs[r.count]) return null;
    const i = firstCell(r, half);
    return i < r.count ? [row, i] : null;
  }

  // Draws the part of the grid inside [x0, x0 + w) × [y0, y0 + h) of the picture's own pixels
  // onto a 2D context whose origin is the picture's (x0, y0); `marks` ([row, cell] each) are
  // underlined.
  function draw(ctx, grid, style, cell, x0 = 0, y0 = 0, w = Infinity, h = Infinity, marks = null) {
    const g = geometry(grid, style, cell);
    const c = g.colours;
    ctx.save();
    ctx.translate(-x0, -y0);
    ctx.fillStyle = c.ground;
    ctx.fillRect(x0, y0, Math.min(w, g.width - x0), Math.min(h, g.height - y0));
    const f = g.frame;
    if (f) {
      ctx.strokeStyle = c.rule;
      ctx.lineWidth = Math.max(1, cell / 14);
      ctx.strokeRect(f.x, f.y, g.width - 2 * f.x, g.height - 2 * f.y);
      if (g.rules && grid.rows.length) {
        ctx.lineWidth = Math.max(1, cell / 28);
        ctx.beginPath();
        for (const x of rules(grid)) {
          const px = g.left + x * g.half;
          if (px < x0 - 2 || px > x0 + w + 2) continue;
          ctx.moveTo(px, f.y);
          ctx.lineTo(px, g.height - f.y);
        }
        ctx.stroke();
      }
    }
    ctx.fillStyle = c.ink;
    ctx.font = `${g.fontSize}px ${g.font}`;
    ctx.textAlign = 'center';
    ctx.textBaseline = 'middle';
    const first = Math.max(0, Math.floor((y0 - g.top) / cell));
    const last = Math.min(grid.rows.length, Math.ceil((y0 + h - g.top) / cell));
    const fromHalf = Math.floor((x0 - g.left) / g.half) - 2;
    const toHalf = Math.ceil((x0 + w - g.left) / g.half) + 2;
    for (let y = first; y < last; y++) {
      const r = grid.rows[y];
      const cy = g.top + y * cell + cell / 2;
      for (let i = firstCell(r, fromHalf); i < r.count && r.xs[i] <= toHalf; i++) {
        const text = cellText(r, i);
        if (text === ' ' || text === '\t' || text === '\u3000') continue;
        const cx = g.left + ((r.xs[i] + r.xs[i + 1]) / 2) * g.half;
        ctx.fillText(text, cx, cy);
      }
    }
    if (marks && marks.length) {
      ctx.fillStyle = c.mark;
      const thick = Math.max(2, Math.round(cell / 12));
      const inset = Math.round(cell / 10);
      for (const [y, i] of marks) {
        if (y < first || y >= last) continue;
        const r = grid.rows[y];
        const left = g.left + r.xs[i] * g.half;
        const right = g.left + r.xs[i + 1] * g.half;
        if (right < x0 || left > x0 + w) continue;
        ctx.fillRect(left + inset, g.top + (y + 1) * cell - thick, right - left - 2 * inset, thick);
      }
    }
    ctx.restore();
  }

  // The first cell of a row that ends after half x.
  function firstCell(r, x) {
    let lo = 0;
    let hi = r.count;
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (r.xs[mid + 1] <= x) lo = mid + 1;
      else hi = mid;
    }
    return lo;
  }

  function size(grid, style, cell) {
    const g = geometry(grid, style, cell);
    return { width: g.width, height: g.height };
  }

  const escape = (s) => s.replace(/[&<>"]/g, (ch) => `&#${ch.charCodeAt(0)};`);

  // The whole grid as an SVG document, for print: the same places as the drawing.
  function svg(grid, style, cell) {
    const g = geometry(grid, style, cell);
    const c = g.colours;
    const out = [
      `<svg xmlns="http://www.w3.org/2000/svg" width="${g.width}" height="${g.height}" ` +
        `viewBox="0 0 ${g.width} ${g.height}">`,
      `<rect width="${g.width}" height="${g.height}" fill="${c.ground}"/>`,
    ];
    const f = g.frame;
    if (f) {
      const line = Math.max(1, cell / 14);
      out.push(`<rect x="${f.x}" y="${f.y}" width="${g.width - 2 * f.x}" ` +
        `height="${g.height - 2 * f.y}" fill="none" stroke="${c.rule}" ` +
        `stroke-width="${line}"/>`);
      if (g.rules && grid.rows.length) {
        const d = rules(grid).map((x) => `M${g.left + x * g.half} ${f.y}V${g.height - f.y}`);
        if (d.length) {
          out.push(`<path d="${d.join('')}" stroke="${c.rule}" ` +
            `stroke-width="${Math.max(1, cell / 28)}" fill="none"/>`);
        }
      }
    }
    out.push(`<g fill="${c.ink}" font-family='${g.font}' font-size="${g.fontSize}" ` +
      'text-anchor="middle" dominant-baseline="central">');
    grid.rows.forEach((r, y) => {
      const cy = g.top + y * cell + cell / 2;
      for (let i = 0; i < r.count; i++) {
        const text = cellText(r, i);
        if (text === ' ' || text === '\t' || text === '\u3000') continue;
        const cx = g.left + ((r.xs[i] + r.xs[i + 1]) / 2) * g.half;
        out.push(`<text x="${cx}" y="${cy}">${escape(text)}</text>`);
      }
    });
    out.push('</g>', '</svg>');
    return out.join('\n') + '\n';
  }

  return { build, draw, size, svg, rules, locate, cellBox, cellAt };
})();
