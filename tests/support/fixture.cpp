/*
 * Gives tests two ways to drive the engine. In process, engine_setup starts it once and setup
 * loads positions into its globals, so tests in one process share that state and must put back
 * what they change. Out of process, run_engine runs the built binary in a directory of its own and
 * returns its output and exit status. Text from either way can be split by lines_of and checked by
 * first_missing and first_forbidden.
 */
#include "support/fixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "frontend/startup/startup.h"
#include "position/board.h"
#include "position/variants.h"
#include "position/setup.h"

namespace vintrel_test {

namespace {
// The directories temp_dir made; removed when the process ends (children that exec or _exit
// leave them to the parent).
struct MadeDirs {
    std::vector<std::string> paths;
    // An unset or empty variable, or "0", lets the directories go; another value keeps them for
    // inspection. A failed removal lands in the error code instead of throwing out of the
    // destructor.
    ~MadeDirs() {
        const char* keep = std::getenv("VINTREL_KEEP_TEMP");
        if (keep && *keep && std::string(keep) != "0") return;
        for (const auto& p : paths) {
            std::error_code ignored;
            std::filesystem::remove_all(p, ignored);
        }
    }
};
// The list is built on first use, so temp_dir works however early it is called.
MadeDirs& made_dirs() {
    static MadeDirs dirs;
    return dirs;
}
}  // namespace

std::string temp_dir(const char* prefix) {
    std::string tmpl = std::string("/tmp/") + prefix + "-XXXXXX";
    if (!mkdtemp(tmpl.data())) return "/tmp";  // never handed out for removal
    made_dirs().paths.push_back(tmpl);
    return tmpl;
}

// Redirects descriptor 1 itself, so output from printf, streams and child processes is caught
// alike. The first flush sends text already buffered to the old target, and the second moves fn's
// text into the file before the descriptor is switched back.
std::string capture_stdout(const std::function<void()>& fn) {
    fflush(stdout);
    char path[] = "/tmp/vintrel-out-XXXXXX";
    const int fd = mkstemp(path);
    const int saved = dup(1);
    dup2(fd, 1);
    fn();
    fflush(stdout);
    dup2(saved, 1);
    close(saved);
    close(fd);
    std::string text = read_file(path);
    unlink(path);
    return text;
}

// The working directory stays changed for the rest of the process, so relative paths opened later
// resolve inside the temporary directory.
void engine_setup() {
    static bool done = false;
    if (done) return;
    done = true;
    const std::string dir = temp_dir();
    if (chdir(dir.c_str()) != 0) abort();
    capture_stdout([] {
        if (!vintrel::start_engine()) abort();
    });
}

bool setup(const char* position) {
    vintrel::strlcpy(vintrel::xxx, position);
    return vintrel::make_array_ply_zero();
}

// Loads the position with the other side to move, then hands the move back: text ending in "w" is
// parsed as "b", after which wh_bl and intern become WHITE. Text without a final side letter is
// refused before the board is touched.
bool setup_in_check(const char* position) {
    std::string text = position;
    if (text.empty() || (text.back() != 'w' && text.back() != 'b')) return false;
    const char side = text.back();
    text.back() = side == 'w' ? 'b' : 'w';
    if (!setup(text.c_str())) return false;
    vintrel::wh_bl = vintrel::intern = side == 'w' ? vintrel::WHITE : vintrel::BLACK;
    return true;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

RunResult run_engine(const std::string& input, const std::string& args, const Files& files,
                     int limit_seconds) {
    RunResult r;
    r.dir = temp_dir();
    // The input is written after these, so an entry named input.txt would be replaced by it.
    for (const auto& f : files) std::ofstream(r.dir + "/" + f.first, std::ios::binary) << f.second;
    std::ofstream(r.dir + "/input.txt", std::ios::binary) << input;
    const std::string limit =
        limit_seconds > 0 ? "timeout " + std::to_string(limit_seconds) + " " : "";
    // The shell splits args into words, and stderr is merged into the same output file.
    const std::string cmd = "cd '" + r.dir + "' && " + limit + "'" + VINTREL_BINARY + "' " + args +
                            " < input.txt > output.txt 2>&1";
    const int rc = std::system(cmd.c_str());
    // When the limit runs out, timeout itself exits with 124, so that is the status seen; -1 means
    // the shell did not exit normally.
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    r.out = read_file(r.dir + "/output.txt");
    return r;
}

// "a\r\nb\n" gives "a" and "b": the final newline adds no empty line.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Patterns must match whole lines in the given order, each on a later line than the last. With
// lines a, b, c and patterns c, a, the search is past the end after c, so "a" is returned. An
// empty result means all were found.
std::string first_missing(const std::vector<std::string>& lines,
                          const std::vector<std::string>& patterns) {
    size_t at = 0;
    for (const std::string& pattern : patterns) {
        const std::regex re(pattern);
        while (at < lines.size() && !std::regex_match(lines[at], re)) ++at;
        if (at == lines.size()) return pattern;
        ++at;
    }
    return "";
}

// Unlike first_missing, a match anywhere within a line counts and order does not matter.
std::string first_forbidden(const std::vector<std::string>& lines,
                            const std::vector<std::string>& patterns) {
    for (const std::string& pattern : patterns) {
        const std::regex re(pattern);
        for (const std::string& line : lines)
            if (std::regex_search(line, re)) return pattern + "  in  \"" + line + "\"";
    }
    return "";
}

// The pointer is to the engine's own flag, so the caller switches the variant through it. Plain
// "chess" also gives nullptr, which callers must tell apart from an unknown name.
int* variant_flag_of_data(const std::string& v) {
    using namespace vintrel;
    if (v == "nightrider") return &nightrider_variant;
    if (v == "chancellor") return &chancellor_variant;
    if (v == "archbishop") return &archbishop_variant;
    if (v == "knight+wazir") return &knightwazir_variant;
    if (v == "knight+ferz") return &knightferz_variant;
    if (v == "knight+(2,0)") return &knightvintrel_variant;
    if (v == "knight+alfil") return &knightalfil_variant;
    if (v == "gridchess") return &gridchess_variant;
    if (v == "knightmate") return &knightmate_variant;
    if (v == "shatranj") return &shatranj_variant;
    if (v == "fischerandom" || v == "fischerandom960") return &fischerandom_variant;
    if (v == "nocastle") return &nocastle_variant;
    if (v == "wildcastle") return &wildcastle_variant;
    return nullptr;
}

std::vector<std::pair<std::string, std::string>> tree_placements() {
    std::vector<std::pair<std::string, std::string>> out;
    std::string line;
    std::ifstream perft(std::string(VINTREL_TEST_DATA) + "/perft.txt");
    while (std::getline(perft, line)) {
        if (line.empty() || line[0] == '#' || line.compare(0, 6, "normal") != 0) continue;
        const size_t a = line.find('|'), b = line.find('|', a + 1);
        std::istringstream fen(line.substr(a + 1, b - a - 1));
        std::string placement, side;
        fen >> placement >> side;
        out.emplace_back(placement, side);
    }
    std::ifstream epd(std::string(VINTREL_TEST_DATA) + "/problems.epd");
    while (std::getline(epd, line)) {
        std::istringstream fields(line);
        std::string placement, side;
        // Lines with fewer than two fields, such as empty ones, are skipped.
        if (fields >> placement >> side) out.emplace_back(placement, side);
    }
    return out;
}

}  // namespace vintrel_test
