#pragma once

#include "core/ScrambledString.h"

namespace core {

// The options file is "Vignetrix" plus this extension, next to the executable.
inline constexpr ScrambledString<4> OptionsFileExtension{".cfg"};

// The filter entry always offered: the thumbnail caches the Windows shell leaves in folders.
inline constexpr ScrambledString<39> BuiltInFilterEntry{"Vignettes Windows (thumbs.db)"};

}  // namespace core
