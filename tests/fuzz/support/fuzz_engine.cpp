#include "fuzz_engine.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <cstring>

#include "frontend/records/game_record.h"
#include "frontend/records/output.h"
#include "frontend/startup/startup.h"
#include "search/search.h"
#include "search/table.h"

// libFuzzer's coverage counters (inline 8-bit counters of every instrumented object).
extern "C" uint8_t __start___sancov_cntrs[] __attribute__((weak));
extern "C" uint8_t __stop___sancov_cntrs[] __attribute__((weak));

namespace vintrel_fuzz {

namespace {

char work_dir[] = "/tmp/vintrel-fuzz-XXXXXX";  // where the engine writes its files

// The work directory goes when the fuzzer ends; a forked copy leaves it to its parent.
pid_t work_dir_owner = 0;
void remove_work_dir() {
    if (getpid() != work_dir_owner) return;
    std::error_code ignored;
    std::filesystem::remove_all(work_dir, ignored);
}
uint8_t* shared_counters = nullptr;  // the child's counters, read back by the parent
size_t counter_bytes = 0;

void hand_back_coverage() {
    if (shared_counters) memcpy(shared_counters, __start___sancov_cntrs, counter_bytes);
}

// exit() in the child ("quit", "exit", a fatal error path): coverage back, then out at once,
// before libFuzzer's own exit handler could report an exit.
void child_exit_handler() {
    hand_back_coverage();
    _exit(0);
}

void feed_stdin(const std::string& input) {
    int fds[2];
    if (pipe(fds) != 0) _exit(70);
    const size_t n = input.size() < STDIN_LIMIT ? input.size() : STDIN_LIMIT;
    size_t done = 0;
    while (done < n) {
        const ssize_t w = write(fds[1], input.data() + done, n - done);
        if (w <= 0) _exit(71);
        done += static_cast<size_t>(w);
    }
    close(fds[1]);
    dup2(fds[0], STDIN_FILENO);
    close(fds[0]);
    clearerr(stdin);
}

}  // namespace

void start() {
    // The engine writes games.txt and its traces where it runs; libFuzzer's paths stay relative
    // to the directory it was started in.
    char started_in[4096];
    if (!getcwd(started_in, sizeof started_in) || !mkdtemp(work_dir) || chdir(work_dir) != 0)
        abort();
    work_dir_owner = getpid();
    atexit(remove_work_dir);
    const int null_fd = open("/dev/null", O_WRONLY);
    if (null_fd < 0) abort();
    dup2(null_fd, STDOUT_FILENO);  // libFuzzer reports on standard error
    close(null_fd);
    feed_stdin("");                // start-up and the speed test read nothing
    // A small table, as a configuration could ask for: every new game clears the table, and
    // clearing half a million entries in each forked copy would cost most of an input's time.
    vintrel::hash_maxindex = FUZZ_TABLE_ENTRIES;
    if (!vintrel::start_engine()) abort();
    vintrel::node_cap = SEARCH_NODE_CAP;
    vintrel::table_mb_limit = FUZZ_TABLE_MB;  // "memory N", "Hash": within the copy's memory
    if (chdir(started_in) != 0) abort();

    if (__start___sancov_cntrs && __stop___sancov_cntrs > __start___sancov_cntrs) {
        counter_bytes = static_cast<size_t>(__stop___sancov_cntrs - __start___sancov_cntrs);
        void* m = mmap(nullptr, counter_bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS,
                       -1, 0);
        if (m == MAP_FAILED) abort();
        shared_counters = static_cast<uint8_t*>(m);
    }
}

void run_isolated(const std::string& input, const std::function<void()>& body) {
    fflush(nullptr);
    if (shared_counters) memset(shared_counters, 0, counter_bytes);
    const pid_t child = fork();
    if (child < 0) abort();
    if (child == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);  // a hang ends with libFuzzer's timeout, not orphaned
        if (getppid() == 1 || chdir(work_dir) != 0) _exit(72);
        // The game record is the parent's file: each copy writes it from the start again.
        vintrel::cut_game_record(0);
        feed_stdin(input);
        atexit(child_exit_handler);
        body();
        hand_back_coverage();
        _exit(0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
    }
    if (shared_counters) memcpy(__start___sancov_cntrs, shared_counters, counter_bytes);
    if (WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) != 0)) {
        fprintf(stderr, "vintrel fuzz: the input's run %s %d\n",
                WIFSIGNALED(status) ? "died by signal" : "exited with status",
                WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status));
        abort();
    }
}

std::string bounded_text(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    for (size_t at = text.find("perft"); at != std::string::npos; at = text.find("perft", at + 1)) {
        size_t d = at + 5;
        // As sscanf's %d reads it: any white space but the line end, then a sign.
        while (d < text.size() && text[d] != '\n' && isspace(static_cast<unsigned char>(text[d])))
            ++d;
        if (d < text.size() && (text[d] == '+' || text[d] == '-')) ++d;
        if (d >= text.size() || text[d] < '0' || text[d] > '9') continue;
        size_t end = d;
        while (end < text.size() && isdigit(static_cast<unsigned char>(text[end]))) ++end;
        const bool deep = end - d > 1 || text[d] - '0' > PERFT_DEPTH_CAP;
        if (deep) text.replace(d, end - d, std::to_string(PERFT_DEPTH_CAP));
    }
    return text;
}

}  // namespace vintrel_fuzz
