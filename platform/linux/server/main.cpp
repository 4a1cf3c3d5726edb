#include "platform/linux/VolumeServer.h"

// Started by Vignetrix with its socket at descriptor 3; see VolumeServer.h.
int main() {
  return platform::linux_fs::ServeVolumes(3);
}
