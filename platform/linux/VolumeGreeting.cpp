/*
 * Packs the drive table and the home trash path into one message and unpacks them again. The
 * writer adds no field names, so the reader must take the fields in the same order and by the same
 * kinds: a counted list of drives, a counted list of mount points, then the trash path. A field
 * added or moved on one side needs the same change on the other.
 */
#include "platform/linux/VolumeGreeting.h"

#include <stdexcept>

#include "platform/linux/VolumeMessages.h"

namespace platform::linux_fs {

std::string WriteGreeting(const DriveTable& drives, const std::string& homeTrash) {
  MessageWriter message;
  message.Number(drives.Drives().size());
  for (const Drive& drive : drives.Drives()) {
    const MountEntry& mount = drive.mount;
    message.Byte(static_cast<std::uint8_t>(drive.letter))
        .Number(static_cast<std::uint64_t>(drive.kind));
    message.Number(static_cast<std::uint64_t>(mount.mountId))
        .Number(static_cast<std::uint64_t>(mount.parentId));
    message.Text(mount.majorMinor).Text(mount.root).Text(mount.mountPoint);
    message.Text(mount.fileSystemType).Text(mount.source).Text(mount.superOptions);
  }
  message.Number(drives.MountPoints().size());
  for (const std::string& mountPoint : drives.MountPoints()) {
    message.Text(mountPoint);
  }
  message.Text(homeTrash);
  return message.Data();
}

Greeting ReadGreeting(const std::string& greeting) {
  MessageReader message(greeting);
  std::vector<Drive> drives;
  // The count comes from the message, so it only drives the loop and no memory is reserved for it.
  for (std::uint64_t count = message.Number(); count > 0; --count) {
    Drive drive;
    drive.letter = static_cast<char>(message.Byte());
    drive.kind = static_cast<DriveKind>(message.Number());
    MountEntry& mount = drive.mount;
    // Undoes the writer's widening to 64 bits.
    mount.mountId = static_cast<int>(message.Number());
    mount.parentId = static_cast<int>(message.Number());
    mount.majorMinor = message.Text();
    mount.root = message.Text();
    mount.mountPoint = message.Text();
    mount.fileSystemType = message.Text();
    mount.source = message.Text();
    mount.superOptions = message.Text();
    // Checked once the drive's fields are read and before it joins the list. One letter outside C
    // to Z rejects the whole greeting, so no table is built from part of a message.
    if (drive.letter < 'C' || drive.letter > 'Z') {
      throw std::runtime_error("lettre de lecteur invalide");
    }
    drives.push_back(std::move(drive));
  }
  std::vector<std::string> mountPoints;
  for (std::uint64_t count = message.Number(); count > 0; --count) {
    mountPoints.push_back(message.Text());
  }
  std::string homeTrash = message.Text();
  return {DriveTable(std::move(drives), std::move(mountPoints)), std::move(homeTrash)};
}

}  // namespace platform::linux_fs
