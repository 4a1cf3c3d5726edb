#pragma once

namespace test_support {

// Moves this process into a mount namespace of its own, where what it mounts (a share model that
// never answers, a RAM disk) never reaches the other tests or the programs of the machine, and
// takes the machine's network and user-space volumes out of it: a server that stopped answering
// cannot hold a test, or a program a test starts, that never needed it. To be called before any
// thread is made, since a namespace is left only by the thread that leaves it. Does nothing where
// namespaces are refused (not root): nothing can be mounted there either.
void IsolateMounts();

}  // namespace test_support
