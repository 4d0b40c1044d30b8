// make_move: one ply deeper. Enter the ply, apply the move with incremental keys, probe the
// table, test draws, find checks and build the next list; the node kind is decided after that.
#include "search/advance.h"

#include <cstdio>
#include <cstdlib>

#include "eval/endgame.h"
#include "eval/eval.h"
#include "frontend/records/output.h"
#include "movegen/generate.h"
#include "position/variants.h"
#include "movegen/order.h"
#include "search/classify.h"
#include "search/retreat.h"
#include "search/clock.h"
#include "search/search.h"
#include "search/table.h"

namespace vintrel {

// The running keys while a move is applied: kept apart from the globals, which every store to
// the board (a char array, which may alias anything) would otherwise force back to memory.
struct RunningKeys {
    uint32_t id = uli_sletigen, idx = uli_sletigenx, idx2 = uli_sletigenx2;
    void man(int square, int code) {
        const int cell = key_cell(square, code);
        id ^= randi_id[cell];
        idx ^= randi_idx[cell];
        idx2 ^= randi_idx2[cell];
    }
    void ep(int square) {
        idx ^= randi_idx[EP_KEY_CELL] + static_cast<uint32_t>(square);
        idx2 ^= randi_idx2[EP_KEY_CELL] + static_cast<uint32_t>(square);
        id ^= randi_id[EP_KEY_CELL] + static_cast<uint32_t>(square);
    }
    void right(int cell, int id_cell) {
        idx ^= randi_idx[cell];
        idx2 ^= randi_idx2[cell];
        id ^= randi_id[id_cell];
    }
    void store() const {
        uli_sletigen = id;
        uli_sletigenx = idx;
        uli_sletigenx2 = idx2;
    }
};

static inline int abs_i(int x) { return x < 0 ? -x : x; }

// Whether a man of kind a checks along a line of step |ad| as it would in chess; men that move
// otherwise in the variant are left to the king-capture test (a false check would hide moves).
static bool static_check_is_safe(int a, int ad) {
    if (chess_variant == 1) return false;
    if (chess_variant == CODE_SHATRANJ && (a == BISHOP || a == QUEEN)) return false;
    if (chess_variant == CODE_KNIGHTMATE && a == KNIGHT) return false;
    if (chess_variant == CODE_CHANCELLOR && a == QUEEN) return ad == 1 || ad == 10;
    if (chess_variant == CODE_ARCHBISHOP && a == QUEEN) return ad == 9 || ad == 11;
    return true;
}

// Step 1. Enter ply p = ply + 1 with the parent's record and bounds.
void enter_ply(int game_flag) {
    if (analyze_on == 1 && iteration >= 3) discztrace = 0;
    plus3 = 0;
    make_move_status = 0;
    const int mover = wh_bl;
    ++ply;
    ++ply_1;
    const int pp = ply;
    tv_depth[pp < DEPTH_STAT_SLOTS - 1 ? pp : DEPTH_STAT_SLOTS - 1] += 1;
    sel_delay[pp] = sel_delay[pp - 1];
    LMR[pp] = LMR[pp - 1];
    best_move_fr[pp] = best_move_to[pp] = 1;
    pv_length[pp] = static_cast<signed char>(pp);
    scoretohash = NO_HASH_SCORE;
    materiel_10_0 = (w_materiel[pp - 1] + b_materiel[pp - 1] - two_kings) / (startmateriel / 10);
    if (pp == 1) {
        const int m = move_pointer[0];
        best_score[1] = start_best_score[1];
        if (game_flag == 0) searched_to_move = m + 1;
        random_move = 0;
        if (wrand != 0) {
            rnd_seed = next_random(rnd_seed);
            const int d = black_8 == 8 ? 4 : 8;
            const int r = ((rnd_seed % 13 - 6) * black_8 / d) * wrand;
            random_move = black_8 > 5 ? r / 8 : 0;
        }
        if (m == 0) sel_delay[1] += 9;
    } else {
        // The bound comes from the same side two plies up, unless that is still its worst.
        best_score[pp] = best_score[pp - 2] == start_best_score[pp - 2] ? start_best_score[pp]
                                                                         : best_score[pp - 2];
    }
    mms[pp] = mover == WHITE ? MMS_START + pp : -MMS_START - pp;
    gem_sel_vurd[pp] = NO_SEL_VALUE;
    mobilitet[pp] = 0;
    if (qdynamic == 41 && pp > 8 && tv_nodes > tv_nodes_stop) {
        shop();
        tv_nodes_stop = tv_nodes + 21111;
    }
    p[pp] = p[pp - 1];
    realmoves[pp] = REALMOVES_FRESH;
    is_this_a_sel_ply[pp] = 0;
    uli_sletigenx = p[pp - 1].key_idx ^ randi_idx[SIDE_KEY_CELL];
    uli_sletigenx2 = p[pp - 1].key_idx2 ^ randi_idx2[SIDE_KEY_CELL];
    uli_sletigen = p[pp - 1].key_id ^ randi_id[0];
    const int b = best_score[pp];
    if (mover * b < -MATE_THRESHOLD)  // the bound is a mate against the mover (WHITE 1, BLACK -1)
        last_ply = static_cast<signed char>(30001 - abs_i(b));  // no line beyond a mate found
    if (last_ply < pp) last_ply = static_cast<signed char>(pp);
    if (last_ply > LAST_PLY_SLOT) last_ply = LAST_PLY_SLOT;  // a node at the last slot is a leaf
    gem_last_ply[pp] = last_ply;
    gem_first_sel_ply[pp] = first_sel_ply;
    w_materiel[pp] = w_materiel[pp - 1];
    b_materiel[pp] = b_materiel[pp - 1];
    p[pp].ep_square = 0;
}

static void print_root_move_info(int from, int to, int c) {
    const int m = move_pointer[0];
    if (ply == 1) {
        if (m > 0) printf(" (mv=%d) ", move_value[0][m - 1]);
        printf(" best-move=");
        print_a1_h8(best_move_fr[0]);
        print_a1_h8(best_move_to[0]);
        printf("\n  ");
        printf(" %d/%d n=%d ", m + 1, mobilitet[0], static_cast<int>(tv_nodes + 0.5));
        print_kqrbnp(c);
        print_a1_h8(from);
        print_a1_h8(to);
        printf(" mv=%d ", move_value[0][m]);
        printf(" : ");
    } else if (ply == 2) {
        print_kqrbnp(c);
        print_a1_h8(from);
        print_a1_h8(to);
        printf("  ");
    }
}

// fischerandom: king and rook leave their squares, then take theirs; the squares may overlap.
// The king's key term has left `from` already.
static void apply_castling_960(int from, int rook_from, int king_code, RunningKeys& key) {
    const int rook_code = king_code > 0 ? ROOK : -ROOK;
    int king_to = 0, rook_to = 0;
    castling_960_targets(from, rook_from, king_to, rook_to);
    key.man(rook_from, rook_code);
    sq[from] = EMPTY;
    sq[rook_from] = EMPTY;
    sq[king_to] = static_cast<signed char>(king_code);
    sq[rook_to] = static_cast<signed char>(rook_code);
    key.man(king_to, king_code);
    key.man(rook_to, rook_code);
    change_pili(from, king_to, king_code);
    change_pili(rook_from, rook_to, rook_code);
    const int pp = ply;
    centre[pp] = centre[pp - 1] + (king_code > 0 ? 1 : -1) * ((centrum[king_to] - centrum[from]) / 4);
}

// Step 3. Apply the move to board, lists, material, rights and the running keys.
// wh_bl is still the mover here.
void apply_move(signed char from, signed char to) {
    const int pp = ply;
    const int mover = wh_bl;
    const int c = sq[from];
    int t = to;
    PositionRecord& r = p[pp];
    const PositionRecord& parent = p[pp - 1];
    int* own_material = mover == WHITE ? w_materiel : b_materiel;
    int* their_material = mover == WHITE ? b_materiel : w_materiel;

    const bool castling = is_castling_960(from, to);  // the king takes its own rook
    castled_960[pp - 1] = castling;
    move_fr_before[pp - 1] = static_cast<signed char>(c);
    RunningKeys key;
    key.man(from, c);
    int promoted = 0;
    if (c == PAWN * mover) {
        r.fifty_count = 0;
        if (t <= LAST_SQUARE && abs_i(t - from) == 20) {
            // An en-passant square only where an enemy pawn could use it, so transpositions agree.
            if (sq[t - 1] == -PAWN * mover || sq[t + 1] == -PAWN * mover)
                r.ep_square = static_cast<signed char>(from + 10 * mover);
        } else if (t <= LAST_SQUARE && abs_i(t - from) != 10 && sq[t] == EMPTY) {
            const int victim = t - 10 * mover;  // en passant: the pawn beside, not on t
            delete_pili(victim, -PAWN * mover);
            key.man(victim, -PAWN * mover);
            sq[victim] = EMPTY;
            their_material[pp] -= men_value[PAWN];
        } else if (t > LAST_SQUARE) {
            int step = 0, kind = 0;
            unpack_promotion(t, step, kind);
            t = from + mover * step;
            promoted = kind;
            own_material[pp] += men_value[kind] - men_value[PAWN];
        }
    } else {
        r.fifty_count =
            sq[t] == EMPTY || castling ? static_cast<signed char>(r.fifty_count + 1) : 0;
    }
    if (parent.ep_square != 0) key.ep(parent.ep_square);
    if (r.ep_square != 0) key.ep(r.ep_square);
    if (info_out > 0) print_root_move_info(from, t, c);

    move_to_before[pp - 1] = castling ? EMPTY : sq[t];

    if (chess_variant == CODE_FISCHERANDOM) {
        clear_castle_rights_960(r, from, t, c);  // the rooks of the rights stand anywhere
    } else {
        // The king leaving its square clears both rights of its side. In wildcastle the king
        // may stand on d1 or e1, and another man leaving e1 clears nothing.
        const bool wild = chess_variant == CODE_WILDCASTLE;
        const bool w_king_leaves = wild ? c == KING : from == SQ_E1;
        const bool b_king_leaves = wild ? c == -KING : from == SQ_E8;
        if (from == SQ_H1 || t == SQ_H1 || w_king_leaves) r.castle_w_short = 0;
        if (from == SQ_H8 || t == SQ_H8 || b_king_leaves) r.castle_b_short = 0;
        if (from == SQ_A1 || t == SQ_A1 || w_king_leaves) r.castle_w_long = 0;
        if (from == SQ_A8 || t == SQ_A8 || b_king_leaves) r.castle_b_long = 0;
    }
    if (r.castle_w_short != parent.castle_w_short) key.right(28, 2);
    if (r.castle_w_long != parent.castle_w_long) key.right(42, 3);
    if (r.castle_b_short != parent.castle_b_short) key.right(56, 4);
    if (r.castle_b_long != parent.castle_b_long) key.right(70, 5);

    if (castling) {
        apply_castling_960(from, t, c, key);
        key.store();
        return;
    }
    const int captured = sq[t];
    if (captured != EMPTY) {
        key.man(t, captured);
        if (captured != KING && captured != -KING) delete_pili(t, captured);
        their_material[pp] -= men_value[abs_i(captured)];
    }
    if (promoted) {
        sq[t] = static_cast<signed char>(mover * promoted);
        delete_pili(from, c);
        add_pili(t, mover * promoted);
    } else {
        sq[t] = static_cast<signed char>(c);
        change_pili(from, t, c);
    }
    key.man(t, sq[t]);
    sq[from] = EMPTY;

    if (c == PAWN * mover) {
        if (captured == EMPTY && abs_i(t - from) % 10 == 0) {
            centre[pp] = centre[pp - 1];
        } else {
            auto edge = [](int s) {
                const int file = tablin[s];
                return file < 9 - file ? file : 9 - file;
            };
            const int ef = edge(from), et = edge(t);
            if (ef == et)
                centre[pp] = centre[pp - 1];
            else if ((mover == WHITE && ef < et) || (mover == BLACK && et < ef))
                centre[pp] = centre[pp - 1] + 20;
            else
                centre[pp] = centre[pp - 1] - 20;
        }
    } else {
        centre[pp] = centre[pp - 1] + mover * ((centrum[t] - centrum[from]) / 4);
    }

    key.store();  // the rook's move of a castling keeps the keys itself
    int rook_from = 0, rook_to = 0;
    if (castling_rook(c, from, t, rook_from, rook_to)) {  // the king has moved; now the rook
        sq[rook_from] = EMPTY;
        sq[rook_to] = static_cast<signed char>(ROOK * mover);
        change_castle_pili(rook_from, rook_to, ROOK * mover);
    }
}

// Step 4. Store the keys; probe the table for a move to try first or a score that ends the node.
void store_keys() {
    readsw = 0;
    p[ply].key_id = uli_sletigen;
    p[ply].key_idx2 = uli_sletigenx2;
    p[ply].key_idx = uli_sletigenx;
    any_sel_moves = 1;
}

// The probe of the node at `ply`, whose side to move is `side`.
static void probe_table(int side) {
    const int pp = ply;
    if (swhash < 1) {
        hash.fr = 0;
        hash.score_final = 0;
        return;
    }
    force_read_hash(p[pp].key_idx & hash_maxindex);
    tv_hash_read += 1;
    happens[1] = '1';
    const PositionRecord& r = p[pp];
    const bool hit = hash.id == r.key_id && hash.idx == r.key_idx && hash.idx2 == r.key_idx2 &&
                     hash.fr > 20 && hash.fr <= LAST_SQUARE &&
                     (side == WHITE ? sq[hash.fr] > 1 : sq[hash.fr] < -1) &&
                     hashmove_is_wrong(hash.fr, hash.to) == 0 && hash.score_final > 0;
    if (!hit) {
        hash.fr = 3;  // a failed probe: ordering sees no table move
        hash.score_final = 0;
        if (pp > 1 && pp < iteration - 1) tv_nohashhit += 1;
        return;
    }
    tv_hash_read_ok += 1;
    sel_delay[pp] += 4;
    if (pp <= 4 && iteration <= 4) hashHit4ply += 1;
    const bool mate_score = hash.score > MATE_THRESHOLD || hash.score < -MATE_THRESHOLD;
    if (swhash >= 78 && hash.score_final >= 1 && hash.score_final <= 9 &&
        (mate_score || fnhashdepth() <= hash.depth)) {
        scoretohash = hash.score;
        tv_hash_nofinnal += 1;
        readsw = 2;
        make_move_status = 3;
        best_score[pp] = hash.score;
        if (pp <= 4 && iteration <= 4) hashHit4plyScore += 1;
    } else {
        readsw = 1;
    }
}

void store_keys_and_probe() {
    store_keys();
    probe_table(-wh_bl);  // wh_bl is still the mover
}

static void draw_found() {
    make_move_status = 3;
    best_score[ply] = draw_score;
}

static bool is_repetition() {
    const int pp = ply;
    const PositionRecord& r = p[pp];
    if (r.fifty_count < 4) return false;
    for (int i = pp - 4; i >= pp - r.fifty_count; i -= 2) {
        uint32_t id, idx, idx2;
        if (i >= 0) {
            id = p[i].key_id, idx = p[i].key_idx, idx2 = p[i].key_idx2;
        } else {
            int g = game_pointer + i;
            if (g < 0) g = 0;
            id = game_id[g], idx = game_idx[g], idx2 = game_idx2[g];
        }
        if (id == r.key_id && idx == r.key_idx && idx2 == r.key_idx2) {
            tv_repeat += 1;
            return true;
        }
    }
    return false;
}

// King, pawns and bishops of one colour against a bare king in the wrong corner, or two knights.
static bool hopeless_for(bool white) {
    const int pp = ply;
    const int bare = white ? b_materiel[pp] : w_materiel[pp];
    if (bare > men_value[KING]) return false;
    const signed char *pawns = white ? piliwp : pilibp, *knights = white ? piliwn : pilibn,
                      *bishops = white ? piliwb : pilibb;
    if (pili_count(white ? piliwq : pilibq) || pili_count(white ? piliwr : pilibr)) return false;
    if (pili_count(pawns) == 0) return pili_count(knights) == 2 && pili_count(bishops) == 0;
    int corner = 0;
    const int k = white ? sqbk : sqwk;
    const int near = white ? b_king_near_corner(k, corner) : w_king_near_corner(k, corner);
    if (near != 1 || corner == 0 || pili_count(knights) != 0 || pili_count(bishops) == 0)
        return false;
    if (pili_count(bishops) > 1 && bishops_on_diff_sq_colour(bishops)) return false;
    if (bishop_square_colour(bishops[0]) == bishop_square_colour(corner)) return false;
    return all_pawns_on_kingfile(pawns, tablin[corner]) == 1;
}

// Step 5. Draws and the variant results; a table score when nothing else decided.
void test_draws_and_results() {
    const int pp = ply;
    const int mover = wh_bl;
    const bool captured = move_to_before[pp - 1] != EMPTY;
    if (variant == 0) {
        if ((captured || pp == 1) && dead_draw() == 1) return draw_found();
        if (magic != 26) {
            const bool only_kings_and = pili_count(piliwn) + pili_count(piliwb) +
                                            pili_count(piliwr) + pili_count(piliwq) +
                                            pili_count(pilibn) + pili_count(pilibb) +
                                            pili_count(pilibr) + pili_count(pilibq) ==
                                        0;
            if (only_kings_and && pili_count(piliwp) == 1 && pili_count(pilibp) == 0 &&
                sq[sqbk - 10] == PAWN && sqbk <= 88)
                return draw_found();
            if (only_kings_and && pili_count(pilibp) == 1 && pili_count(piliwp) == 0 &&
                sq[sqwk + 10] == -PAWN && sqwk > 30)
                return draw_found();
        }
        if (pp >= 4 && (hopeless_for(true) || hopeless_for(false))) return draw_found();
        if (p[pp].fifty_count >= 100) return draw_found();
        if (is_repetition()) return draw_found();
    } else if (chess_variant == CODE_ROOKSQUARE) {
        if (sq[SQ_A8] > 1 || sq[SQ_H8] > 1) {
            make_move_status = 3;
            best_score[pp] = MATE - pp;
            return;
        }
        if (sq[SQ_A1] < -1 || sq[SQ_H1] < -1) {
            make_move_status = 3;
            best_score[pp] = pp - MATE;
            return;
        }
        if (!var_extinct) {
            if (p[pp].fifty_count >= 100 || is_repetition()) return draw_found();
        }
    } else if (var_extinct) {
        if (chess_variant == CODE_EXTINCT && captured) {
            if (extinct_mate() == 1) {
                make_move_status = 3;
                best_score[pp] = mover == WHITE ? 30002 - pp : pp - 30002;
                return;
            }
        } else if (chess_variant == CODE_EXTINCT) {
            if (p[pp].fifty_count >= 100 || is_repetition()) return draw_found();
        }
    } else {
        if (p[pp].fifty_count >= 100 || is_repetition()) return draw_found();
    }
    if (readsw == 2) {
        if (bishoppair == 19) {
            readsw = 1;  // the experiment: a usable score does not end the node
            make_move_status = 0;
            return;
        }
        tv_hash_read_ok_finnal += 1;
        make_move_status = 3;
        best_score[pp] = hash.score;
    }
}

// Step 7. Which check the move just made gives, for the generator of the side to move.
void bookkeep_checks() {
    const int pp = ply;
    const int from = move_fr[pp - 1][move_pointer[pp - 1]];
    int t = move_to[pp - 1][move_pointer[pp - 1]];
    if (t > LAST_SQUARE) {
        int step = 0, kind = 0;
        unpack_promotion(t, step, kind);
        // The promoted man stands on the real destination: from + step for White, - for Black.
        t = from + (wh_bl == BLACK ? step : -step);
    } else if (castled_960[pp - 1]) {
        int rook_to = 0;
        castling_960_targets(from, t, t, rook_to);  // the king's square: no check reported
    }
    const int man = sq[t];
    const int a = abs_i(man);
    const int K = wh_bl == WHITE ? sqwk : sqbk;  // wh_bl is the side to move here
    bool direct = false;
    if (a != KING && K != 0) {
        const int d = tab_dir[t][K];
        if (d == 0) {
            if (a == KNIGHT && knight[0] == 7) {
                for (int i = 1; knight[i] != TABLE_END; ++i) {
                    const int o = knight[i];
                    if ((K < t && o > 0) || (K > t && o < 0)) continue;
                    int s = t + o;
                    while (sq[s] == EMPTY) s += o;
                    if (s == K) {
                        checking_direction1 = static_cast<signed char>(o);
                        direct = true;
                        break;
                    }
                }
            }
        } else if (a == KNIGHT) {
            if (d == KNIGHT_LEAP && static_check_is_safe(KNIGHT, 0)) {
                checking_direction1 = static_cast<signed char>(K - t);
                direct = true;
            }
        } else if (d != KNIGHT_LEAP) {
            const int ad = abs_i(d);
            bool slides = true;
            if (a == PAWN) {
                slides = false;
                if (static_check_is_safe(PAWN, 0) &&
                    (man > 0 ? (K == t + 9 || K == t + 11) : (K == t - 9 || K == t - 11))) {
                    checking_direction1 = static_cast<signed char>(K - t);
                    direct = true;
                }
            } else if (a == ROOK && !(ad == 1 || ad == 10)) {
                slides = false;
            } else if (a == BISHOP && !(ad == 9 || ad == 11)) {
                slides = false;
            } else if (!static_check_is_safe(a, ad)) {
                slides = false;
            }
            if (slides) {
                int s = t + d;
                while (sq[s] == EMPTY) s += d;
                if (s == K) {
                    checking_direction1 = static_cast<signed char>(d);
                    direct = true;
                }
            }
        }
        if (direct) {
            sq_checking_man = static_cast<signed char>(t);
            sq_checked_king = static_cast<signed char>(K);
        }
    }
    if (K == 0) return;
    const int e = tab_dir[from][K];
    if (e == 0 || e == KNIGHT_LEAP || abs_i(e) == abs_i(tab_dir[from][t])) return;
    int s = from + e;
    while (sq[s] == EMPTY) s += e;
    if (s != K) return;
    s = from - e;
    while (sq[s] == EMPTY) s -= e;
    const int b = sq[s];
    const int mover = -wh_bl;
    if (mover == WHITE ? b <= 1 : b >= -1) return;
    const int ab = abs_i(b), ae = abs_i(e);
    const bool checker = (ab == QUEEN && static_check_is_safe(QUEEN, ae)) ||
                         (ab == BISHOP && (ae == 9 || ae == 11) && static_check_is_safe(BISHOP, ae)) ||
                         (ab == ROOK && (ae == 1 || ae == 10) && static_check_is_safe(ROOK, ae));
    if (!checker) return;
    if (!direct) {
        checking_direction1 = static_cast<signed char>(e);
        sq_checking_man = static_cast<signed char>(s);
        sq_checked_king = static_cast<signed char>(K);
    } else {
        checking_direction2 = static_cast<signed char>(e);
    }
}

// The legality test: the list of the side to move, in which the mover's king must not be
// capturable. wh_bl is the mover on entry and on return.
static bool move_was_legal() {
    const int mover = wh_bl;
    wh_bl = static_cast<signed char>(-mover);
    checking_direction1 = checking_direction2 = 0;
    bookkeep_checks();
    turn_sqavoid(1);
    make_move_array_basis();
    wh_bl = static_cast<signed char>(mover);
    if (make2_move_status == 1) {
        turn_sqavoid(0);
        tv_pseudo_moves += 1;
        return false;
    }
    return true;
}

// Step 6. Build the list of the side to move; a capturable king means the move was illegal.
bool find_checks_and_build_list() {
    const int pp = ply;
    const int mover = wh_bl;
    if (!move_was_legal()) return false;
    quiet = 1;
    checking_direction1 = checking_direction2 = 0;
    gen_moves_mode = ATTACK_MODE;
    generate_moves();
    turn_sqavoid(1);
    king_in_check[pp] = mover == BLACK ? attack_b_min[sqwk] >= -7 : attack_w_min[sqbk] < 8;
    if (info_out == 2 && pp == 1) show_delvurderinger();
    wh_bl = static_cast<signed char>(-mover);
    return true;
}

// The search trace's line for a node being entered.
static void trace_node_entry(signed char from, signed char to) {
    const int pp = ply;
    if (pp == 1) fprintf(fp, "\nNODES=%8.0f    ", tv_nodes);
    fprintf(fp, "\n");
    const int left = pp - 1;
    char mark = ' ';
    if (is_this_a_sel_ply[left])
        mark = left == first_sel_ply ? '$' : 'S';
    else if (left == first_sel_ply)
        mark = 's';
    fputc(mark, fp);
    for (int i = 2; i <= pp; ++i) fprintf(fp, i % 2 == 0 ? "  " : " :");
    p99_a1_h8(from);
    fprintf(fp, " %1c%1c", p99[0], p99[1]);
    int target = to;
    if (to > LAST_SQUARE) {
        int step = 0, kind = 0;
        unpack_promotion(to, step, kind);
        target = from + wh_bl * step;  // wh_bl is still the mover here
    }
    p99_a1_h8(target);
    fprintf(fp, "%1c%1c[%d]", p99[0], p99[1], pp);
    const int value = move_value[left][move_pointer[left]];
    if (value >= 20000 || value <= -20000) fprintf(fp, ",H!");
    fprintf(fp, ",%d", best_score[left]);
    fprintf(fp, ",mp=%d", move_pointer[left]);
    fprintf(fp, ",sd=%d/%d", sel_delay[pp], qdynamic);
    fprintf(fp, "(mms=%d)", mms[left]);
    if (printpreval == 1) fprintf(fp, " preval:%d", value);
}

// The node's table slot and evaluation-cache record are asked for as soon as its key is
// known, so that the memory reads overlap the work before the probe and the evaluation.
static inline void prefetch_node_slots() {
    // A prefetch does not fault: before start-up the slot may lie past the table.
    const uint32_t slot = p[ply].key_idx & hash_maxindex;
    __builtin_prefetch(&compa[slot]);
    __builtin_prefetch(reinterpret_cast<const char*>(&compa[slot]) + sizeof(HashEntry) - 1);
    __builtin_prefetch(&eval_cache[slot & static_cast<uint32_t>(HASH_ENTRIES - 1)]);
}

void make_move(signed char& from, signed char& to, int game_flag) {
    if (from < FIRST_SQUARE || from > LAST_SQUARE) {
        printf("\n fr-is-wrong:%d nodes=%.0f ", from, tv_nodes);
        shop();
        happens[0] = 'F';
    }
    const int mover = wh_bl;
    enter_ply(game_flag);
    apply_move(from, to);
    // The table's answer is read first by the node's ordering. Unless it can end the node at
    // once (scores in the table) or the trace shows it at entry, the read waits until the list
    // is generated: the slot asked for above has then arrived from memory.
    const bool tracing = fp && discztrace >= ply;
    const bool probe_late = swhash < 78 && !tracing;
    if (probe_late) {
        store_keys();
        prefetch_node_slots();
    } else
        store_keys_and_probe();
    if (game_flag == 0) test_draws_and_results();
    if (tracing) {
        trace_node_entry(from, to);
        if (readsw == 0 && swhash > 0 && hash.fr == 3)
            fprintf(fp, " NoHashHit %12d ", static_cast<int>(p[ply].key_idx & hash_maxindex));
        if (printhash == 1) print_hash_read();
    }
    bool legal = true;
    if (make_move_status != 3) {
        if (last_ply == ply) tv_last_ply += 1;
        extend_for_ending_and_seventh();
        legal = find_checks_and_build_list();
        if (probe_late) probe_table(-mover);
        if (legal) classify_node();
        if (tracing && !legal) fprintf(fp, " pseudomove");
        if (tracing && legal && king_in_check[ply] == 1) fprintf(fp, " Check!");
        if (tracing && make_move_status == 2) fprintf(fp, " makeCO");
    } else {
        if (probe_late) probe_table(-mover);
        if (tracing) fprintf(fp, " scFnd %d %d", best_score[ply], best_score[ply - 1]);
        // A root move's score counts only when the move is legal, or an illegal move could
        // be chosen for a draw or a table score found before its legality was known.
        if (ply == 1 && game_flag == 0) legal = move_was_legal();
    }
    if (make_move_status == 3 && legal) mms[ply] = best_score[ply];
    wh_bl = static_cast<signed char>(-mover);
    tv_nodes += 1;
}

}  // namespace vintrel
