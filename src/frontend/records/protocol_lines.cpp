// Standard output under a protocol: the protocol's lines as they are, every other line marked.
#include "frontend/records/protocol_lines.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "frontend/records/output.h"

namespace vintrel {

namespace {

constexpr size_t LINE_MAX = 4096;  // a longer line goes out in pieces, each marked
char pending[LINE_MAX];            // the unfinished line printed so far
size_t pending_length = 0;
bool unmarked = false;

// Lines of the protocols' own that may be printed anywhere (the first word, or the start).
const char* const XBOARD_STARTS[] = {
    "feature ", "move ",       "pong ",     "Illegal move", "Error",  "offer draw", "resign",
    "tellics",  "telluser",    "tellopponent", "tellothers", "tellall", "askuser",  "stat01:",
    "Hint:",    "1-0 {",       "0-1 {",     "1/2-1/2 {",    "#",
};

void write_all(const char* text, size_t length) {
    while (length > 0) {
        const ssize_t n = write(STDOUT_FILENO, text, length);
        if (n < 0) {
            if (errno == EINTR) continue;
            return;  // the interface has gone: nothing more can be said
        }
        text += n;
        length -= static_cast<size_t>(n);
    }
}

bool starts_with_any(const char* line, const char* const* starts, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (strncmp(line, starts[i], strlen(starts[i])) == 0) return true;
    return false;
}

// Under UCI only protocol_line writes the protocol's lines.
bool is_protocol_text(const char* line) {
    if (protocol != Protocol::cecp) return false;
    return starts_with_any(line, XBOARD_STARTS, sizeof XBOARD_STARTS / sizeof *XBOARD_STARTS);
}

// The line printed so far goes out: as it is when it is the protocol's, else marked; a line
// of blanks not at all.
void end_pending_line() {
    size_t end = pending_length;
    if (end > 0 && pending[end - 1] == '\r') --end;
    size_t first = 0;  // the first character that is not a blank
    while (first < end && (pending[first] == ' ' || pending[first] == '\t')) ++first;
    pending_length = 0;
    if (first == end) return;
    pending[end] = '\0';
    if (unmarked || is_protocol_text(pending + first)) {
        write_all(pending, end);
    } else if (protocol == Protocol::cecp) {
        write_all("# ", 2);  // the text after the mark stays as it was printed
        write_all(pending, end);
    } else {
        return;  // under UCI a client reads even "info string" lines as answers to "isready"
    }
    write_all("\n", 1);
}

ssize_t marked_write(void*, const char* text, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        if (text[i] == '\n') {
            end_pending_line();
        } else {
            if (pending_length == LINE_MAX - 1) end_pending_line();
            pending[pending_length++] = text[i];
        }
    }
    return static_cast<ssize_t>(length);
}

}  // namespace

void enter_protocol(Protocol chosen) {
    xboard = 1;
    if (protocol == chosen) return;
    const bool first = protocol == Protocol::console;
    protocol = chosen;
    if (!first) return;
    fflush(stdout);
    write_all("\n", 1);  // the console's prompt stands on the line: the protocol starts afresh
    cookie_io_functions_t io{};
    io.write = marked_write;
    FILE* marked = fopencookie(nullptr, "w", io);
    if (!marked) return;  // no marking: the lines go out as they are printed
    setvbuf(marked, nullptr, _IONBF, 0);
    stdout = marked;
}

void protocol_line_v(const char* format, va_list args) {
    if (protocol == Protocol::console) {
        putchar('\n');  // a line of its own: a prompt or an open line may stand before it
        vprintf(format, args);
        putchar('\n');
        return;
    }
    char text[LINE_MAX];
    const int n = vsnprintf(text, sizeof text - 1, format, args);
    if (n < 0) return;
    size_t length = static_cast<size_t>(n) < sizeof text - 1 ? static_cast<size_t>(n)
                                                             : sizeof text - 2;
    fflush(stdout);
    if (pending_length > 0) end_pending_line();
    text[length++] = '\n';
    write_all(text, length);
}

void protocol_line(const char* format, ...) {
    va_list args;
    va_start(args, format);
    protocol_line_v(format, args);
    va_end(args);
}

void pass_unmarked(bool on) {
    fflush(stdout);
    unmarked = on;
}

}  // namespace vintrel
