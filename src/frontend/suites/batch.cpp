// A test suite run from the command line. The parent process starts the engine once, reads
// the file and forks one engine process per position from that fresh state, at most --jobs of
// them at a time, so that every position gets the same fresh search whatever ran before it or
// beside it: the verdicts at a depth or a node limit do not depend on the number of jobs.
#include "frontend/suites/batch.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "frontend/startup/startup.h"
#include "frontend/suites/testrunner.h"
#include "movegen/generate.h"
#include "position/board.h"
#include "search/clock.h"
#include "search/perft.h"
#include "search/retreat.h"
#include "search/search.h"

namespace vintrel {

namespace {

// Turns a suite file into verdicts. run_suite_batch reads the file into entries, starts the
// engine, sets the limit and hands over to Batch, whose loop forks children, polls their pipes and
// prints. A child sends back one PositionOutcome as raw bytes and ends; the parent files it under
// the entry's index, so children may finish in any order while the report keeps the file's. The
// start-up and the limit must come before the first fork, since the children get both by
// inheriting the parent's memory.
constexpr int MATE_SCORE = 30000;     // a mate found at ply n scores 30000 - n
constexpr int MATE_THRESHOLD = 29900;  // above this a score is a mate
constexpr int LINE_TEXT = 512;

// One position of the file, as the parent read it.
struct Entry {
    int number = 0;  // 1-based among the file's positions (comments not counted)
    std::string line;
    TestLine t{};
    std::string id;        // the EPD id, or "#number"
    std::string expected;  // the solution as the file writes it ("bm Nf3", "am Qxb2", ...)
};

// An engine at work: fd is the parent's read end of its pipe, entry the index into the entries,
// got the bytes received so far.
struct Running {
    pid_t pid;
    int fd;
    size_t entry;
    std::string got;
};

// Filled by report() as positions are printed, so not_solved is in the file's order; it also holds
// positions that failed or had no solution.
struct Totals {
    int solved = 0, wrong = 0, without = 0, failed = 0;
    double seconds = 0;
    std::vector<std::string> not_solved;
};

const char* verdict_word(Verdict v) {
    switch (v) {
        case Verdict::right: return "solved";
        case Verdict::wrong: return "wrong";
        case Verdict::no_solution: return "no solution";
        case Verdict::failed: return "failed";
    }
    return "";
}

// The results file's spelling, where "no solution" becomes one word with an underscore.
const char* verdict_key(Verdict v) {
    switch (v) {
        case Verdict::right: return "solved";
        case Verdict::wrong: return "wrong";
        case Verdict::no_solution: return "no_solution";
        case Verdict::failed: return "failed";
    }
    return "";
}

// The engine's own line: the word after the side to move ("Q7/.../k7/w Be4-b1!" or "... w
// Be4-b1!"), with what its mark says.
std::string own_solution(const std::string& line) {
    std::vector<std::string> words;
    size_t at = 0;
    while (at < line.size() && words.size() < 3) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
        const size_t start = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t') ++at;
        if (at > start) words.push_back(line.substr(start, at - start));
    }
    std::string move;
    const std::string& first = words.empty() ? std::string() : words[0];
    // A first word ending in "/w" or "/b" carries the side itself, so the move is the second word;
    // otherwise the side stands alone and the move is the third.
    if (first.size() >= 2 && first[first.size() - 2] == '/' &&
        (first.back() == 'w' || first.back() == 'b')) {
        if (words.size() >= 2) move = words[1];
    } else if (words.size() >= 3 && (words[1] == "w" || words[1] == "b")) {
        move = words[2];
    }
    if (move.empty()) return "-";
    // A '?' marks a move to avoid; a move with any other mark, or none, counts as a best move. The
    // mark stays in the text.
    return (move.find('?') != std::string::npos ? "am " : "bm ") + move;
}

std::string epd_solution(const TestLine& t) {
    std::string s;
    for (int i = 0; i < t.bm_count; ++i) s += (i ? " " : "bm ") + std::string(t.bm[i]);
    // The first am move needs a separator only after bm moves: two bm and one am give "bm Nf3 Nd5;
    // am Qxb2", an am alone gives "am Qxb2".
    for (int i = 0; i < t.am_count; ++i) s += (i ? " " : (s.empty() ? "am " : "; am ")) + std::string(t.am[i]);
    return s.empty() ? "-" : s;
}

std::string json_text(const std::string& s) {
    std::string out = "\"";
    for (const char ch : s) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20) {
            char esc[8];
            snprintf(esc, sizeof esc, "\\u%04x", c);
            out += esc;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

// The score from the side to move's point of view, a mate as "#N" (moves; negative: mated).
std::string score_text(int score) {
    char text[24];
    const int a = score < 0 ? -score : score;
    if (a > MATE_THRESHOLD && a <= MATE_SCORE) {
        // Plies to moves, rounded up: 29997 is mate at ply 3 and gives (3 + 1) / 2 = 2, "#2";
        // -29998 gives "#-1".
        const int moves = (MATE_SCORE - a + 1) / 2;
        snprintf(text, sizeof text, "#%s%d", score < 0 ? "-" : "", moves);
    } else {
        snprintf(text, sizeof text, "%+d", score);
    }
    return text;
}

// The affinity mask comes first because it respects a restriction placed on this process; the
// count of processors online is the fallback, and 1 the last resort.
int processors_usable() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0) return n;
    }
    const long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? static_cast<int>(n) : 1;
}

// A write may take only part of the data or be interrupted, so it goes on from where it stopped;
// false means the reader will get an incomplete outcome.
bool write_all(int fd, const void* data, size_t size) {
    const char* c = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = write(fd, c, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        c += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// The limit of every search of the run; the forked engines inherit it.
void set_limit(const CommandLine& c) {
    if (c.limit == SuiteLimit::configured) return;
    // The configured level is cleared first, so that only the limit from the command line governs
    // the search.
    clear_level();
    node_cap = 0;
    switch (c.limit) {
        case SuiteLimit::seconds:
            seconds_per_move = secprmove = c.seconds;
            break;
        case SuiteLimit::depth:
            last_iteration = static_cast<signed char>(c.depth);
            break;
        case SuiteLimit::nodes:
            // The iteration limit is moved out to DEPTH_CAP to leave the node cap as the limit
            // asked for.
            last_iteration = DEPTH_CAP;
            node_cap = c.nodes;
            break;
        case SuiteLimit::configured: break;
    }
}

// The engine's start-up with its banner and configuration report out of sight.
bool start_quietly() {
    // Text still buffered belongs to the real output and has to leave before the descriptor is
    // exchanged.
    fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    const int null_fd = open("/dev/null", O_WRONLY);
    if (saved < 0 || null_fd < 0) return start_engine(false);
    dup2(null_fd, STDOUT_FILENO);
    close(null_fd);
    const bool ok = start_engine(false);
    // Flushed while descriptor 1 is still /dev/null, or leftover banner text would appear after
    // the switch back.
    fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    return ok;
}

// "+" when the move (fr, to) of the position at ply 0 gives check, "#" when it mates, "" else.
// It walks the search's stacks as perft does, so it runs only in an engine whose search is over.
const char* check_mark(int fr, int to) {
    perft_all_promotions = 1;
    nulstil();
    build_root_list();
    for (int i = 0; i < mobilitet[0]; ++i) {
        if (move_value[0][i] == SKIP_VALUE || move_fr[0][i] != fr || move_to[0][i] != to) continue;
        // The move is made before anything is known of it: make_and_test tells whether it was
        // legal, and king_in_check[1] whether the side now to reply is in check.
        const bool legal = make_and_test(i);
        const bool check = legal && king_in_check[1] == 1;
        bool reply = false;
        // One legal reply is enough to rule out mate, so the loop ends at the first. Without check
        // it does not run at all.
        for (int j = 0; check && !reply && j < mobilitet[1]; ++j) {
            if (move_value[1][j] == SKIP_VALUE) continue;
            reply = make_and_test(j);
            // Each make_and_test is paired with a retreat, for illegal moves too; otherwise the
            // next move would be tried from the wrong ply.
            retreat_one_ply();
        }
        retreat_one_ply();
        return !check ? "" : reply ? "+" : "#";
    }
    return "";
}

// In the child: the position searched and judged, the outcome written to fd, the end.
[[noreturn]] void run_child(const Entry& e, int fd) {
    const int null_in = open("/dev/null", O_RDONLY);
    const int null_out = open("/dev/null", O_WRONLY);
    // Standard input is shared with the parent and the other children, so a child must not read
    // from it.
    if (null_in >= 0) dup2(null_in, STDIN_FILENO);
    if (null_out >= 0) dup2(null_out, STDOUT_FILENO);  // the search's own output
    poll_input = 0;
    PositionOutcome o = run_one_position(e.line.c_str(), e.t);
    if (o.found[0]) {
        const size_t n = strlen(o.found);
        // The mark is appended within the space left in found. best_move_fr and best_move_to are
        // read as arguments, before check_mark starts rebuilding the move lists.
        snprintf(o.found + n, sizeof o.found - n, "%s", check_mark(best_move_fr[0], best_move_to[0]));
    }
    // _exit skips the flushing of stdio buffers inherited from the parent, which could otherwise
    // be written twice. Status 1 makes the parent count the position as failed.
    _exit(write_all(fd, &o, sizeof o) ? 0 : 1);
}

// The parent's side of the run. outcomes_[i] means something only once have_[i] is set, and
// printed_ marks the first entry not yet reported. The command line, the entries and the results
// file belong to the caller and must outlive the object.
class Batch {
public:
    Batch(const CommandLine& c, std::vector<Entry>& entries, FILE* results)
        : c_(c), entries_(entries), results_(results), outcomes_(entries.size()),
          have_(entries.size(), false) {}

    int run() {
        jobs_ = c_.jobs > 0 ? c_.jobs : processors_usable();
        // More engines than positions would be pointless: 8 processors and 3 positions give 3
        // jobs. An empty suite gets 1 job, skips the loop and goes straight to the summary.
        if (jobs_ > static_cast<int>(entries_.size()) && !entries_.empty())
            jobs_ = static_cast<int>(entries_.size());
        if (jobs_ < 1) jobs_ = 1;
        progress_ = isatty(STDOUT_FILENO) != 0;
        start_ = std::chrono::steady_clock::now();
        size_t next_launch = 0;
        while (printed_ < entries_.size()) {
            while (static_cast<int>(running_.size()) < jobs_ && next_launch < entries_.size()) {
                // A failed launch is stored as an outcome and not tried again; without one,
                // printed_ could never pass this entry and the loop would not end.
                if (!launch(next_launch)) {
                    PositionOutcome o{};
                    o.verdict = Verdict::failed;
                    store(next_launch, o);
                }
                ++next_launch;
            }
            collect();
            print_ready();
        }
        clear_progress();
        print_summary();
        // Wrong answers do not touch the exit status; only engines that failed and unwritten
        // results do.
        return totals_.failed > 0 || write_failed_ ? 1 : 0;
    }

private:
    bool launch(size_t index) {
        int p[2];
        if (pipe(p) != 0) return false;
        // The child gets a copy of each stdio buffer, so both are emptied before the fork to keep
        // text from coming out twice.
        fflush(stdout);
        if (results_) fflush(results_);
        const pid_t pid = fork();
        if (pid < 0) {
            close(p[0]);
            close(p[1]);
            return false;
        }
        if (pid == 0) {
            close(p[0]);
            // The child has no use for the read ends of its siblings' pipes; held open here, they
            // would outlast the parent's own copies.
            for (const Running& r : running_) close(r.fd);
            run_child(entries_[index], p[1]);
        }
        // The parent's copy of the write end must go: the pipe reports its end only when no writer
        // is left, and later children would inherit this one as well.
        close(p[1]);
        running_.push_back({pid, p[0], index, std::string()});
        return true;
    }

    // Waits for at least one engine to end and takes what it wrote.
    void collect() {
        if (running_.empty()) return;
        std::vector<pollfd> fds;
        for (const Running& r : running_) fds.push_back({r.fd, POLLIN, 0});
        if (poll(fds.data(), fds.size(), -1) < 0) return;  // EINTR: look again
        // From the back, because erasing a finished engine shifts the ones behind it; those have
        // been dealt with, and fds[i] still matches running_[i] for the rest.
        for (size_t i = fds.size(); i-- > 0;) {
            if (fds[i].revents == 0) continue;
            Running& r = running_[i];
            char buffer[4096];
            const ssize_t n = read(r.fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            // Bytes are only gathered here. The outcome is judged at the end of the pipe, as it
            // may arrive in several pieces.
            if (n > 0) {
                r.got.append(buffer, static_cast<size_t>(n));
                continue;
            }
            close(r.fd);
            int status = 0;
            // Waiting for the child also releases its process entry; an interrupted wait is
            // repeated.
            while (waitpid(r.pid, &status, 0) < 0 && errno == EINTR) {
            }
            PositionOutcome o{};
            // The bytes count only if there are exactly as many as the struct has and the child
            // ended with status 0; a crash or a short write becomes a failed position.
            // PositionOutcome must stay plain data without pointers for this copy to work.
            if (r.got.size() == sizeof o && WIFEXITED(status) && WEXITSTATUS(status) == 0)
                memcpy(&o, r.got.data(), sizeof o);
            else
                o.verdict = Verdict::failed;
            store(r.entry, o);
            running_.erase(running_.begin() + static_cast<long>(i));
        }
    }

    // Counts for the progress line as outcomes arrive; the totals of the summary wait until the
    // position is reported.
    void store(size_t index, const PositionOutcome& o) {
        outcomes_[index] = o;
        have_[index] = true;
        ++done_;
        if (o.verdict == Verdict::right) ++solved_so_far_;
    }

    void clear_progress() {
        // Back to the start of the line, then erase to its end, so a verdict does not land on top
        // of the progress text.
        if (progress_ && progress_shown_) fputs("\r\033[K", stdout);
        progress_shown_ = false;
    }

    void print_ready() {
        if (printed_ < entries_.size() && have_[printed_]) clear_progress();
        // Prints the unbroken stretch that is ready: if position 3 ends before 1 and 2, it is held
        // until both are reported.
        while (printed_ < entries_.size() && have_[printed_]) {
            report(entries_[printed_], outcomes_[printed_]);
            ++printed_;
        }
        if (progress_ && printed_ < entries_.size()) {
            const double elapsed = seconds_since_start();
            char text[LINE_TEXT];
            if (done_ > 0) {
                // Clock time per finished position times those left: 10 of 40 done in 30 s gives
                // 30 / 10 * 30 = 90 s. Engines running side by side are already reflected in the
                // elapsed time.
                const double left = elapsed / done_ * (entries_.size() - done_);
                snprintf(text, sizeof text, "\r\033[K[%zu/%zu] solved %d, about %.0f s left",
                         done_, entries_.size(), solved_so_far_, left);
            } else {
                snprintf(text, sizeof text, "\r\033[K[0/%zu] %d engines at work",
                         entries_.size(), jobs_);
            }
            // An unchanged text is not written again.
            if (!progress_shown_ || last_progress_ != text) fputs(text, stdout);
            last_progress_ = text;
            progress_shown_ = true;
        }
    }

    double seconds_since_start() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

    void report(const Entry& e, const PositionOutcome& o) {
        // A negative side flips the sign, so that side -1 with score -35 is shown as +35. The
        // printed line and the results file both use this value.
        const int score = o.side < 0 ? -o.score : o.score;
        const std::string found = o.found[0] ? o.found : "-";
        char text[LINE_TEXT];
        if (o.verdict == Verdict::failed) {
            snprintf(text, sizeof text, "%5d  %-14s %-11s %-8s %-24s (the engine failed)\n",
                     e.number, e.id.c_str(), verdict_word(o.verdict), "-", e.expected.c_str());
        } else {
            snprintf(text, sizeof text,
                     "%5d  %-14s %-11s %-8s %-24s depth %2d  score %6s  %7.2f s\n", e.number,
                     e.id.c_str(), verdict_word(o.verdict), found.c_str(), e.expected.c_str(),
                     o.depth, score_text(score).c_str(), o.seconds);
        }
        fputs(text, stdout);
        switch (o.verdict) {
            case Verdict::right: ++totals_.solved; break;
            case Verdict::wrong: ++totals_.wrong; break;
            case Verdict::no_solution: ++totals_.without; break;
            case Verdict::failed: ++totals_.failed; break;
        }
        // Lists whatever was not solved, including positions that failed or had no solution to
        // judge.
        if (o.verdict != Verdict::right) totals_.not_solved.push_back(e.id);
        totals_.seconds += o.seconds;
        if (results_) write_json(e, o, score);
    }

    // Builds one object on a line of its own. A failed write is only remembered: the run goes on,
    // and the summary and the exit status tell of it.
    void write_json(const Entry& e, const PositionOutcome& o, int score) {
        std::string j = "{\"n\":" + std::to_string(e.number) + ",\"id\":" + json_text(e.id) +
                        ",\"verdict\":\"" + verdict_key(o.verdict) + "\",\"move\":" +
                        json_text(o.found) + ",\"expected\":" + json_text(e.expected);
        j += ",\"bm\":[";
        for (int i = 0; i < e.t.bm_count; ++i) j += (i ? "," : "") + json_text(e.t.bm[i]);
        j += "],\"am\":[";
        for (int i = 0; i < e.t.am_count; ++i) j += (i ? "," : "") + json_text(e.t.am[i]);
        char numbers[160];
        snprintf(numbers, sizeof numbers,
                 "],\"depth\":%d,\"score\":%d,\"score_text\":\"%s\",\"seconds\":%.2f,\"nodes\":%.0f",
                 o.depth, score, score_text(score).c_str(), o.seconds, o.nodes);
        j += numbers;
        j += ",\"position\":" + json_text(e.line) + "}\n";
        if (fputs(j.c_str(), results_) < 0) write_failed_ = true;
    }

    void print_summary() {
        const int total = totals_.solved + totals_.wrong + totals_.without + totals_.failed;
        printf("\nSolved %d of %d positions, wrong %d, without a usable solution %d", totals_.solved,
               total, totals_.wrong, totals_.without);
        if (totals_.failed > 0) printf(", failed to run %d", totals_.failed);
        // The first figure adds up the searches of all positions, so with several engines it can
        // exceed the clock time beside it.
        printf("\nTotal time %.2f s of search, %.2f s on the clock with %d engine process%s\n",
               totals_.seconds, seconds_since_start(), jobs_, jobs_ == 1 ? "" : "es");
        printf("Not solved:");
        if (totals_.not_solved.empty()) printf(" none");
        for (const std::string& id : totals_.not_solved) printf(" %s", id.c_str());
        printf("\n");
        if (write_failed_) fprintf(stderr, "vintrel: the results file %s could not be written\n",
                                   c_.results.c_str());
    }

    const CommandLine& c_;
    std::vector<Entry>& entries_;
    FILE* results_;
    std::vector<PositionOutcome> outcomes_;
    std::vector<bool> have_;
    std::vector<Running> running_;
    Totals totals_;
    int jobs_ = 1;
    // printed_ is also the index of the next entry to report; done_ counts finished entries in
    // whatever order they ended, so it is never the smaller of the two.
    size_t printed_ = 0, done_ = 0;
    int solved_so_far_ = 0;
    bool progress_ = false, progress_shown_ = false, write_failed_ = false;
    std::string last_progress_;
    std::chrono::steady_clock::time_point start_;
};

}  // namespace

int run_suite_batch(const CommandLine& c) {
    FILE* f = fopen(c.file.c_str(), "r");
    if (!f) {
        fprintf(stderr, "vintrel: cannot read %s: %s\n", c.file.c_str(), strerror(errno));
        return 1;
    }
    // The positions, numbered as the menu's runner counts them; "#x" ends the suite.
    std::vector<Entry> entries;
    char line[TEST_LINE_READ];
    int number = 0;
    while (read_test_file_line(f, line)) {
        Entry e;
        const LineKind kind = read_test_line(line, e.t);
        if (kind == LineKind::end_of_suite) break;
        if (kind == LineKind::comment) continue;
        e.number = ++number;
        // The number is given out before the shard is chosen, so each shard keeps the file's
        // numbering. Shard 2/3 takes 2, 5, 8 and so on: for 5, (5 - 1) % 3 = 1 = 2 - 1.
        if ((number - 1) % c.shard_count != c.shard_index - 1) continue;
        e.line = line;
        e.id = kind == LineKind::epd && e.t.id[0] ? e.t.id : "#" + std::to_string(number);
        e.expected = kind == LineKind::epd ? epd_solution(e.t) : own_solution(e.line);
        entries.push_back(e);
    }
    // Asked before fclose, after which the stream may no longer be used. It tells a read error
    // from the ordinary end of the file.
    const bool read_error = ferror(f) != 0;
    fclose(f);
    if (read_error) {
        fprintf(stderr, "vintrel: cannot read %s\n", c.file.c_str());
        return 1;
    }
    FILE* results = nullptr;
    if (!c.results.empty()) {
        // An existing results file is emptied here, after the suite has been read without error.
        results = fopen(c.results.c_str(), "w");
        if (!results) {
            fprintf(stderr, "vintrel: cannot write %s: %s\n", c.results.c_str(), strerror(errno));
            return 1;
        }
    }
    if (!start_quietly()) {
        fprintf(stderr, "vintrel: the engine could not start\n");
        if (results) fclose(results);
        return 1;
    }
    // Has to follow the start-up, which installs the engine's own handler; the children inherit
    // the default action.
    std::signal(SIGINT, SIG_DFL);  // unlike a game, a batch run ends on an interrupt
    // After the start-up too, since reading the configuration there would replace the limit.
    set_limit(c);
    prepare_batch_run();
    const int outcome = Batch(c, entries, results).run();
    // Buffered text may fail to reach the disk only on closing, so a run that went well can still
    // end with status 1 here.
    if (results && fclose(results) != 0) {
        fprintf(stderr, "vintrel: cannot write %s\n", c.results.c_str());
        return 1;
    }
    return outcome;
}

}  // namespace vintrel
