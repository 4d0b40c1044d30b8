// Interim quiet test until the exchange evaluation lands.
#include "movegen/exchange.h"
#include "movegen/generate.h"

namespace vintrel {

unsigned char quiet_position() { return quiet; }

}  // namespace vintrel
