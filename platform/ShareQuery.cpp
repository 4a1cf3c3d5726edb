#include "platform/ShareQuery.h"

namespace platform {

ShareQuery::~ShareQuery() = default;

}  // namespace platform
