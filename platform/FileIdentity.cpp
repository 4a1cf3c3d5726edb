#include "platform/FileIdentity.h"

namespace platform {

bool SameFile(const FileIdentity& listed, const FileIdentity& found) {
  if (!listed.Known() || listed.basis != found.basis || listed.device != found.device ||
      listed.inode != found.inode || listed.seconds != found.seconds ||
      listed.nanoseconds != found.nanoseconds) {
    return false;
  }
  return listed.basis == FileIdentity::Basis::BirthTime || listed.size == found.size;
}

}  // namespace platform
