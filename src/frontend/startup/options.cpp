// The command line, read in the usual form: long options with their value after a blank or
// an '=' sign, "-h", and file names.
#include "frontend/startup/options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "frontend/records/output.h"  // VERSION_TEXT, BUILD_DATE_TEXT

namespace vintrel {

namespace {

// An entry of the long-option table. takes_value drives both refusals of form in read_options: a
// true entry must get a value, a false one must not be given one with '='.
struct Option {
    const char* name;
    bool takes_value;
};

// A name added here also needs its branch in read_options: the chain there has no final else, so a
// name without one would be accepted and do nothing. "-h" is absent because it is tested before
// the lookup.
constexpr Option OPTIONS[] = {
    {"--help", false}, {"--version", false}, {"--suite", true},   {"--st", true},
    {"--depth", true}, {"--nodes", true},    {"--jobs", true},    {"--results", true},
    {"--shard", true}, {"--pgn", true},      {"--scores", true},
};

// Compares the whole name, so "--dep" is unknown and not short for "--depth". The result points
// into OPTIONS; nullptr means there is no such option.
const Option* find_option(const std::string& name) {
    for (const Option& o : OPTIONS)
        if (name == o.name) return &o;
    return nullptr;
}

// Starts from a fresh CommandLine, so settings parsed before the error are dropped. Nothing is
// printed here: the message travels in error, e.g. "vintrel: --st needs a value (vintrel --help
// lists the options)".
CommandLine refused(const std::string& why) {
    CommandLine c;
    c.mode = RunMode::bad;
    c.error = "vintrel: " + why + " (vintrel --help lists the options)";
    return c;
}

// A number that is the whole of text, finite; false otherwise.
bool whole_text_number(const std::string& text, double& value) {
    if (text.empty()) return false;
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtod sets errno on overflow but never clears it; an error left from an earlier call would
    // refuse a good number.
    errno = 0;
    value = strtod(begin, &end);
    // end == begin means no number was found, and a character left at end means text after it, as
    // in "5s". isfinite refuses "inf" and "nan", which strtod reads without an error.
    return errno == 0 && end != begin && *end == '\0' && std::isfinite(value);
}

// Judges the spelling as well as the value: "1e3", "5.0" and "0x10" are whole numbers to strtod
// but are refused here. value may already be overwritten when the result is false, so use it only
// on true.
bool whole_text_integer(const std::string& text, double& value) {
    if (!whole_text_number(text, value)) return false;
    return value == std::floor(value) && text.find_first_of(".eExX") == std::string::npos;
}

}  // namespace

// Checks each option by itself while walking the arguments once, and the combinations only after
// the loop, since options may come in any order. The walk starts at index 0, so argv must begin
// after the program name, which would otherwise count as a file name.
CommandLine read_options(int argc, const char* const* argv) {
    std::vector<std::string> files;
    CommandLine c;
    bool any_option = false, have_suite = false, have_pgn = false, have_scores = false;
    std::vector<std::string> suite_only;  // options that mean nothing without --suite
    int limits = 0;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        // A lone "-" and an empty argument count as file names too.
        if (arg.size() < 2 || arg[0] != '-') {
            files.push_back(arg);
            continue;
        }
        any_option = true;
        // Help ends the reading at once: later arguments are not looked at and the combination
        // checks are skipped, but an error before it has already been returned.
        if (arg == "-h") {
            c.mode = RunMode::help;
            return c;
        }
        std::string name = arg, value;
        const size_t eq = arg.find('=');
        // Splits at the first '=' only, so "--pgn=a=b.pgn" gives the file "a=b.pgn". "-x=3" is not
        // split and is refused whole as unknown.
        const bool inline_value = arg.compare(0, 2, "--") == 0 && eq != std::string::npos;
        if (inline_value) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        }
        const Option* o = find_option(name);
        if (!o) return refused("unknown option '" + arg + "'");
        if (!o->takes_value && inline_value) return refused(name + " takes no value");
        if (o->takes_value && !inline_value) {
            if (i + 1 >= argc) return refused(name + " needs a value");
            // The next argument is taken even when it starts with '-', so "--st -5" fails on its
            // range and not as an unknown option.
            value = argv[++i];
        }
        if (name == "--help") {
            c.mode = RunMode::help;
            return c;
        }
        if (name == "--version") {
            c.mode = RunMode::version;
            return c;
        }
        double v = 0;
        if (name == "--suite") {
            have_suite = true;
            // Shares c.file with --pgn; giving both is refused after the loop, so neither name
            // silently replaces the other.
            c.file = value;
        } else if (name == "--pgn") {
            have_pgn = true;
            c.file = value;
        } else if (name == "--scores") {
            if (value != "mover" && value != "next")
                return refused("--scores takes mover or next, not '" + value + "'");
            have_scores = true;
            c.scores = value;
        } else if (name == "--st") {
            if (!whole_text_number(value, v) || v <= 0 || v > SUITE_SECONDS_MAX)
                return refused("--st takes seconds above 0, not '" + value + "'");
            // Counts changes of the kind of limit: "--st 5 --st 3" adds nothing the second time
            // and the last value holds, while "--st 5 --depth 8" brings limits to 2 and is refused
            // below.
            if (c.limit != SuiteLimit::seconds) ++limits;
            c.limit = SuiteLimit::seconds;
            c.seconds = v;
            suite_only.push_back(name);
        } else if (name == "--depth") {
            if (!whole_text_integer(value, v) || v < 1 || v > SUITE_DEPTH_MAX)
                return refused("--depth takes 1 to " + std::to_string(SUITE_DEPTH_MAX) +
                               ", not '" + value + "'");
            if (c.limit != SuiteLimit::depth) ++limits;
            c.limit = SuiteLimit::depth;
            c.depth = static_cast<int>(v);
            suite_only.push_back(name);
        } else if (name == "--nodes") {
            if (!whole_text_integer(value, v) || v < 1 || v > SUITE_NODES_MAX)
                return refused("--nodes takes a whole number above 0, not '" + value + "'");
            if (c.limit != SuiteLimit::nodes) ++limits;
            c.limit = SuiteLimit::nodes;
            c.nodes = v;
            suite_only.push_back(name);
        } else if (name == "--jobs") {
            if (!whole_text_integer(value, v) || v < 1 || v > JOBS_MAX)
                return refused("--jobs takes 1 to " + std::to_string(JOBS_MAX) + ", not '" +
                               value + "'");
            c.jobs = static_cast<int>(v);
            suite_only.push_back(name);
        } else if (name == "--results") {
            if (value.empty()) return refused("--results needs a file name");
            c.results = value;
            suite_only.push_back(name);
        } else if (name == "--shard") {
            // "3/8" gives k = 3 and n = 8. "1/2/3" fails because the part after the first slash,
            // "2/3", is no number. The cap on n also keeps both casts within int.
            const size_t slash = value.find('/');
            double k = 0, n = 0;
            if (slash == std::string::npos || !whole_text_integer(value.substr(0, slash), k) ||
                !whole_text_integer(value.substr(slash + 1), n) || n < 1 || n > 1000000 ||
                k < 1 || k > n)
                return refused("--shard takes K/N with 1 <= K <= N, not '" + value + "'");
            c.shard_index = static_cast<int>(k);
            c.shard_count = static_cast<int>(n);
            suite_only.push_back(name);
        }
    }
    if (!any_option) {
        // The one-argument call of old: a PGN file; anything else starts the engine.
        if (files.size() == 1) {
            c.mode = RunMode::pgn_file;
            c.file = files[0];
        }
        return c;
    }
    if (have_suite && have_pgn) return refused("--suite and --pgn cannot go together");
    if (limits > 1) return refused("give one of --st, --depth and --nodes");
    // Names the first such option in command-line order: "--pgn a.pgn --jobs 4" is answered with
    // "--jobs needs --suite".
    if (!have_suite && !suite_only.empty()) return refused(suite_only[0] + " needs --suite");
    if (have_scores && have_suite) return refused("--scores goes with --pgn");
    if (!have_suite && !have_pgn && have_scores && files.size() == 1) {
        have_pgn = true;  // "vintrel games.pgn --scores mover"
        c.file = files[0];
        // The name has been used; left in the list, it would be refused just below as unexpected.
        files.clear();
    }
    if (!files.empty()) return refused("unexpected argument '" + files[0] + "'");
    if (have_suite) {
        if (c.file.empty()) return refused("--suite needs a file name");
        c.mode = RunMode::suite;
    } else if (have_pgn) {
        if (c.file.empty()) return refused("--pgn needs a file name");
        c.mode = RunMode::pgn_file;
    } else {
        // Only --scores without a file name gets here, as every other option has been settled or
        // refused above.
        return refused("--scores needs a PGN file (--pgn FILE)");
    }
    return c;
}

// The text is one printf format, so a literal percent sign added to it must be doubled.
void print_usage(FILE* to) {
    fprintf(to,
            "Usage: vintrel [OPTION]...  or  vintrel FILE.pgn\n"
            "Without arguments Vintrel is the engine, for an xboard or UCI interface or the console.\n"
            "  --pgn FILE            rate the annotated games of a PGN file (as vintrel FILE)\n"
            "  --scores mover|next   with --pgn: scores from the side that moved, or the next\n"
            "  --suite FILE          run every position of a test file (EPD or Vintrel's own)\n"
            "  --st S                with --suite: S seconds per position\n"
            "  --depth D             with --suite: each position to depth D (1-%d)\n"
            "  --nodes N             with --suite: each search stops past N nodes\n"
            "  --jobs N              with --suite: N engines side by side (default: processors)\n"
            "  --results OUT.jsonl   with --suite: one JSON object per position into OUT.jsonl\n"
            "  --shard K/N           with --suite: every N-th position, from the K-th on\n"
            "  -h, --help            this text\n"
            "  --version             the version\n"
            "A suite without --st, --depth or --nodes runs at the level of vintrel.ini (depth 7).\n"
            "Exit status: 0 done, 1 a file could not be read or written, 2 a bad command line.\n",
            SUITE_DEPTH_MAX);
}

void print_version(FILE* to) { fprintf(to, "Vintrel %s [%s]\n", VERSION_TEXT, BUILD_DATE_TEXT); }

}  // namespace vintrel
