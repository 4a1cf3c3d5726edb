#include "platform/DeviceNotifier.h"
#include "platform/FileSystem.h"
#include "platform/Locale.h"
#include "platform/Process.h"
#include "platform/Registry.h"
#include "platform/Shell.h"

namespace platform {

FolderEnumeration::~FolderEnumeration() = default;
WalkedFolder::~WalkedFolder() = default;
FileSystem::~FileSystem() = default;
Shell::~Shell() = default;
ShellDeletionProgress::~ShellDeletionProgress() = default;
Registry::~Registry() = default;
Process::~Process() = default;
Locale::~Locale() = default;
DeviceNotifier::~DeviceNotifier() = default;

}  // namespace platform
