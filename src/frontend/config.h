#pragma once
// The configuration file "vintrel.ini".

namespace vintrel {

inline constexpr char INI_FILE_NAME[] = "vintrel.ini";

void ReadINIFile();

}  // namespace vintrel
