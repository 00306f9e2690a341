/* A program that embeds Tolvanex through its C interface, as a user of the
 * installed library writes one: it reads one expression per line and prints
 * what tolvanex-batch -t -w prints, the result, a TAB and the rewritten line
 * on standard output, and the notes on standard error. With the argument
 * "pt" the notes are in Portuguese. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <tolvanex/tolvanex.h>

struct place {
    unsigned long line;
    int language;
};

static void print_note(void* context, const tvx_note* note) {
    const struct place* at = (const struct place*)context;
    char sentence[256];
    size_t length = tvx_describe(note, at->language, sentence, sizeof sentence);
    char* text = sentence;
    if (length >= sizeof sentence) { /* too long for the buffer: ask again with room */
        text = (char*)malloc(length + 1);
        if (text == NULL) exit(1);
        tvx_describe(note, at->language, text, length + 1);
    }
    fprintf(stderr, "%lu:%lu: %s\n", at->line, (unsigned long)note->column, text);
    if (text != sentence) free(text);
}

/* Reads one line without its end into *line (grown as needed); 0 at the end. */
static int read_line(char** line, size_t* size, size_t* length) {
    *length = 0;
    for (;;) {
        if (*size - *length < 2) {
            *size = *size * 2 + 64;
            *line = (char*)realloc(*line, *size);
            if (*line == NULL) exit(1);
        }
        if (fgets(*line + *length, (int)(*size - *length), stdin) == NULL) return *length > 0;
        *length += strlen(*line + *length);
        if ((*line)[*length - 1] == '\n') {
            (*line)[--*length] = '\0';
            if (*length > 0 && (*line)[*length - 1] == '\r') (*line)[--*length] = '\0';
            return 1;
        }
    }
}

int main(int argc, char** argv) {
    struct place at = {0, argc > 1 && strcmp(argv[1], "pt") == 0 ? TVX_PORTUGUESE : TVX_ENGLISH};
    char *line = NULL, *text = NULL;
    size_t size = 0, length = 0, room = 0;
    double res = 0;
    char number[TVX_FORMAT_SIZE];
    if (argc > 1 && strcmp(argv[1], "--version") == 0) {
        printf("%s %ld %d.%d.%d\n", tvx_version(), tvx_version_number(), TVX_VERSION_MAJOR, TVX_VERSION_MINOR,
               TVX_VERSION_PATCH);
        return 0;
    }
    while (read_line(&line, &size, &length)) {
        double value;
        size_t needed = tvx_rewrite(line, length, res, 0, &value, text, room);
        ++at.line;
        if (needed >= room) {
            room = needed + 1;
            text = (char*)realloc(text, room);
            if (text == NULL) return 1;
            tvx_rewrite(line, length, res, 0, &value, text, room);
        }
        tvx_notes(line, length, res, 0, print_note, &at);
        res = value;
        tvx_format(res, TVX_FORMAT_BATCH, number, sizeof number);
        printf("%s\t%s\n", number, text);
    }
    free(line);
    free(text);
    return ferror(stdin) || fflush(stdout) != 0 ? 1 : 0;
}
