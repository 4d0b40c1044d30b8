// The command loop's input: a line buffer over standard input, shared with the search's poll.
#include "frontend/input/input.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frontend/records/output.h"
#include "frontend/records/protocol_lines.h"
#include "search/clock.h"
#include "search/search.h"

namespace vintrel {

namespace {

char queue_text[INPUT_QUEUE_BYTES];  // bytes read and not yet taken by the loop
int queue_length = 0;
bool input_ended = false;

// Protocol words that end the engine's thinking; the first group plays the move known.
const char* const MOVE_NOW_WORDS[] = {"?", "quit", "exit"};
const char* const ABANDON_WORDS[] = {"force", "new", "result", "undo", "remove", "setboard"};

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The first word of the line at text (length bytes, its line end included) into word.
void first_word(const char* text, int length, char* word, int size) {
    int i = 0, n = 0;
    while (i < length && is_blank(text[i])) ++i;
    while (i < length && !is_blank(text[i]) && n + 1 < size) word[n++] = text[i++];
    word[n] = '\0';
}

bool in_list(const char* word, const char* const* list, int count) {
    for (int i = 0; i < count; ++i)
        if (strcmp(word, list[i]) == 0) return true;
    return false;
}

// Length of the complete line starting at offset (its line end included), or 0.
int complete_line_at(int offset) {
    const void* end = memchr(queue_text + offset, '\n', queue_length - offset);
    if (!end) return 0;
    return static_cast<int>(static_cast<const char*>(end) - (queue_text + offset)) + 1;
}

void drop_front(int length) {
    memmove(queue_text, queue_text + length, queue_length - length);
    queue_length -= length;
}

// What is waiting on standard input, read without blocking (poll and FIONREAD say how much).
void read_waiting_bytes() {
    if (input_ended) return;
    const int waiting = bioskey();
    if (waiting <= 0) return;
    const int room = INPUT_QUEUE_BYTES - queue_length;
    if (room <= 0) return;
    const ssize_t got = read(STDIN_FILENO, queue_text + queue_length, waiting < room ? waiting : room);
    if (got > 0)
        queue_length += static_cast<int>(got);
    else if (got == 0 || errno != EINTR)
        input_ended = true;  // a closed pipe
}

void answer_stat01() {
    // time nodes depth moves-left moves-total current-move
    const int total = mobilitet[0];
    const int at = move_pointer[0] < total ? move_pointer[0] : total - 1;
    char name[8] = "";
    if (at >= 0) coordinate_move_text(move_fr[0][at], move_to[0][at], name);
    printf("\nstat01: %.0f %.0f %d %d %d %s\n", timeusedthismove, tv_nodes, iteration,
           total - at - 1 > 0 ? total - at - 1 : 0, total, name);
}

// While analysing, "." and "ping" at the front of the buffer are answered at once.
void answer_in_place() {
    for (;;) {
        const int length = complete_line_at(0);
        if (length == 0) return;
        char word[16];
        first_word(queue_text, length, word, sizeof word);
        if (strcmp(word, ".") == 0) {
            answer_stat01();
        } else if (strcmp(word, "ping") == 0) {
            const char* rest = static_cast<const char*>(memchr(queue_text, 'g', length)) + 1;
            protocol_line("pong %d", atoi(rest));
        } else {
            return;
        }
        drop_front(length);
    }
}

int line_request(const char* text, int length) {
    char word[16];
    first_word(text, length, word, sizeof word);
    if (analyze_on) return INPUT_MOVE_NOW;  // a move, "undo", "exit" ...: analysis starts anew
    if (in_list(word, MOVE_NOW_WORDS, sizeof MOVE_NOW_WORDS / sizeof *MOVE_NOW_WORDS))
        return INPUT_MOVE_NOW;
    if (in_list(word, ABANDON_WORDS, sizeof ABANDON_WORDS / sizeof *ABANDON_WORDS))
        return INPUT_ABANDON;
    return INPUT_GO_ON;
}

}  // namespace

bool read_command_line(char* line, int size) {
    for (;;) {
        int length = complete_line_at(0);
        if (length == 0 && (input_ended || queue_length >= size - 1)) length = queue_length;
        if (length > 0) {
            if (length > size - 1) length = size - 1;  // a longer line comes in pieces
            memcpy(line, queue_text, length);
            line[length] = '\0';
            drop_front(length);
            if (line[0] == '\n' || (line[0] == '\r' && line[1] == '\n')) continue;
            return true;
        }
        if (input_ended) return false;
        // One byte at a time: what follows the line stays for whoever reads next (the menu).
        char c = 0;
        const ssize_t got = read(STDIN_FILENO, &c, 1);
        if (got == 1)
            queue_text[queue_length++] = c;
        else if (got == 0 || errno != EINTR)
            input_ended = true;
    }
}

namespace {

void drop_at(int offset, int length) {
    memmove(queue_text + offset, queue_text + offset + length, queue_length - offset - length);
    queue_length -= length;
}

// The loop's verdict on each waiting line, oldest first.
int ask_the_loop() {
    for (int at = 0, length; (length = complete_line_at(at)) > 0;) {
        char line[INPUT_QUEUE_BYTES];
        memcpy(line, queue_text + at, length);
        line[length] = '\0';
        switch (waiting_line_verdict(line)) {
            case Waiting::keep:
                at += length;
                break;
            case Waiting::answered:
                drop_at(at, length);
                break;
            case Waiting::ponder_hit:
                drop_at(at, length);
                return INPUT_PONDER_HIT;
            case Waiting::move_now:
                return INPUT_MOVE_NOW;
            case Waiting::abandon:
                return INPUT_ABANDON;
        }
    }
    return input_ended || queue_length >= INPUT_QUEUE_BYTES ? INPUT_MOVE_NOW : INPUT_GO_ON;
}

}  // namespace

int search_input_request() {
    if (!xboard) return bioskey() > 0 ? INPUT_MOVE_NOW : INPUT_GO_ON;  // the operator's key
    read_waiting_bytes();
    if (waiting_line_verdict) return ask_the_loop();
    if (analyze_on) answer_in_place();
    int asked = INPUT_GO_ON;
    for (int at = 0, length; (length = complete_line_at(at)) > 0; at += length) {
        const int r = line_request(queue_text + at, length);
        if (r > asked) asked = r;
    }
    // The end of input, or a buffer full of lines that wait: nothing more can come.
    if (input_ended || queue_length >= INPUT_QUEUE_BYTES)
        if (asked == INPUT_GO_ON) asked = INPUT_MOVE_NOW;
    return asked;
}

}  // namespace vintrel
