#pragma once

#include <QString>

#include "ui/about/ASLink.h"

namespace about {

// "mailto:", "http://" and the other prefixes of the address kinds.
QString URLTypePrefix(TURLType type);

// The address a link opens: the kind's prefix when asked for, the address text, then "/" and the
// file part when there is one. Nothing is trimmed, escaped or cut, whatever the length.
QString ComposeLinkAddress(TURLType type, bool addPrefix, const QString& address,
                           const QString& file);

}  // namespace about
