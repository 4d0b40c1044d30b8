#pragma once
// Static test whether a move not yet made gives check.

namespace vintrel {

inline int swcheck = 0;  // cache of zzis_move_a_check: 0 not asked, 1 check, 2 no check

int is_move_a_check(int from, int to);
int zzis_move_a_check(int from, int to);

}  // namespace vintrel
