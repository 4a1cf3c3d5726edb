#pragma once

namespace platform {
class Registry;
}

namespace ui {

class MessageBoxes;

// The two system switches of the network-location offer, each on when its value reads 1; any
// other value, a missing one and a failed read count as off.
bool UacActive(platform::Registry& registry);
bool NetworkLocationsEnabled(platform::Registry& registry);

// Writes 1 into the network-locations switch, creating its key; true on success.
bool EnableNetworkLocations(platform::Registry& registry);

// Where User Account Control is on and elevated programs cannot reach network locations, offers
// to let them (the switch is read only when UAC is on); on Yes, turns the switch on and says
// whether that worked.
void OfferNetworkLocations(platform::Registry& registry, MessageBoxes& messages);

}  // namespace ui
