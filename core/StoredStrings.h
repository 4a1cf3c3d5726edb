#pragma once

#include "core/ScrambledString.h"

namespace core {

// The options file is "Vignetrix" plus this extension, next to the executable.
inline constexpr ScrambledString<4> OptionsFileExtension{".cfg"};

// The filter entry always offered: the thumbnail caches the Windows shell leaves in folders.
inline constexpr ScrambledString<39> BuiltInFilterEntry{"Vignettes Windows (thumbs.db)"};

// The system policy key that holds the two switches of the network-location offer, and their
// names: User Account Control, and the access of elevated programs to network locations (the
// setting Microsoft's article KB937624 describes).
inline constexpr ScrambledString<57> PolicyKeyPath{
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Policies\\System"};
inline constexpr ScrambledString<9> UacSwitchName{"EnableLUA"};
inline constexpr ScrambledString<23> NetworkLocationsSwitchName{"EnableLinkedConnections"};

}  // namespace core
