/* A program of a library user, built against the installed libquillora-dev with pkg-config:
 * lays out a poem for a chat, converts a phrase, and shows a refusal. Prints what it got. */
#include <quillora/quillora.h>
#include <stdio.h>
#include <string.h>

static int show(const char* what, quillora_status status, quillora_text* text,
                const quillora_error* error) {
  if (status != QUILLORA_OK) {
    fprintf(stderr, "%s: %s\n", what, error->message);
    return 1;
  }
  printf("%s", text->data);
  quillora_free(text->data);
  return 0;
}

int main(void) {
  const char* poem = "床前明月光\n疑是地上霜";
  quillora_text text;
  quillora_error error;
  int failed = 0;
  printf("%s\n", quillora_version());
  failed |= show("classical",
                 quillora_classical(poem, strlen(poem), NULL, NULL, NULL,
                                    QUILLORA_CHAT | QUILLORA_NO_TRADITIONAL, &text, &error),
                 &text, &error);
  failed |= show("convert", quillora_convert("s2t", "头发", strlen("头发"), &text, &error), &text,
                 &error);
  printf("\n");
  if (quillora_classical(poem, strlen(poem), "0", NULL, NULL, 0, &text, &error) !=
          QUILLORA_BAD_COUNT ||
      text.data != NULL) {
    failed = 1;
  }
  printf("%s\n", error.message);
  return failed;
}
