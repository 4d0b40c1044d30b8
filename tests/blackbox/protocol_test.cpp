// The engine driven through standard input, as an interface or a person drives it: each case
// is the lines sent and the reply lines expected (in order, each a whole line, as a regex),
// and lines that must not appear.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "support/fixture.h"

namespace {

using vintrel_test::first_forbidden;
using vintrel_test::first_missing;
using vintrel_test::lines_of;

const std::string XB = "xboard\nprotover 2\n";
const std::string WHITE_FIRST_MOVE = "move ([a-h]2[a-h][34]|[bg]1[a-h]3) ";
const std::string BLACK_FIRST_MOVE = "move ([a-h]7[a-h][65]|[bg]8[a-h]6) ";
// Lines the interface would misread (a claim, an error, a refusal of a legal move).
const std::vector<std::string> MISREAD = {"^White", "^Black", "Draw", "Error", "^Illegal move"};

struct ProtocolCase {
    const char* name;
    std::string input;
    std::vector<std::string> expected;
    std::vector<std::string> forbidden;
};
void PrintTo(const ProtocolCase& c, std::ostream* os) { *os << c.name; }

// White king and black king walk their rounds (3 and 2 squares) between pawn moves, so no
// position comes three times and no fifty moves pass without a pawn move: 214 plies.
std::string long_game_moves() {
    const char* wk[] = {"e1", "f1", "f2"};
    const char* bk[] = {"e8", "d8"};
    int w = 0, b = 0;
    std::string moves;
    const char* files = "abcdefgh";
    for (int round = 0; round <= 8; ++round) {
        for (int k = 0; k < 11; ++k) {
            moves += std::string(wk[w]) + wk[(w + 1) % 3] + "\n";
            w = (w + 1) % 3;
            moves += std::string(bk[b]) + bk[(b + 1) % 2] + "\n";
            b = (b + 1) % 2;
        }
        if (round == 8) break;
        moves += std::string(1, files[round]) + "3" + files[round] + "4\n";
        moves += std::string(1, files[round]) + "6" + files[round] + "5\n";
    }
    return moves;
}
// White has a queen more: Black, who moved last, sees a score of 0 or below.
const std::string LONG_GAME_FEN = "setboard 4k3/8/pppppppp/8/8/PPPPPPPP/8/Q3K3 w - - 0 1\n";

const ProtocolCase PROTOCOL_CASES[] = {
    {"handshake", XB,
     {"feature done=0", "feature colors=0 myname=\"Vintrel 1\\.0 by the Vintrel team\"",
      "feature time=1 pause=0 name=1 reuse=0 draw=1 analyze=1 setboard=1",
      "feature sigint=0 sigterm=0 ics=1",
      "feature variants=\"normal,knightmate,fairy,shatranj,fischerandom,nocastle,wildcastle\"",
      "feature ping=1", "feature done=1"},
     MISREAD},
    {"ping", XB + "ping 7\nping 8\n", {"pong 7", "pong 8"}, MISREAD},
    {"accepted_and_name_are_silent",
     XB + "accepted ping\nrejected reuse\nname Fairy-Max\nping 3\n", {"pong 3"}, MISREAD},
    {"go_from_the_start", XB + "new\ngo\n", {WHITE_FIRST_MOVE}, MISREAD},
    {"reply_to_a_legal_move", XB + "new\ne2e4\n", {BLACK_FIRST_MOVE}, MISREAD},
    {"illegal_move", XB + "new\ne2e5\nping 1\n", {"Illegal move: e2e5", "pong 1"},
     {"^move "}},
    {"illegal_move_at_the_console", "e2e5\nfoo\n", {"Illegal move: e2e5"}, {"Illegal move: foo"}},
    {"force_then_go", XB + "new\nforce\ne2e4\ngo\n", {BLACK_FIRST_MOVE}, MISREAD},
    {"force_plays_no_reply", XB + "new\nforce\ne2e4\ne7e5\nping 2\n", {"pong 2"},
     {"^move ", "^Illegal move"}},
    {"under_promotion_to_knight",  // king and knight against king: the game is a draw
     XB + "setboard 8/4P3/8/8/8/8/8/k3K3 w - - 0 1\nforce\ne7e8n\n", {"# game is a draw"},
     {"^Illegal move"}},
    {"promotion_to_queen", XB + "setboard 8/4P3/8/8/8/8/8/k3K3 w - - 0 1\nforce\ne7e8q\nping 4\n",
     {"pong 4"}, {"^Illegal move", "game is a draw"}},
    {"promotion_without_letter_is_a_queen",
     XB + "setboard 8/4P3/8/8/8/8/8/k3K3 w - - 0 1\nforce\ne7e8\nping 4\n", {"pong 4"},
     {"^Illegal move", "game is a draw"}},
    {"setboard_en_passant_field",
     XB + "setboard rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3\nforce\n"
          "e5f6\nping 5\n",
     {"pong 5"}, {"^Illegal move"}},
    {"setboard_without_en_passant",
     XB + "setboard rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq - 0 3\nforce\n"
          "e5f6\n",
     {"Illegal move: e5f6"}, {}},
    {"setboard_castling_rights",
     XB + "setboard r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1\nforce\ne1c1\ne1g1\ne8g8\ne8c8\nping 6\n",
     {"Illegal move: e1c1", "Illegal move: e8g8", "pong 6"},
     {"Illegal move: e1g1", "Illegal move: e8c8"}},
    {"setboard_black_to_move",
     XB + "setboard rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1\ngo\n",
     {"# buf2 is: b ", "# buf2\\[0\\]=='b'", BLACK_FIRST_MOVE}, MISREAD},
    {"setboard_bad_fen_keeps_the_position",
     XB + "new\nforce\nsetboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq - 0 1\ne2e4\nping 9\n",
     {"tellusererror Illegal position", "pong 9"}, {"^Illegal move"}},
    {"setboard_bad_fen_at_the_console",
     "setboard xyz w\n", {"The position was not set up; the one on the board stays\\."},
     {"tellusererror"}},
    {"draw_before_ply_200_is_ignored", XB + LONG_GAME_FEN + "force\ne1f1\ne8d8\ndraw\nping 1\n",
     {"pong 1"}, {"offer draw", "declined", "optimistic", "^to win!"}},
    {"draw_before_ply_200_at_the_console", LONG_GAME_FEN + "force\ne1f1\ne8d8\ndraw\n",
     {"(> )*draw offer declined!", "Vintrel is still optimistic about it's chances", "to win!"},
     {"offer draw"}},
    {"draw_after_ply_200_is_accepted",
     XB + LONG_GAME_FEN + "force\n" + long_game_moves() + "draw\nping 1\n",
     {"offer draw", "pong 1"}, {"^Illegal move", "game is a draw", "declined"}},
    {"level_moves_in_minutes_and_seconds", "new\nlevel 40 0:30 0\ntime 3000\ngo\n",
     {".*max_time=3000 time_left=30 moves_left=42 .*"}, MISREAD},
    {"level_moves_in_minutes", "new\nlevel 40 5 0\ntime 30000\ngo\n",
     {".*max_time=30000 time_left=300 moves_left=42 .*"}, MISREAD},
    {"level_game_in_minutes", "new\nlevel 0 5 0\ntime 30000\ngo\n",
     {".*time_left=300 moves_left=34 .*"}, MISREAD},
    {"level_game_in_seconds_is_timed", "new\nlevel 0 0:30 0\ntime 3000\ngo\n",
     {".*final secprmove 2\\.25 - max_time=3000 time_left=30 moves_left=34 .*"}, MISREAD},
    {"level_increment", "new\nlevel 0 2:30 1\ntime 15000\ngo\n",
     {".*time_left=184 moves_left=34 .*"}, MISREAD},
    {"level_fractional_increment", "new\nlevel 0 1:00 0.5\ntime 6000\ngo\n",
     {".*time_left=77 moves_left=34 .*"}, MISREAD},
    {"st_whole_seconds", "new\nst 5\ngo\n",
     {".*\\(seconds_per_move 5 \\* 5\\.0 2\\.5 2\\.5 .*"}, MISREAD},
    {"st_fraction_stays_timed", "new\nst 0.5\ngo\n",
     {".*\\(seconds_per_move 0 \\* 0\\.5 0\\.5 0\\.5 .*"}, MISREAD},
    {"sd_is_untimed", "new\nlevel 0 5 0\nsd 3\ngo\n",
     {".*\\* 0\\.0 0\\.0 0\\.0 0\\.0 final secprmove 0\\.00 - max_time=1000000 .*"}, MISREAD},
    {"analyze_then_a_move_then_exit", XB + "new\npost\nanalyze\ne2e4\nexit\nping 3\n",
     {"pong 3"}, {"^move ", "^Illegal move"}},
    {"checkmated_position_ends_the_game",  // and claims no win for the engine
     XB + "setboard 7k/6Q1/6K1/8/8/8/8/8 b - - 0 1\nping 2\n",
     {"#  Oh, the game is over\\.\\.\\. *", "pong 2"}, {"computer mates", "^move "}},
    {"engine_mates", XB + "setboard 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1\nsd 3\ngo\nping 2\n",
     {"move d1d8 ", "#  Oh, the game is over\\.\\.\\. *", "pong 2"}, MISREAD},
    {"debug_block_under_the_protocol_has_no_leading_numbers", XB + "new\nsd 2\ngo\nping 4\n",
     {WHITE_FIRST_MOVE, "#   \\(seconds_per_move 0 .*", "pong 4"}, {"^[0-9]+ +-?[0-9]+ +3 +4 +5 "}},
    {"exit_outside_analysis_ends", XB + "exit\nping 1\n", {}, {"pong"}},
    {"quit_ends_at_once", XB + "quit\nping 1\n", {}, {"pong"}},
    {"quit_while_analysing", XB + "new\nanalyze\nquit\nping 1\n", {}, {"pong"}},
};

class Protocol : public ::testing::TestWithParam<ProtocolCase> {};

TEST_P(Protocol, Replies) {
    const ProtocolCase& c = GetParam();
    // A line still waiting ends each search at its third iteration, which keeps the cases short.
    const vintrel_test::RunResult r = vintrel_test::run_engine(c.input + "ping 99\n");
    EXPECT_EQ(0, r.status);
    const std::vector<std::string> lines = lines_of(r.out);
    EXPECT_EQ("", first_missing(lines, c.expected)) << r.out;
    // Only what follows the "xboard" command is read by an interface.
    const size_t start = r.out.find("feature done=0");
    const std::vector<std::string> replies =
        lines_of(start == std::string::npos ? r.out : r.out.substr(start));
    EXPECT_EQ("", first_forbidden(replies, c.forbidden)) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Engine, Protocol, ::testing::ValuesIn(PROTOCOL_CASES),
                         [](const auto& tc) { return std::string(tc.param.name); });

// A short game under the protocol: the record and the trace as written.
TEST(Records, ShortScriptedGame) {
    const vintrel_test::RunResult r =
        vintrel_test::run_engine(XB + "new\nforce\ne2e4\ne7e5\ng1f3\ngo\nquit\n");
    EXPECT_EQ(0, r.status);
    const std::string record = vintrel_test::read_file(r.dir + "/games.txt");
    const std::string time_line = "\ntime: white: +[0-9.]+ black: +[0-9.]+ [^\n]{19}";
    // The file start, the start-up game, "new", then the moves (the engine's without a letter).
    const std::regex record_re("\n\n\n\\[Event \"x\"\\]\n"
                               "\n" + time_line + "\n\n\\[Event \"x\"\\]\n"
                               "\n" + time_line +
                               "\n\n\\[Event \"x\"\\]\n"
                               " e2e4  e7e5  g1f3 [a-h][1-8][a-h][1-8]  ");
    EXPECT_TRUE(std::regex_match(record, record_re)) << record;
    const std::string trace = vintrel_test::read_file(r.dir + "/gameinfo.trc");
    const std::regex trace_re("\n Opponent move: e2e4\n"
                              "\n Opponent move: e7e5\n"
                              "\n Opponent move: g1f3\n"
                              "(.|\n)*"
                              "\n +[0-9]+\\.[0-9]{2} sec\\.   calculation of move ended\n\n");
    EXPECT_TRUE(std::regex_match(trace, trace_re)) << trace;
}

// An under-promotion is recorded with the piece it made.
TEST(Records, UnderPromotionAsTyped) {
    const vintrel_test::RunResult r =
        vintrel_test::run_engine(XB + "setboard 8/4P3/8/8/8/8/8/k3K3 w - - 0 1\nforce\n"
                                      "e7e8r\nquit\n");
    EXPECT_NE(std::string::npos, vintrel_test::read_file(r.dir + "/games.txt").find(" e7e8R "));
    EXPECT_NE(std::string::npos,
              vintrel_test::read_file(r.dir + "/gameinfo.trc").find("\n Opponent move: e7e8R\n"));
}

// "analyze" writes the search trace where the engine runs.
TEST(Records, AnalyzeOpensTheSearchTrace) {
    const vintrel_test::RunResult r = vintrel_test::run_engine(XB + "new\nanalyze\nexit\n");
    EXPECT_EQ(0, r.status);
    EXPECT_FALSE(vintrel_test::read_file(r.dir + "/vintrel.trc").empty());
}

// End of input ends the loop with status 0; nothing waits for a key.
TEST(Session, EndOfInputEndsCleanly) {
    const vintrel_test::RunResult r = vintrel_test::run_engine("sd 2\ne2e4\n");
    EXPECT_EQ(0, r.status);
}

}  // namespace
