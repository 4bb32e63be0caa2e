/* Quillora's C API: the one door to the engine for C and for every other language (ctypes, cffi,
 * WebAssembly, any FFI). Plain C99.
 *
 * Texts are UTF-8, given as a pointer and a size in bytes, so they may hold any byte; short
 * arguments (a per-column count, a marker, a separator, a standard's name) are NUL-terminated
 * UTF-8, NULL taking the default. Results are written into caller-provided structs and allocated
 * by the library: give each back with quillora_free. No function keeps a pointer it was given.
 *
 * Every function that can fail returns a quillora_status and, when `error` is not NULL, fills it
 * with the same status and a message in English that says what was wrong (and, for invalid UTF-8
 * or a zero byte, where). Nothing throws, prints, exits or aborts across this boundary.
 *
 * Thread safety: any number of calls may run at once on different threads. The kernel choice and
 * the tables are built once, at their first use, whichever thread gets there first. A
 * quillora_converter is used by one thread at a time.
 */
#ifndef QUILLORA_QUILLORA_H
#define QUILLORA_QUILLORA_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32) && defined(QUILLORA_SHARED_BUILD)
#define QUILLORA_API __declspec(dllexport)
#elif defined(__GNUC__) || defined(__clang__)
#define QUILLORA_API __attribute__((visibility("default")))
#else
#define QUILLORA_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef enum quillora_status {
  QUILLORA_OK = 0,
  QUILLORA_EMPTY_INPUT = 1,         /* the layout and the staircase need a text */
  QUILLORA_BAD_COUNT = 2,           /* a per-column count below 1, or no number */
  QUILLORA_EMPTY_MARKER = 3,        /* the decoration needs a marker */
  QUILLORA_TOO_LARGE = 4,           /* the input or the result would pass 2,147,483,647 bytes */
  QUILLORA_TOO_MANY_CHARACTERS = 5, /* more different characters outside GBK than one run holds */
  QUILLORA_INVALID_UTF8 = 6,        /* at byte offset error->offset */
  QUILLORA_ZERO_BYTE = 7,           /* a text given to a generator holds one, at error->offset */
  QUILLORA_UNKNOWN_STANDARD = 8,    /* not one of quillora_standards() */
  QUILLORA_NO_PHRASE_DATA = 9,      /* a build without the dictionaries, none loaded */
  QUILLORA_BAD_PHRASE_DATA = 10,    /* quillora_load_phrases was given something else */
  QUILLORA_OUT_OF_MEMORY = 11,      /* no memory left for the work or the result */
  QUILLORA_INVALID_ARGUMENT = 12,   /* a NULL where a value is needed, a converter used up */
  QUILLORA_UNUSABLE_KERNEL = 13,    /* QUILLORA_KERNEL names no kernel this processor runs */
  QUILLORA_INTERNAL_ERROR = 14      /* a fault of the library's own: please report it */
} quillora_status;

typedef struct quillora_error {
  int status;        /* a quillora_status */
  uint64_t offset;   /* QUILLORA_INVALID_UTF8, QUILLORA_ZERO_BYTE: byte offset in the text named */
  char message[256]; /* NUL-terminated UTF-8; "" after success */
} quillora_error;

/* A result: `size` bytes of UTF-8 at `data`, followed by a NUL that `size` does not count. */
typedef struct quillora_text {
  char* data;
  size_t size;
} quillora_text;

/* Gives back anything the library allocated for a result (quillora_text.data,
 * quillora_ambiguities.items). NULL is ignored. */
QUILLORA_API void quillora_free(void* data);

/* The library's version, as "1.0.1.0". */
QUILLORA_API const char* quillora_version(void);

/* The names of the phrase standards, separated by single spaces: "s2t t2s s2tw ...". */
QUILLORA_API const char* quillora_standards(void);

/* Flags of the layout and the staircase. 0 is the window's defaults: traditional characters by
 * the one-to-one table, spaces kept, full-width forms kept. */
enum {
  QUILLORA_NO_TRADITIONAL = 1 << 0,       /* keep simplified characters */
  QUILLORA_REMOVE_SPACES = 1 << 1,        /* delete every space first */
  QUILLORA_HALF_WIDTH = 1 << 2,           /* full-width forms back to ASCII at the end */
  QUILLORA_FULL_WIDTH_BLANKS = 1 << 3,    /* blanks (and the staircase's steps) as U+3000 */
  QUILLORA_VERTICAL_PUNCTUATION = 1 << 4, /* brackets, quotation marks, dashes stand upright */
  QUILLORA_LINE_COLUMNS = 1 << 5,         /* every line of the input starts a column */
  QUILLORA_LEFT_TO_RIGHT = 1 << 6,        /* the first column at the left */
  /* For chats and forums, whose fonts are proportional. */
  QUILLORA_CHAT = QUILLORA_FULL_WIDTH_BLANKS | QUILLORA_VERTICAL_PUNCTUATION | QUILLORA_LINE_COLUMNS
};

/* The classical page: columns of `per_column` characters standing right to left, written out
 * row by row, each row ending in "\n". `per_column` is read as the window reads its box ("30",
 * "３０列"); NULL is 5, or with QUILLORA_LINE_COLUMNS as tall as the longest line. `separator`
 * (NULL: none) stands between neighbouring columns. `convert` (NULL: none) names a phrase
 * standard that converts the text first, the one-to-one table then staying off. Fails with
 * QUILLORA_EMPTY_INPUT, QUILLORA_BAD_COUNT, QUILLORA_TOO_LARGE and the text's own errors. */
QUILLORA_API quillora_status quillora_classical(const char* text, size_t size,
                                                const char* per_column, const char* separator,
                                                const char* convert, unsigned flags,
                                                quillora_text* result, quillora_error* error);

/* The staircase: every character on a line of its own, each line two spaces (with
 * QUILLORA_FULL_WIDTH_BLANKS one U+3000) further in; the last line has no line end. Of the flags
 * only QUILLORA_FULL_WIDTH_BLANKS counts. `convert` as for quillora_classical. */
QUILLORA_API quillora_status quillora_slant(const char* text, size_t size, const char* convert,
                                            unsigned flags, quillora_text* result,
                                            quillora_error* error);

/* A marker before every character of every line and one more at each line's end. `marker` NULL
 * is "↑"; "" fails with QUILLORA_EMPTY_MARKER. An empty text gives an empty result. */
QUILLORA_API quillora_status quillora_decorate(const char* text, size_t size, const char* marker,
                                               quillora_text* result, quillora_error* error);

/* Simplified to traditional characters one at a time by the fixed one-to-one table (what the
 * window does); every other byte stays as it came, line ends included. */
QUILLORA_API quillora_status quillora_traditional(const char* text, size_t size,
                                                  quillora_text* result, quillora_error* error);

/* Phrase by phrase from one standard of written Chinese to another ("s2t", "t2s", "s2tw", ...,
 * "s2t.json" taken too), byte for byte as OpenCC converts. Any size; every byte no dictionary
 * converts is kept, line ends and zero bytes included. */
QUILLORA_API quillora_status quillora_convert(const char* standard, const char* text, size_t size,
                                              quillora_text* result, quillora_error* error);

/* The same conversion of a text given in pieces, in memory that does not grow with the text. A
 * piece may end anywhere, even inside a character. All the results together are exactly
 * quillora_convert of all the pieces together. */
typedef struct quillora_converter quillora_converter;

/* NULL with the reason in `error` for an unknown standard or missing data. */
QUILLORA_API quillora_converter* quillora_converter_new(const char* standard,
                                                        quillora_error* error);
/* Converts what it can of the text so far into `result` (possibly nothing yet). On invalid UTF-8
 * the result holds the conversion of everything before it and the converter is finished. */
QUILLORA_API quillora_status quillora_converter_feed(quillora_converter* converter,
                                                     const char* piece, size_t size,
                                                     quillora_text* result, quillora_error* error);
/* The end of the text: the rest of the result. A character left unfinished is invalid UTF-8. A
 * finished converter takes no more pieces (QUILLORA_INVALID_ARGUMENT). */
QUILLORA_API quillora_status quillora_converter_finish(quillora_converter* converter,
                                                       quillora_text* result,
                                                       quillora_error* error);
QUILLORA_API void quillora_converter_free(quillora_converter* converter);

/* A character whose result was a guess: a dictionary held several candidates for it, and no
 * phrase decided. */
typedef struct quillora_ambiguity {
  uint64_t offset; /* byte offset of the source in the text */
  uint64_t line;   /* from 1; "\n" ends a line */
  uint64_t column; /* in characters, from 1 */
  const char* source;
  const char* chosen;
  const char* const* candidates; /* the chosen one first */
  size_t candidate_count;
} quillora_ambiguity;

typedef struct quillora_ambiguities {
  quillora_ambiguity* items; /* one allocation, strings included: quillora_free(items) */
  size_t count;
} quillora_ambiguities;

/* Every guess that converting `text` by `standard` makes, in the text's order. */
QUILLORA_API quillora_status quillora_ambiguities_of(const char* standard, const char* text,
                                                     size_t size, quillora_ambiguities* result,
                                                     quillora_error* error);

/* Gives the phrase dictionaries (the data file that tools/gen_opencc.py writes) to a build that
 * has none compiled in, as the WebAssembly one; the first data given stays. Where the build has
 * its own, nothing changes. */
QUILLORA_API quillora_status quillora_load_phrases(const char* data, size_t size,
                                                   quillora_error* error);

#ifdef __cplusplus
}
#endif

#endif /* QUILLORA_QUILLORA_H */
