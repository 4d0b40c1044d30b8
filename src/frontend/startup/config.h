#pragma once
// The configuration file "vintrel.ini": variant flags, search parameters, piece values, weights.
#include <cstdio>

namespace vintrel {

inline constexpr char INI_FILE_NAME[] = "vintrel.ini";
inline constexpr int INI_KEY_SLOTS = 200;   // entries of iniKeys
inline constexpr int INI_KEY_CHARS = 150;   // characters of one entry
inline constexpr int INI_KEY_NAMES = 50;    // entries 0..49 hold names, the rest are empty
inline constexpr int INI_NUMBER_KEYS = 49;  // entries 0..48 take numbers
inline constexpr int INI_SCORE_VIEW_KEY = 49;  // "pgn_score_view" takes a word: next or mover
inline constexpr int INI_KEY_TOKEN = 120;   // a key token is cut to 119 characters
inline constexpr int INI_VALUE_TOKEN = 4000;  // a value token is cut to 3999 characters
// Ranges of the file's values: wide enough for any real setting, narrow enough that no sum or
// product of the evaluation and the search overflows.
inline constexpr int PIECE_VALUE_MAX = 2000;   // piece values 0..2000, as start-up installs them
inline constexpr int WEIGHT_MAX = 1000;        // evaluation weights 0..1000
inline constexpr int RANDOM_WEIGHT_MAX = 100;  // the random opening term is weight x 48 at most

// The recognised key names, in the order their reports appear for keys the file left out.
extern char iniKeys[INI_KEY_SLOTS][INI_KEY_CHARS];

// Reads "vintrel.ini" from the working directory and applies it, reporting every setting.
void ReadINIFile();
// Steps 3..5 of ReadINIFile on a file that is open: keys in file order, "done.", then the
// report of every key the file did not give.
void read_ini_stream(FILE* file);
// Applies one key and prints its report line. value == nullptr: the file did not give the
// key, which keeps the value in force (its built-in default). A value that is not a whole
// number, or lies outside the key's range, keeps the value in force too, and the line says so
// ("... out of range, kept N"). Unknown keys do nothing.
void SetINIKey(const char* key, const char* value);
// "variant NAME" of the interface: that variant is set up now and played by the next "new"
// too, until a game has been played in it. A name the engine does not play is refused with
// the protocol's error line and changes nothing; returns whether the name was taken.
bool variant_command(const char* name);
// Set by every move played on the board: the interface's choice has had its game.
inline bool variant_choice_played = false;
// "new": forgets an interface choice whose game has been played, then selects the variant.
void select_variant_for_new_game();
// For the PGN analysis called without a start-up: applies only "pgn_score_view" of the
// file, silently (the report's header names the view in force). No file: nothing changes.
void read_ini_score_view();
// Every key's global back to its built-in default, no variant selected (tests, fuzzing).
void restore_ini_defaults();

}  // namespace vintrel
