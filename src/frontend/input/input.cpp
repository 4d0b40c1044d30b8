// Standard input's one reader: a queue over the raw descriptor, read by the command loop and
// the prompts, and read ahead without blocking while a search looks for a stop request.
#include "frontend/input/input.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "position/setup.h"
#include "search/clock.h"

namespace vintrel {

namespace {

constexpr int SCAN_LINE = 256;

// The bytes read and not yet taken are queue_text[queue_start .. queue_start + queue_length).
char queue_text[INPUT_QUEUE_BYTES];
int queue_start = 0;
int queue_length = 0;
bool input_ended = false;

// The room at the end of the queue, the bytes already taken moved out of the way.
int room_at_end() {
    if (queue_start > 0 && queue_start + queue_length == INPUT_QUEUE_BYTES) {
        memmove(queue_text, queue_text + queue_start, queue_length);
        queue_start = 0;
    }
    return INPUT_QUEUE_BYTES - queue_start - queue_length;
}

const char* waiting_text(int offset) { return queue_text + queue_start + offset; }

// The length of the complete line that starts at offset in the queue (its line end included),
// or 0 when no complete line starts there.
int waiting_line_length(int offset) {
    const void* end = memchr(waiting_text(offset), '\n', queue_length - offset);
    if (!end) return 0;
    return static_cast<int>(static_cast<const char*>(end) - waiting_text(offset)) + 1;
}

// Takes the first length characters of the queue away.
void drop_waiting(int length) {
    queue_start += length;
    queue_length -= length;
    if (queue_length == 0) queue_start = 0;
}

// What is waiting on standard input, read into the queue without blocking.
void read_ahead() {
    if (input_ended) return;
    const int waiting = bioskey();
    if (waiting <= 0) return;
    const int room = room_at_end();
    if (room <= 0) return;
    const ssize_t got = read(STDIN_FILENO, queue_text + queue_start + queue_length,
                             waiting < room ? waiting : room);
    if (got > 0)
        queue_length += static_cast<int>(got);
    else if (got == 0 || errno != EINTR)
        input_ended = true;  // a closed pipe
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The waiting line at offset (length characters) as a string in line: its first word in word,
// the rest after it returned.
const char* split_waiting_line(int offset, int length, char* line, int line_size, char* word,
                               int word_size) {
    const int n = length < line_size - 1 ? length : line_size - 1;
    memcpy(line, waiting_text(offset), n);
    line[n] = '\0';
    int i = 0, w = 0;
    while (i < n && is_blank(line[i])) ++i;
    while (i < n && !is_blank(line[i]) && w + 1 < word_size) word[w++] = line[i++];
    word[w] = '\0';
    return line + i;
}

// One byte from standard input into the queue, blocking; false at the end of input.
bool read_one_byte() {
    if (input_ended) return false;
    for (;;) {
        char c = 0;
        const ssize_t got = read(STDIN_FILENO, &c, 1);
        if (got == 1) {
            queue_text[queue_start + queue_length++] = c;
            return true;
        }
        if (got == 0 || errno != EINTR) {
            input_ended = true;
            return false;
        }
    }
}

}  // namespace

bool read_command_line(char* line, int size) {
    for (;;) {
        int length = waiting_line_length(0);
        if (length == 0 && (input_ended || queue_length >= size - 1)) length = queue_length;
        if (length > 0) {
            if (length > size - 1) length = size - 1;  // a longer line comes in pieces
            memcpy(line, waiting_text(0), length);
            line[length] = '\0';
            drop_waiting(length);
            if (line[0] == '\n' || (line[0] == '\r' && line[1] == '\n')) continue;
            return true;
        }
        if (input_ended) return false;
        // One byte at a time: what follows the line stays unread for the next reader.
        if (room_at_end() > 0) read_one_byte();
    }
}

int read_key() {
    if (queue_length == 0 && !read_one_byte()) return EOF;
    const int c = static_cast<unsigned char>(*waiting_text(0));
    drop_waiting(1);
    return c;
}

int read_answer_key() {
    const int c = read_key();
    if (c == EOF && prompt_input_ended) prompt_input_ended();
    return c;
}

int input_waiting() { return queue_length > 0 ? queue_length : bioskey(); }

bool input_is_terminal() { return isatty(STDIN_FILENO) != 0; }

void skipgarbage() {
    int c = 0;
    do {
        c = read_key();
    } while (c != '\n' && c != EOF);
}

void scanf_string() {
    int c = 0;
    do {
        c = read_answer_key();
    } while (c == ' ' || c == '\t' || c == '\n' || c == '\r');
    size_t n = 0;
    while (c != EOF && c != ' ' && c != '\t' && c != '\n' && c != '\r') {
        if (n < static_cast<size_t>(TEXT_COPY_MAX)) xxx[n++] = static_cast<char>(c);
        c = read_key();
    }
    xxx[n] = '\0';
    if (c != '\n' && c != EOF) skipgarbage();
}

void read_answer_line(char* text, int size) {
    int c = 0;
    do {
        c = read_answer_key();
    } while (c == '\n' || c == '\r');
    int n = 0;
    while (c != EOF && c != '\n') {
        if (n + 1 < size && c != '\r') text[n++] = static_cast<char>(c);
        c = read_key();
    }
    text[n] = '\0';
}

void scanf_int(int* target) {
    char text[SCAN_LINE];
    size_t n = 0;
    int c = read_answer_key();
    while (c != '\n' && c != EOF) {
        if (n + 1 < sizeof text) text[n++] = static_cast<char>(c);
        c = read_key();
    }
    text[n] = '\0';
    char* end = nullptr;
    const long v = strtol(text, &end, 10);
    if (end == text) return;  // no number: the value stays
    *target = static_cast<int>(v < INT_MIN ? INT_MIN : (v > INT_MAX ? INT_MAX : v));
}

void ask(const char* prompt, int* target) {
    printf("%s", prompt);
    scanf_int(target);
}

void press_any_key_to_continue() {
    printf("\n");
    puts("\n Press any key to continue...");
    if (xboard) return;  // under the protocol a key wait would eat a command line
    // The whole line is the key: what else was typed on it must not answer the next prompt.
    int c = read_answer_key();
    while (c != '\n' && c != EOF) c = read_key();
}

int ask_of_waiting_lines(bool (*answer_at_once)(const char* word, const char* rest),
                         int (*asks)(const char* word)) {
    read_ahead();
    char line[LINE_PIECE], word[LINE_PIECE];
    while (answer_at_once) {
        const int length = waiting_line_length(0);
        if (length == 0) break;
        const char* rest = split_waiting_line(0, length, line, sizeof line, word, sizeof word);
        if (!answer_at_once(word, rest)) break;
        drop_waiting(length);
    }
    int asked = INPUT_GO_ON;
    for (int at = 0, length; (length = waiting_line_length(at)) > 0; at += length) {
        split_waiting_line(at, length, line, sizeof line, word, sizeof word);
        const int r = asks(word);
        if (r > asked) asked = r;
    }
    // The end of input, or a queue full of lines that wait: nothing more can come.
    if ((input_ended || queue_length >= INPUT_QUEUE_BYTES) && asked == INPUT_GO_ON)
        asked = INPUT_MOVE_NOW;
    return asked;
}

}  // namespace vintrel
