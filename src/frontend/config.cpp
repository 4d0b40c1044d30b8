// The configuration file. Until its reader lands the engine behaves as with no file.
#include "frontend/config.h"

#include <cstdio>

namespace vintrel {

void ReadINIFile() {
    printf("\nNo %s file found - setting internal default values.\n\n", INI_FILE_NAME);
}

}  // namespace vintrel
