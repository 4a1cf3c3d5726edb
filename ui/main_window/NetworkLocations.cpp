/*
 * Offers to turn on a machine-wide policy value and reports the outcome. OfferNetworkLocations
 * reads two switches through SwitchOn, asks the user, and writes only after a Yes.
 */
#include "ui/main_window/NetworkLocations.h"

#include <string>

#include "core/ScrambledString.h"
#include "core/StoredStrings.h"
#include "platform/Registry.h"
#include "ui/components/MessageBoxes.h"
#include "ui/main_window/WindowTexts.h"

namespace ui {
namespace {

// Both switches lie under the same policy key, so only the value name differs. The test is for
// exactly 1: a stored 2 reads as off.
bool SwitchOn(platform::Registry& registry, const std::string& valueName) {
  return registry.ReadInteger(platform::RegistryRoot::LocalMachine,
                              core::Unscramble(core::PolicyKeyPath), valueName, 0) == 1;
}

}  // namespace

bool UacActive(platform::Registry& registry) {
  return SwitchOn(registry, core::Unscramble(core::UacSwitchName));
}

bool NetworkLocationsEnabled(platform::Registry& registry) {
  return SwitchOn(registry, core::Unscramble(core::NetworkLocationsSwitchName));
}

// Writes the same key and value that NetworkLocationsEnabled reads, so once the switch is on,
// later offers end without a question.
bool EnableNetworkLocations(platform::Registry& registry) {
  return registry.WriteInteger(platform::RegistryRoot::LocalMachine,
                               core::Unscramble(core::PolicyKeyPath),
                               core::Unscramble(core::NetworkLocationsSwitchName), 1);
}

void OfferNetworkLocations(platform::Registry& registry, MessageBoxes& messages) {
  if (!UacActive(registry) || NetworkLocationsEnabled(registry)) {
    return;
  }
  if (!messages.Confirm(window_texts::EnableNetworkLocationsQuestion)) {
    return;
  }
  if (EnableNetworkLocations(registry)) {
    messages.Inform(window_texts::NetworkLocationsAfterRestart);
  } else {
    messages.Warn(window_texts::RegistryNotChanged);
  }
}

}  // namespace ui
