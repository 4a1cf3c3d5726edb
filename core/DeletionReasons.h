#pragma once

#include <string>

#include "platform/FileSystem.h"

namespace core {

// Why a deletion left a file in place, in the words every front end shows: "fichier en lecture
// seule", "a changé depuis la recherche", "refusé par le système : " and the system's message.
std::string NotRemovedReason(const platform::DeleteResult& why);

}  // namespace core
