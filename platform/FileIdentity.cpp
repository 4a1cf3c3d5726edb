#include "platform/FileIdentity.h"

namespace platform {
namespace {

using Basis = FileIdentity::Basis;

Basis Numbered(Basis basis) {
  switch (basis) {
    case Basis::UnnumberedBirthTime:
      return Basis::BirthTime;
    case Basis::UnnumberedSizeAndModificationTime:
      return Basis::SizeAndModificationTime;
    default:
      return basis;
  }
}

}  // namespace

FileIdentity WithoutInode(FileIdentity identity) {
  if (identity.basis == Basis::BirthTime) {
    identity.basis = Basis::UnnumberedBirthTime;
  } else if (identity.basis == Basis::SizeAndModificationTime) {
    identity.basis = Basis::UnnumberedSizeAndModificationTime;
  }
  identity.inode = 0;
  return identity;
}

bool SameFile(const FileIdentity& listed, const FileIdentity& found) {
  const Basis basis = Numbered(listed.basis);
  const bool inodeCounts = basis == listed.basis;
  if (!listed.Known() || basis != Numbered(found.basis) || listed.device != found.device ||
      (inodeCounts && listed.inode != found.inode) || listed.seconds != found.seconds ||
      listed.nanoseconds != found.nanoseconds) {
    return false;
  }
  return basis == Basis::BirthTime || listed.size == found.size;
}

}  // namespace platform
