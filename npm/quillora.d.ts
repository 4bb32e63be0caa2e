// Quillora for JavaScript: Chinese text as classical pages, staircases and markers, and
// phrase-level conversion between the standards of written Chinese.

/** The library's version, as "1.0.1.0". */
export const version: string;

/** The phrase standards, named as OpenCC's configurations. */
export const STANDARDS: readonly Standard[];

export type Standard =
  | 's2t' | 't2s' | 's2tw' | 'tw2s' | 's2twp' | 'tw2sp' | 's2hk' | 'hk2s'
  | 't2tw' | 'tw2t' | 't2hk' | 'hk2t' | 't2jp' | 'jp2t';

/** A standard's name; "s2t.json" is taken for "s2t". */
export type StandardName = Standard | `${Standard}.json`;

export type QuilloraErrorCode =
  | 'EMPTY_INPUT' | 'BAD_COUNT' | 'EMPTY_MARKER' | 'TOO_LARGE' | 'TOO_MANY_CHARACTERS'
  | 'INVALID_UTF8' | 'ZERO_BYTE' | 'UNKNOWN_STANDARD' | 'NO_PHRASE_DATA' | 'BAD_PHRASE_DATA'
  | 'OUT_OF_MEMORY' | 'INVALID_ARGUMENT' | 'UNUSABLE_KERNEL' | 'INTERNAL_ERROR';

/** The engine refused its arguments (or ran out of memory); `message` is the engine's. */
export class QuilloraError extends Error {
  readonly name: 'QuilloraError';
  readonly code: QuilloraErrorCode;
  /** The byte offset (in UTF-8) of invalid text or of a zero byte. */
  readonly offset: number;
  /** A stream stopped by invalid UTF-8: the conversion of everything before it. */
  readonly partial?: string | Uint8Array;
}

export interface ClassicalOptions {
  /** Characters per column: a number, or a text read as the window reads it ("３０列" is 30).
   * Default 5, or with lineColumns (or chat) as tall as the longest line. */
  perColumn?: number | string;
  /** fullWidthBlanks, verticalPunctuation and lineColumns at once: for chats and forums. */
  chat?: boolean;
  /** Traditional characters by the one-to-one table (default true). */
  traditional?: boolean;
  /** Delete every space first. */
  removeSpaces?: boolean;
  /** Full-width forms back to ASCII at the end. */
  halfWidth?: boolean;
  /** Blank cells as the ideographic space U+3000, a character wide in every font. */
  fullWidthBlanks?: boolean;
  /** Brackets, quotation marks and dashes in their vertical forms. */
  verticalPunctuation?: boolean;
  /** Every line of the input starts a column of its own. */
  lineColumns?: boolean;
  /** The first column at the left. */
  leftToRight?: boolean;
  /** Between neighbouring columns of every row. */
  separator?: string;
  /** A phrase standard that converts the text first (the table then stays off). */
  convert?: StandardName;
}

export interface SlantOptions {
  /** Steps of one ideographic space instead of two spaces. */
  chat?: boolean;
  fullWidthBlanks?: boolean;
  /** A phrase standard that converts the text first. */
  convert?: StandardName;
}

/** The classical page: columns standing right to left, rows ending in "\n". */
export function classical(text: string, options?: ClassicalOptions): string;

/** The staircase: every character on a line of its own, each line further in. */
export function slant(text: string, options?: SlantOptions): string;

/** A marker (default "↑") before every character and at each line's end. */
export function decorate(text: string, marker?: string): string;

/** Simplified to traditional one character at a time, by the window's fixed table. */
export function traditional(text: string): string;

/** Phrase by phrase by a standard (default "s2t"), byte for byte as OpenCC converts. */
export function convert(text: string, config?: StandardName): string;

/** A character whose result was a guess: several candidates, no phrase deciding. */
export interface Ambiguity {
  /** Its place in the string: text.slice(index, index + source.length) === source. */
  index: number;
  /** From 1; "\n" ends a line. */
  line: number;
  /** In characters, from 1. */
  column: number;
  /** In bytes of UTF-8. */
  offset: number;
  source: string;
  chosen: string;
  /** The chosen one first. */
  candidates: string[];
}

/** Every guess that convert(text, config) makes, in the text's order. */
export function ambiguities(text: string, config?: StandardName): Ambiguity[];

/** A text converted in pieces, in memory that does not grow with it. */
export class Converter {
  constructor(config?: StandardName);
  /** What is final of the text so far. */
  feed(piece: string): string;
  /** Bytes of UTF-8, cut anywhere. */
  feed(piece: Uint8Array): Uint8Array;
  /** The rest, of the kind the pieces were (a string when there were none). */
  finish(): string | Uint8Array;
  /** For Node's stream.pipeline or `for await`: the conversion of an (async) iterable. */
  transform(pieces: AsyncIterable<string | Uint8Array> | Iterable<string | Uint8Array>): AsyncGenerator<string | Uint8Array>;
  /** As a web TransformStream. */
  transformStream(): TransformStream<string | Uint8Array, string | Uint8Array>;
  /** Frees it; it takes nothing more. */
  close(): void;
}
