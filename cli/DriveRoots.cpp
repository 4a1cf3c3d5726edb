/*
 * Chooses the drives to search and prints the drive table, asking mount points for an answer under
 * a time limit before anything else touches them. Both public functions gather pointers to drives,
 * pass them to ProbeRootsOf and then walk drives and answers by the same index. An answer that is
 * missing or not reachable rules the drive out of the search, or has it printed as having no root.
 */
#include "cli/DriveRoots.h"

#include <cstdio>
#include <optional>

#include "platform/DosPathText.h"
#include "platform/TimeLimitedCalls.h"
#include "platform/linux/RootProbes.h"

namespace cli {
namespace {

using platform::linux_fs::Drive;
using platform::linux_fs::RootAnswer;

// The callers rely on one answer per drive, in the order given; an empty optional is a drive that
// gave none in time.
std::vector<std::optional<RootAnswer>> ProbeRootsOf(const std::vector<const Drive*>& drives) {
  std::vector<std::string> mountPoints;
  for (const Drive* drive : drives) {
    mountPoints.push_back(drive->mount.mountPoint);
  }
  return platform::linux_fs::ProbeRoots(mountPoints, platform::HangingCallWait);
}

// Kinds not named here are refused whatever the options.
bool SearchedByAllDrives(platform::DriveKind kind, const CommandLine& line) {
  return kind == platform::DriveUnknown || kind == platform::DriveFixed ||
         kind == platform::DriveRamDisk ||
         (kind == platform::DriveRemovable && line.removableDrives) ||
         (kind == platform::DriveRemote && line.networkDrives);
}

}  // namespace

std::vector<std::string> AllDriveRoots(const platform::linux_fs::DriveTable& drives,
                                       const CommandLine& line) {
  std::vector<const Drive*> wanted;
  for (const Drive& drive : drives.Drives()) {
    if (SearchedByAllDrives(drive.kind, line)) {
      wanted.push_back(&drive);
    }
  }
  const std::vector<std::optional<RootAnswer>> answers = ProbeRootsOf(wanted);
  std::vector<std::string> roots;
  for (std::size_t index = 0; index < wanted.size(); ++index) {
    const Drive& drive = *wanted[index];
    const std::optional<RootAnswer>& answer = answers[index];
    // The empty optional must be tested first: it holds no RootAnswer to look into.
    if (!answer || !answer->reachable) {
      std::fprintf(stderr,
                   "vignetrix-cli: le lecteur %c: (%s) ne répond pas ou ne s'ouvre pas : laissé de "
                   "côté\n",
                   drive.letter, drive.mount.mountPoint.c_str());
      continue;
    }
    // An unknown size counts as zero. Such a drive is dropped without a message, unlike one that
    // did not answer.
    if (answer->totalSize.value_or(0) != 0) {
      roots.push_back(platform::DriveRootOf(drive.letter));
    }
  }
  return roots;
}

void PrintDrives(const platform::linux_fs::DriveTable& drives,
                 platform::linux_fs::LinuxFileSystem& fileSystem) {
  std::vector<const Drive*> all;
  for (const Drive& drive : drives.Drives()) {
    all.push_back(&drive);
  }
  const std::vector<std::optional<RootAnswer>> answers = ProbeRootsOf(all);
  for (std::size_t index = 0; index < all.size(); ++index) {
    const Drive& drive = *all[index];
    const bool answered = answers[index] && answers[index]->reachable;
    // The volume is asked for only after the root has answered, since the same question to a
    // silent server could block.
    const auto volume = answered
                            ? fileSystem.GetVolumeInformation(platform::DriveRootOf(drive.letter))
                            : std::nullopt;
    char serialText[16];
    // Without volume information the serial prints as FFFFFFFF and the label stays empty, so each
    // line keeps its five columns.
    std::snprintf(serialText, sizeof serialText, "%08X", volume ? volume->serial : 0xFFFFFFFFu);
    std::printf("%c:\t%u\t%s\t%s\t%s\n", drive.letter,
                answered ? drive.kind : platform::DriveNoRootDirectory,
                volume ? volume->label.c_str() : "", serialText, drive.mount.mountPoint.c_str());
  }
}

}  // namespace cli
