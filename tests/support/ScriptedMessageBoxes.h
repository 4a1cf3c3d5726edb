#pragma once

#include <deque>
#include <string>
#include <vector>

#include "ui/components/MessageBoxes.h"

namespace test_support {

// Message boxes that record what they were asked to show and answer confirmations from a script.
class ScriptedMessageBoxes : public ui::MessageBoxes {
 public:
  enum class Kind { Confirm, Inform, Warn, Error };

  struct Message {
    Kind kind;
    std::string text;
    bool operator==(const Message&) const = default;
  };

  // The answer of the next confirmation not yet answered.
  void AnswerNextConfirm(bool yes);

  bool Confirm(const std::string& text) override;
  void Inform(const std::string& text) override;
  void Warn(const std::string& text) override;
  void ReportError(const std::string& message) override;

  const std::vector<Message>& Messages() const { return m_messages; }
  std::size_t UnusedAnswers() const { return m_answers.size(); }

 private:
  std::deque<bool> m_answers;
  std::vector<Message> m_messages;
};

// For readable failures: "Confirm: text".
void PrintTo(const ScriptedMessageBoxes::Message& message, std::ostream* stream);

}  // namespace test_support
