#pragma once

namespace platform::linux_fs {

// A volume server: the process that makes a program's calls into volumes that may never answer
// (network shares, file systems served by a program), so that a call stuck there holds this
// process and not the program. It reads the drives it serves from the first message on the
// socket, then answers the calls of VolumeCall, many at once, each on a file system that no
// other call uses meanwhile, so that one call caught in the volume holds up no other. It ends
// when the program closes the socket. Returns the process's exit status.
int ServeVolumes(int socket);

}  // namespace platform::linux_fs
