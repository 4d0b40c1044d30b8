// The static evaluation. For now the leaf value is the material balance.
#include "eval/eval.h"

#include <cstdio>

#include "search/search.h"

namespace vintrel {

int vurdering() {
    vurd_a = w_materiel[ply] - b_materiel[ply];
    v_old = vurd_a;
    return vurd_a;
}

int vurdering2() { return vurdering(); }

void show_delvurderinger() { printf(" v=%d", vurdering()); }

}  // namespace vintrel
