/*
 * Checks when OfferNetworkLocations asks to switch on access to network locations, and what it
 * does with the answer. Each test seeds a fake registry with the UAC value and the network switch,
 * queues the answers to the confirmations, makes the call, and then compares the messages shown
 * and the number of writes. The table test also compares the value left in the registry.
 */
#include "ui/main_window/NetworkLocations.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/ScrambledString.h"
#include "core/StoredStrings.h"
#include "tests/support/FakeRegistry.h"
#include "tests/support/ScriptedMessageBoxes.h"

namespace ui {
namespace {

using platform::RegistryRoot;
using test_support::FakeRegistry;
using test_support::ScriptedMessageBoxes;
using Kind = ScriptedMessageBoxes::Kind;

const char Question[] =
    "UAC est activé sur votre système, mais l'accès aux emplacements réseaux n'est pas "
    "activé.\r\nVoulez-vous que le programme active l'accès aux emplacements réseaux (voir "
    "KB937624) ?";
const char Restart[] =
    "Les emplacements réseaux seront disponibles après le redémarrage de l'ordinateur.";
const char Refused[] = "Le Registre n'a pas pu être modifié (voir KB937624).";

// These names are decoded once, before main runs, and the tests then use them both to seed the
// registry and to read it back.
const std::string KeyPath = core::Unscramble(core::PolicyKeyPath);
const std::string UacName = core::Unscramble(core::UacSwitchName);
const std::string NetworkName = core::Unscramble(core::NetworkLocationsSwitchName);

// The registry tests use the decoded names for seeding and reading, so the literal spelling is
// checked only here.
TEST(NetworkLocationsTest, StoredNamesFitTheirRecords) {
  EXPECT_EQ(KeyPath, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Policies\\System");
  EXPECT_EQ(UacName, "EnableLUA");
  EXPECT_EQ(NetworkName, "EnableLinkedConnections");
}

TEST(NetworkLocationsTest, OffersOnlyWhereUacIsOnAndTheSwitchIsNot) {
  struct Case {
    const char* name;
    // An empty optional means that the value does not exist in the registry, which is a different
    // case from a stored 0.
    std::optional<std::int32_t> uac;
    std::optional<std::int32_t> network;
    std::optional<bool> answer;  // the confirmation's answer, when one is asked
    bool writesFail;
    std::vector<ScriptedMessageBoxes::Message> messages;
    std::optional<std::int32_t> networkAfter;
    // Counts attempts, not successes: the refused write in the last case expects 1 although the
    // switch stays missing.
    int writes;
  };
  // The offer is made only when UAC is exactly 1 and the switch is missing or 0. A UAC value of 2
  // therefore brings no question even with the switch at 0, while 1 with a missing switch does.
  const Case cases[] = {
      {.name = "UAC off",
       .uac = 0,
       .network = std::nullopt,
       .answer = std::nullopt,
       .writesFail = false,
       .messages = {},
       .networkAfter = std::nullopt,
       .writes = 0},
      {.name = "UAC missing",
       .uac = std::nullopt,
       .network = std::nullopt,
       .answer = std::nullopt,
       .writesFail = false,
       .messages = {},
       .networkAfter = std::nullopt,
       .writes = 0},
      {.name = "UAC at 2 counts as off",
       .uac = 2,
       .network = 0,
       .answer = std::nullopt,
       .writesFail = false,
       .messages = {},
       .networkAfter = 0,
       .writes = 0},
      {.name = "switch already on",
       .uac = 1,
       .network = 1,
       .answer = std::nullopt,
       .writesFail = false,
       .messages = {},
       .networkAfter = 1,
       .writes = 0},
      {.name = "switch missing, No",
       .uac = 1,
       .network = std::nullopt,
       .answer = false,
       .writesFail = false,
       .messages = {{Kind::Confirm, Question}},
       .networkAfter = std::nullopt,
       .writes = 0},
      {.name = "switch at 0, No",
       .uac = 1,
       .network = 0,
       .answer = false,
       .writesFail = false,
       .messages = {{Kind::Confirm, Question}},
       .networkAfter = 0,
       .writes = 0},
      {.name = "switch at 0, Yes",
       .uac = 1,
       .network = 0,
       .answer = true,
       .writesFail = false,
       .messages = {{Kind::Confirm, Question}, {Kind::Inform, Restart}},
       .networkAfter = 1,
       .writes = 1},
      {.name = "switch missing, Yes, write refused",
       .uac = 1,
       .network = std::nullopt,
       .answer = true,
       .writesFail = true,
       .messages = {{Kind::Confirm, Question}, {Kind::Warn, Refused}},
       .networkAfter = std::nullopt,
       .writes = 1},
  };
  for (const Case& test : cases) {
    // A new registry and new message boxes for each case keep values, counts and queued answers
    // from carrying over.
    FakeRegistry registry;
    if (test.uac) {
      registry.SetValue(RegistryRoot::LocalMachine, KeyPath, UacName, *test.uac);
    }
    if (test.network) {
      registry.SetValue(RegistryRoot::LocalMachine, KeyPath, NetworkName, *test.network);
    }
    // Set after the seeding, so that the failure concerns the write made by the call under test.
    // Seeding does not add to WriteCount: the case with the switch already on seeds two values and
    // expects 0.
    registry.SetWritesFail(test.writesFail);
    ScriptedMessageBoxes messages;
    if (test.answer) {
      messages.AnswerNextConfirm(*test.answer);
    }

    OfferNetworkLocations(registry, messages);

    // The messages are compared as an ordered list of kind and text, so the question has to come
    // before the restart notice or the warning.
    EXPECT_EQ(messages.Messages(), test.messages) << test.name;
    EXPECT_EQ(registry.Value(RegistryRoot::LocalMachine, KeyPath, NetworkName), test.networkAfter)
        << test.name;
    EXPECT_EQ(registry.WriteCount(), test.writes) << test.name;
  }
}

TEST(NetworkLocationsTest, ARefusedOfferComesBackTheNextTime) {
  FakeRegistry registry;
  registry.SetValue(RegistryRoot::LocalMachine, KeyPath, UacName, 1);
  ScriptedMessageBoxes messages;
  // Both answers are queued in advance, one for each call. Two messages and no writes show that a
  // No is neither remembered nor stored in the registry.
  messages.AnswerNextConfirm(false);
  messages.AnswerNextConfirm(false);
  OfferNetworkLocations(registry, messages);
  OfferNetworkLocations(registry, messages);
  EXPECT_EQ(messages.Messages().size(), 2u);
  EXPECT_EQ(registry.WriteCount(), 0);
}

}  // namespace
}  // namespace ui
