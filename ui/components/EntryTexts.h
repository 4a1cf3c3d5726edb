#pragma once

#include <QString>
#include <optional>
#include <string_view>

#include "platform/FileSystem.h"

class QFontMetrics;

namespace ui {

// What the result list says of an entry: its whole path as drawn, then, when a deletion left its
// file in place, why ("Non supprimé : fichier en lecture seule"). The accessible description.
QString EntryDescription(std::string_view path,
                         const std::optional<platform::DeleteResult>& notRemoved);

// The same, with a path too long for one line broken after its backslashes, for a tooltip.
QString EntryToolTip(std::string_view path,
                     const std::optional<platform::DeleteResult>& notRemoved);

// The path as drawn in at most `width` pixels: folders are left out from the middle, so that the
// drive and the file name stay in view ("C:\Users\…\cache\Thumbs.db"); a file name that cannot
// fit even alone is shortened in its own middle, its extension kept.
QString ElidedPath(std::string_view path, const QFontMetrics& metrics, int width);

}  // namespace ui
