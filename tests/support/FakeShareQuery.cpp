/*
 * Answers whether a path is shared from a list the test fills, and records each question before
 * answering it.
 */
#include "tests/support/FakeShareQuery.h"

#include <algorithm>

#include "platform/DosPathText.h"
#include "tests/support/DosNames.h"

namespace test_support {

namespace {

bool SamePath(const std::string& left, const std::string& right) {
  return SameNameIgnoringCase(platform::DropLastBackslash(left),
                              platform::DropLastBackslash(right));
}

}  // namespace

void FakeShareQuery::Unshare(const std::string& dosPath) {
  // The same folder may have been shared twice, say as "C:\DATA" and "c:\data\"; both entries go,
  // so one call is enough to end the sharing.
  std::erase_if(m_shared,
                [&dosPath](const std::string& shared) { return SamePath(shared, dosPath); });
}

bool FakeShareQuery::IsShared(const std::string& dosPath) {
  m_questions.push_back(dosPath);
  return std::any_of(m_shared.begin(), m_shared.end(),
                     [&dosPath](const std::string& shared) { return SamePath(shared, dosPath); });
}

}  // namespace test_support
