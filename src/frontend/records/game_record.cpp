// The game record and the game-information trace, each file kept by this file alone.
#include "frontend/records/game_record.h"

#include <unistd.h>

#include <cstdio>

#include "frontend/records/output.h"
#include "search/search.h"

namespace vintrel {

namespace {

constexpr char GAME_RECORD_FILE[] = "games.txt";
constexpr char GAME_TRACE_FILE[] = "gameinfo.trc";

FILE* record = nullptr;  // games.txt
FILE* trace = nullptr;   // gameinfo.trc

// The flag alone is not enough: save_games is visible to other code, while the file handle is
// private here, so both are tested.
bool recording() { return save_games == 1 && record; }

// The search's records go to the trace only in game mode, outside the legal-move refresh
// and ever-play (which closes the trace anyway).
bool tracing_search() { return gameplay == 1 && dummy_search == 0 && status != 4 && trace; }

// Overwrites the shared buffer p99. Its text begins with a newline, so each search record starts
// on a fresh line.
void write_time_prefix() {
    p99_secsofar();
    fprintf(trace, "%s", p99);
}

}  // namespace

void turn_gamesaving_on() {
    save_games = 1;
    record = fopen(GAME_RECORD_FILE, "w");
    if (!record) {
        printf("Bad OPEN of file games.txt\n");
        save_games = 0;
        return;
    }
    fprintf(record, "\n\n\n[Event \"x\"]\n");
    fflush(record);
}

// The -1 given when nothing is recorded makes a later cut_game_record do nothing.
long game_record_offset() { return recording() ? ftell(record) : -1; }

void record_new_game() {
    if (!recording()) return;
    fprintf(record, "\n");
    if (evermoves_160 == 160) {
        p99_seconds_used();
        fprintf(record, "%s", p99);
    }
    fprintf(record, "\n\n[Event \"x\"]\n");
    fflush(record);
}

void record_opponent_move(const char* move) {
    if (!recording()) return;
    fprintf(record, " %s ", move);
    // With mpc at 9 or 19 the line ends; at 10 it goes on.
    if ((mpc + 1) % 10 == 0) fprintf(record, "\n");
    fflush(record);
}

void record_engine_move(int from, int target, char letter) {
    if (!recording()) return;
    char from_name[3], target_name[3];
    square_name(from, from_name);
    square_name(target, target_name);
    fprintf(record, "%s%s%c ", from_name, target_name, letter);
    // The sixteen-move ever-play games are kept on one line each.
    if ((mpc + 1) % 10 == 0 && evermoves_160 != 16) fprintf(record, "\n");
    fflush(record);
}

void record_clock_remark() {
    // Not flushed here; the text reaches the file with the next flush or the close.
    if (recording()) fprintf(record, " {midnight-30!?} ");
}

void cut_game_record(long offset) {
    if (!record || offset < 0) return;
    // Buffered text must go out before the cut, or it would be written after it.
    fflush(record);
    // Truncating does not move the file position. After a cut from 120 to 100 bytes, writing on at
    // 120 would leave a gap of 20 zero bytes, hence the seek.
    if (ftruncate(fileno(record), offset) == 0) fseek(record, offset, SEEK_SET);
}

void close_game_record() {
    if (record) fclose(record);
    record = nullptr;
}

void open_game_trace() {
    if (trace) fclose(trace);
    // If the open fails, trace is null and the trace writers do nothing.
    trace = fopen(GAME_TRACE_FILE, "w");
}

void close_game_trace() {
    if (trace) fclose(trace);
    trace = nullptr;
}

void trace_search_depth(int depth) {
    if (!tracing_search()) return;
    write_time_prefix();
    fprintf(trace, "\nSearch to depth %d", depth);
}

void trace_best_move_so_far() {
    if (!tracing_search()) return;
    // Must come first, since write_best_move_so_far reuses p99 for the squares.
    write_time_prefix();
    write_best_move_so_far(trace);
}

void trace_move_ended() {
    if (!tracing_search()) return;
    write_time_prefix();
    fprintf(trace, "calculation of move ended\n\n");
    fflush(trace);
}

void trace_opponent_move(const char* move) {
    // Tests only the handle, so the move is written whatever the search state.
    if (!trace) return;
    fprintf(trace, "\n Opponent move: %s\n", move);
    fflush(trace);
}

}  // namespace vintrel
