#include "core/ListingReasons.h"

#include <cerrno>
#include <cstring>

namespace core {

std::string NotListedReason(int systemError) {
  switch (systemError) {
    case 0:
      return {};
    case EACCES:
    case EPERM:
      return "accès refusé";
    case ENOENT:
      return "introuvable";
    case EMFILE:
    case ENFILE:
      return "trop de fichiers ouverts";
    default:
      return std::strerror(systemError);
  }
}

}  // namespace core
