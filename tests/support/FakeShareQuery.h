#pragma once

#include <string>
#include <vector>

#include "platform/ShareQuery.h"

namespace test_support {

// Shares named by a test; every question is recorded.
class FakeShareQuery : public platform::ShareQuery {
 public:
  // The folder or drive root is shared (a DOS path, compared case-insensitively, trailing
  // backslash ignored).
  void Share(const std::string& dosPath) { m_shared.push_back(dosPath); }
  void Unshare(const std::string& dosPath);

  bool IsShared(const std::string& dosPath) override;

  const std::vector<std::string>& Questions() const { return m_questions; }
  void ClearQuestions() { m_questions.clear(); }

 private:
  std::vector<std::string> m_shared;
  std::vector<std::string> m_questions;
};

}  // namespace test_support
