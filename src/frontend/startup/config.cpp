// The configuration file: every key's global, its built-in default, its fixed variant value
// and its report line.
#include "frontend/startup/config.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "eval/eval.h"
#include "frontend/records/output.h"
#include "frontend/startup/startup.h"
#include "pgn/pgn.h"
#include "position/setup.h"
#include "position/variants.h"
#include "search/clock.h"
#include "search/search.h"

namespace vintrel {

// clang-format off
char iniKeys[INI_KEY_SLOTS][INI_KEY_CHARS] = {
    "variant_nightrider", "variant_knightmate", "variant_chancellor", "variant_archbishop",
    "variant_knight_as_wazir", "variant_knight_as_ferz", "variant_knight_as_vintrel",
    "variant_knight_as_alfil", "variant_extinct", "variant_gridchess", "variant_rooksquare",
    "variant_pawnfreeze", "variant_shatranj", "variant_fischerandom", "variant_nocastle",
    "variant_wildcastle", "quiet_experiment", "depth_quiet", "pawn_piece_value",
    "knight_piece_value", "bishop_piece_value", "rook_piece_value", "queen_piece_value",
    "brute_force_depth", "selective_depth", "check_search_depth", "mate_search_depth",
    "iterativ_search", "always_cut_search", "simple_killers", "use_hashtables", "magic_number",
    "selektiv_search_dynamic", "full_evaluation", "selektiv_search_initiative",
    "exchange_factor", "bishop_pair", "king_in_centre", "king_in_corner",
    "pieces_near_enemy_king", "rooks_placement", "mobility_weight", "centre_weight",
    "open_weight", "king_safety_weight", "open_random_moves_weight", "pawn_structure_weight",
    "resign_in_lost_position", "adjust_time", "pgn_score_view",
};
// clang-format on

namespace {

// When a key takes a fixed value instead of the file's.
enum class Fixed { never, with_shatranj, with_any_variant };

struct IniKey {
    const char* name;
    int* global;              // the key's global; nullptr for the byte globals and no-ops
    signed char* byte_global; // last_iteration and ant_sel_ply keep a byte of the value
    int builtin;              // the value in force without a file
    Fixed fixed;
    int fixed_value;
    const char* label;        // the report's text: a variant name, or the label before the value
    void (*report)(const IniKey& key, int value);
    int lo, hi;               // the values the file may give; any other keeps the value in force
};

void yes_no(const char* label, bool yes, const char* y = "yes", const char* n = "no") {
    printf("%s%s\n", label, yes ? y : n);
}

void report_variant(const IniKey& k, int v) {
    if (v == 0) return;
    variant = 1;
    printf("\nvariant '%s' selected\n", k.label);
}
void report_nothing(const IniKey&, int) {}
void report_number(const IniKey& k, int v) { printf("%s%d\n", k.label, v); }
void report_ply(const IniKey& k, int v) { printf("%s%d ply\n", k.label, v); }
void report_yes_no(const IniKey& k, int v) { yes_no(k.label, v != 0); }
void report_on_off(const IniKey& k, int v) { yes_no(k.label, v != 0, "on", "off"); }
void report_quiet_depth(const IniKey& k, int v) {
    if (v != 0 && experiment_quiet) printf("%s%d\n", k.label, v);
}
void report_mate_search(const IniKey& k, int v) {
    printf("%s%d thousands of positions to search\n", k.label, v);
}
void report_always_cut(const IniKey& k, int v) {
    yes_no(k.label, v != 0, "yes [always]", "no [only material]");
}
void report_killers(const IniKey& k, int v) {
    if (v == 0)
        printf("%sno\n", k.label);
    else
        printf("%s%d%s\n", k.label, v, v == 1 || v == 2 ? " [mate]" : " [advanced]");
}
void report_hashtables(const IniKey& k, int v) {
    yes_no(k.label, v > 0);
    if (v > 77) puts(" full use of hash");
}
void report_dynamic(const IniKey& k, int v) {
    if (v == 8)
        printf("%snormal\n", k.label);
    else if (v == 100)
        printf("%soff\n", k.label);
    else
        printf("%s%d\n", k.label, v);
}
void report_full_evaluation(const IniKey& k, int v) {
    yes_no(k.label, v != 0, "yes", "no/only material");
}
void report_random_weight(const IniKey& k, int v) {
    printf("%s%d%s", k.label, v, variant ? " [variant selected]\n" : "\n");
}

constexpr Fixed NV = Fixed::never, SH = Fixed::with_shatranj, AV = Fixed::with_any_variant;

// In the order of iniKeys. Defaults are the initial values of the globals.
const IniKey KEY_TABLE[INI_NUMBER_KEYS] = {
    {"variant_nightrider", &nightrider_variant, nullptr, 0, NV, 0, "nightrider", report_variant, 0, 1},
    {"variant_knightmate", &knightmate_variant, nullptr, 0, NV, 0, "knightmate", report_variant, 0, 1},
    {"variant_chancellor", &chancellor_variant, nullptr, 0, NV, 0, "chancellor", report_variant, 0, 1},
    {"variant_archbishop", &archbishop_variant, nullptr, 0, NV, 0, "archbishop", report_variant, 0, 1},
    {"variant_knight_as_wazir", &knightwazir_variant, nullptr, 0, NV, 0, "knightwazir", report_variant, 0, 1},
    {"variant_knight_as_ferz", &knightferz_variant, nullptr, 0, NV, 0, "knightferz", report_variant, 0, 1},
    {"variant_knight_as_vintrel", &knightvintrel_variant, nullptr, 0, NV, 0, "knightvintrel", report_variant, 0, 1},
    {"variant_knight_as_alfil", &knightalfil_variant, nullptr, 0, NV, 0, "knightalfil", report_variant, 0, 1},
    {"variant_extinct", &extinct_variant, nullptr, 0, NV, 0, "extinct", report_variant, 0, 1},
    {"variant_gridchess", &gridchess_variant, nullptr, 0, NV, 0, "gridchess", report_variant, 0, 1},
    {"variant_rooksquare", &rooksquare_variant, nullptr, 0, NV, 0, "rooksquare", report_variant, 0, 1},
    {"variant_pawnfreeze", &variant_pawnfreeze, nullptr, 0, NV, 0, "", report_nothing, 0, 1},
    {"variant_shatranj", &shatranj_variant, nullptr, 0, NV, 0, "shatranj", report_variant, 0, 1},
    {"variant_fischerandom", &fischerandom_variant, nullptr, 0, NV, 0, "fischerandom", report_variant, 0, 1},
    {"variant_nocastle", &nocastle_variant, nullptr, 0, NV, 0, "nocastle", report_variant, 0, 1},
    {"variant_wildcastle", &wildcastle_variant, nullptr, 0, NV, 0, "wildcastle", report_variant, 0, 1},
    {"quiet_experiment", &experiment_quiet, nullptr, 0, NV, 0, "quiet experiment             = ", report_on_off, 0, 1},
    {"depth_quiet", &quiet_depth_ply, nullptr, 0, NV, 0, "quiet depth                  = ", report_quiet_depth, 0, DEPTH_CAP},
    {"pawn_piece_value", &pawn_value, nullptr, 100, NV, 0, "pawn piece value             = ", report_number, 0, PIECE_VALUE_MAX},
    {"knight_piece_value", &knight_value, nullptr, 290, NV, 0, "knight piece value           = ", report_number, 0, PIECE_VALUE_MAX},
    {"bishop_piece_value", &bishop_value, nullptr, 310, NV, 0, "bishop piece value           = ", report_number, 0, PIECE_VALUE_MAX},
    {"rook_piece_value", &rook_value, nullptr, 505, NV, 0, "rook piece value             = ", report_number, 0, PIECE_VALUE_MAX},
    {"queen_piece_value", &queen_value, nullptr, 1050, NV, 0, "queen piece value            = ", report_number, 0, PIECE_VALUE_MAX},
    {"brute_force_depth", nullptr, &last_iteration, 7, NV, 0, "brute force depth            = ", report_ply, 1, DEPTH_CAP},
    {"selective_depth", nullptr, &ant_sel_ply, 3, NV, 0, "selective_depth              = ", report_ply, 0, DEPTH_CAP},
    {"check_search_depth", nullptr, nullptr, 0, NV, 0, "", report_nothing, 0, 0},
    {"mate_search_depth", &mate_search, nullptr, 3, NV, 0, "mate_search_depth            = ", report_mate_search, 0, 1000},
    {"iterativ_search", &iterativ, nullptr, 1, NV, 0, "iterativ_search              = ", report_on_off, 0, 1},
    {"always_cut_search", &always_cut, nullptr, 1, NV, 0, "always_cut_search            = ", report_always_cut, 0, 2},
    {"simple_killers", &s_kill, nullptr, 3, NV, 0, "simple_killers               = ", report_killers, 0, 9},
    {"use_hashtables", &swhash, nullptr, 1, NV, 0, "use_hashtables               = ", report_hashtables, 0, 100},
    {"magic_number", &magic, nullptr, 1, NV, 0, "magic number                 = ", report_number, 0, 99999},
    {"selektiv_search_dynamic", &it4_qdyn, nullptr, 90, NV, 0, "selektiv search dynamic      = ", report_dynamic, 1, 999},
    {"full_evaluation", &full_evalu, nullptr, 1, NV, 0, "full evaluation              = ", report_full_evaluation, 0, 1},
    {"selektiv_search_initiative", nullptr, nullptr, 0, NV, 0, "", report_nothing, 0, 0},
    {"exchange_factor", &exchf, nullptr, 20, SH, 50, "exchange factor              = ", report_number, 0, WEIGHT_MAX},
    {"bishop_pair", &bishoppair, nullptr, 20, SH, 10, "bishop pair                  = ", report_number, 0, WEIGHT_MAX},
    {"king_in_centre", &king_centre, nullptr, 350, SH, 1, "king in centre               = ", report_yes_no, 0, WEIGHT_MAX},
    {"king_in_corner", &king_corner, nullptr, 1, SH, 0, "king in corner               = ", report_yes_no, 0, 1},
    {"pieces_near_enemy_king", &P_near_enemy_K, nullptr, 14, SH, 0, "pieces near enemy king       = ", report_yes_no, 0, WEIGHT_MAX},
    {"rooks_placement", &rook_placement, nullptr, 14, SH, 0, "rooks placement              = ", report_yes_no, 0, WEIGHT_MAX},
    {"mobility_weight", &wmobil, nullptr, 19, SH, 16, "mobility weight              = ", report_number, 0, WEIGHT_MAX},
    {"centre_weight", &wcentr, nullptr, 13, NV, 0, "centre weight                = ", report_number, 0, WEIGHT_MAX},
    {"open_weight", &wopen, nullptr, 3, SH, 16, "open weight                  = ", report_number, 0, WEIGHT_MAX},
    {"king_safety_weight", &weightkingsaf, nullptr, 14, SH, 2, "king safety weight           = ", report_number, 0, WEIGHT_MAX},
    {"open_random_moves_weight", &wrand, nullptr, 0, AV, 16, "open random moves weight     = ", report_random_weight, 0, RANDOM_WEIGHT_MAX},
    {"pawn_structure_weight", &wpawn, nullptr, 12, SH, 16, "pawn structure weight        = ", report_number, 0, WEIGHT_MAX},
    {"resign_in_lost_position", &resign_on, nullptr, 1, NV, 0, "resign in lost position      = ", report_yes_no, 0, 1},
    {"adjust_time", &time_adjust, nullptr, 100, NV, 0, "adjust time value            = ", report_number, 1, 1000},
};

enum class ValueRead { ok, not_a_number, out_of_range };

// A whole decimal number, with an optional sign and nothing after its digits, within lo..hi.
ValueRead ini_number(const char* text, int lo, int hi, int& value) {
    const char* digits = text + (*text == '+' || *text == '-');
    if (*digits < '0' || *digits > '9') return ValueRead::not_a_number;
    char* end = nullptr;
    errno = 0;
    const long v = strtol(text, &end, 10);
    if (*end != '\0') return ValueRead::not_a_number;  // "1e3", "12abc": refused whole
    if (errno == ERANGE || v < lo || v > hi) return ValueRead::out_of_range;
    value = static_cast<int>(v);
    return ValueRead::ok;
}

// The label of a refusal: the report's own, or for the keys that print no label the key's name.
void print_refusal_label(const IniKey& k) {
    if (k.report == report_variant || k.report == report_nothing)
        printf("%s = ", k.name);
    else
        printf("%s", k.label);
}

int key_index(const char* key) {
    for (int i = 0; i < INI_KEY_NAMES; ++i)
        if (strcmp(iniKeys[i], key) == 0) return i;
    return -1;
}

bool is_white_space(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// One blank-separated token: white space skipped, the token read to its end and cut to
// size - 1 characters. Returns false at the end of the file with nothing read.
bool read_token(FILE* file, char* token, int size) {
    int c = getc(file);
    while (c != EOF && is_white_space(c)) c = getc(file);
    if (c == EOF) return false;
    int n = 0;
    while (c != EOF && !is_white_space(c)) {
        if (n < size - 1) token[n++] = static_cast<char>(c);
        c = getc(file);
    }
    token[n] = '\0';
    return true;
}

// The PGN analyser's score view: a word. Any other word keeps the view in force.
void set_score_view(const char* value) {
    const char* label = "pgn score view               = ";
    ScoreView view = pgn_score_view;
    if (value == nullptr || parse_score_view(value, view)) {
        pgn_score_view = view;
        printf("%s%s\n", label, score_view_name(pgn_score_view));
    } else {
        printf("%s%s (\"%.40s\" is not next or mover, kept)\n", label,
               score_view_name(pgn_score_view), value);
    }
}

}  // namespace

namespace {

// Applies one key of the table: value == nullptr, the file did not give it (the value in
// force stays and is reported); else the value text.
void apply_key(const IniKey& k, const char* value) {
    if (!k.global && !k.byte_global) return;  // accepted, no effect, no report
    const int in_force = k.global ? *k.global : *k.byte_global;
    int v = in_force;
    ValueRead read = ValueRead::ok;
    if (value != nullptr) read = ini_number(value, k.lo, k.hi, v);
    const bool fixed = (k.fixed == Fixed::with_shatranj && shatranj_variant != 0) ||
                       (k.fixed == Fixed::with_any_variant && variant != 0);
    if (fixed) {
        v = k.fixed_value;  // the variant's value replaces whatever the file gave
        read = ValueRead::ok;
    }
    if (read != ValueRead::ok) {
        // The setting stays as it was, and the line says so with the value in force.
        print_refusal_label(k);
        printf("%.40s %s, kept %d\n", value,
               read == ValueRead::out_of_range ? "out of range" : "is not a number", in_force);
        return;
    }
    if (k.global)
        *k.global = v;
    else
        *k.byte_global = static_cast<signed char>(v);  // every value of the range fits
    k.report(k, v);
}

}  // namespace

void SetINIKey(const char* key, const char* value) {
    const int i = key_index(key);
    if (i == INI_SCORE_VIEW_KEY)
        set_score_view(value);
    else if (i >= 0)
        apply_key(KEY_TABLE[i], value);
}

void read_ini_stream(FILE* ini) {
    bool seen[INI_KEY_NAMES] = {};
    static char key[INI_KEY_TOKEN];
    static char value[INI_VALUE_TOKEN];
    bool have_key = false;  // a "*" token already read as the next key
    for (;;) {
        if (!have_key) {
            int c = getc(ini);
            while (c != EOF && c != '*') c = getc(ini);  // everything outside a key is comment
            if (c == EOF) break;
            if (!read_token(ini, key, INI_KEY_TOKEN)) break;
        }
        have_key = false;
        const bool got_value = read_token(ini, value, INI_VALUE_TOKEN);
        // A "*" where the value should be starts the next key: this one has no value and
        // counts as not given (reported after "done." with the value in force).
        const bool missing = !got_value || value[0] == '*';
        const int i = key_index(key);
        if (i >= 0 && !missing) {
            SetINIKey(key, value);
            seen[i] = true;
        }
        if (got_value && value[0] == '*') {
            // The token after the "*" is the key, cut to size as read_token cuts one.
            int n = 0;
            for (; n < INI_KEY_TOKEN - 1 && value[n + 1] != '\0'; ++n) key[n] = value[n + 1];
            key[n] = '\0';
            have_key = true;
            if (key[0] == '\0') {  // a lone "*": the key is the next token
                if (!read_token(ini, key, INI_KEY_TOKEN)) break;
            }
        }
        if (!got_value) break;
    }
    printf("\ndone. \n\n");
    for (int i = 0; i < INI_KEY_NAMES; ++i)
        if (!seen[i]) SetINIKey(iniKeys[i], nullptr);
}

void ReadINIFile() {
    FILE* ini = fopen(INI_FILE_NAME, "rb");
    if (!ini) {
        printf("\nNo %s file found - setting internal default values.\n\n", INI_FILE_NAME);
        return;
    }
    printf("\n%s found. Loading values....   \n\n", INI_FILE_NAME);
    read_ini_stream(ini);
    fclose(ini);
}

bool variant_command(const char* name) {
    char word[INI_KEY_TOKEN] = {};
    sscanf(name, "%119s", word);
    const int index = variant_by_name(word);
    if (index < 0) {
        printf("\nError (unsupported variant): %s\n", word);  // a line of its own
        return false;
    }
    chosen_variant = index;
    variant_choice_played = false;
    apply_variant(index);
    new_game();
    intern = BLACK;  // as after "new": the engine plays Black unless told otherwise
    return true;
}

void select_variant_for_new_game() {
    if (variant_choice_played) chosen_variant = NO_VARIANT_CHOICE;  // back to the configured
    variant_choice_played = false;
    select_variant();
}

void read_ini_score_view() {
    FILE* ini = fopen(INI_FILE_NAME, "rb");
    if (!ini) return;
    static char key[INI_KEY_TOKEN];
    static char value[INI_VALUE_TOKEN];
    for (int c = getc(ini); c != EOF; c = getc(ini)) {
        if (c != '*') continue;
        if (!read_token(ini, key, INI_KEY_TOKEN) || !read_token(ini, value, INI_VALUE_TOKEN))
            break;
        if (key_index(key) != INI_SCORE_VIEW_KEY) continue;
        ScoreView view = pgn_score_view;
        if (parse_score_view(value, view)) pgn_score_view = view;
    }
    fclose(ini);
}

void restore_ini_defaults() {
    for (const IniKey& k : KEY_TABLE) {
        if (k.global) *k.global = k.builtin;
        if (k.byte_global) *k.byte_global = static_cast<signed char>(k.builtin);
    }
    variant = 0;
    pgn_score_view = ScoreView::next;
}

}  // namespace vintrel
