#include <cerrno>
#include <exception>
#include <new>
#include <system_error>

#include "platform/FileSystem.h"

namespace platform {

DeleteResult FailedDeletion() noexcept {
  try {
    throw;
  } catch (const std::system_error& error) {
    const std::error_category& category = error.code().category();
    const bool systemError =
        category == std::system_category() || category == std::generic_category();
    return {DeleteResult::Outcome::Refused, systemError ? error.code().value() : EIO};
  } catch (const std::bad_alloc&) {
    return {DeleteResult::Outcome::Refused, ENOMEM};
  } catch (...) {
    return {DeleteResult::Outcome::Refused, EIO};
  }
}

}  // namespace platform
