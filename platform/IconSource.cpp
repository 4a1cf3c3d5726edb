#include "platform/IconSource.h"

namespace platform {

IconSource::~IconSource() = default;

}  // namespace platform
