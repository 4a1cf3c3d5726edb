/*
 * Records messages in call order and takes confirmation answers from the front of a queue, oldest
 * first.
 */
#include "tests/support/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <ostream>

namespace test_support {

void ScriptedMessageBoxes::AnswerNextConfirm(bool yes) {
  m_answers.push_back(yes);
}

bool ScriptedMessageBoxes::Confirm(const std::string& text) {
  m_messages.push_back({Kind::Confirm, text});
  // With no answer queued the test is marked as failed but runs on, and the caller gets a no.
  if (m_answers.empty()) {
    ADD_FAILURE() << "Unexpected confirmation: " << text;
    return false;
  }
  const bool answer = m_answers.front();
  m_answers.pop_front();
  return answer;
}

void ScriptedMessageBoxes::Inform(const std::string& text) {
  m_messages.push_back({Kind::Inform, text});
}

void ScriptedMessageBoxes::Warn(const std::string& text) {
  m_messages.push_back({Kind::Warn, text});
}

void ScriptedMessageBoxes::ReportError(const std::string& message) {
  m_messages.push_back({Kind::Error, message});
}

void PrintTo(const ScriptedMessageBoxes::Message& message, std::ostream* stream) {
  // Indexed by the value of Kind, so the order must match its enumerators: Warn is 2 and picks the
  // third name.
  static const char* const MessageKindNames[] = {"Confirm", "Inform", "Warn", "Error"};
  *stream << MessageKindNames[static_cast<int>(message.kind)] << ": " << message.text;
}

}  // namespace test_support
