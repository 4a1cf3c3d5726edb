#pragma once

#include <string>

namespace core {

// Why a folder could not be listed, in the words every front end shows: "accès refusé",
// "introuvable", "trop de fichiers ouverts" when no descriptor was left to open it, else the
// system's message; empty when the system gave no error.
std::string NotListedReason(int systemError);

}  // namespace core
