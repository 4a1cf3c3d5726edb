#pragma once

#include <string>
#include <vector>

#include "platform/IconSource.h"

namespace test_support {

// Icons numbered for tests: the closed folder is 1, the open folder 2, a drive root 10 plus its
// letter's index ("C:\" is 12), and the open look of a drive 40 plus that index. Paths can be
// made to have no icon, and every request is recorded.
class FakeIconSource : public platform::IconSource {
 public:
  static constexpr int ClosedFolder = 1;
  static constexpr int OpenFolder = 2;
  static constexpr int FirstDrive = 10;
  static constexpr int FirstOpenDrive = 40;

  int SmallIconIndex(const std::string& dosPath, bool open) override;
  int ClosedFolderIcon() override { return ClosedFolder; }
  int OpenFolderIcon() override { return OpenFolder; }
  std::string ThemeIconName(int index) override;

  // Requests for this path (compared case-insensitively, trailing backslash ignored) fail.
  void FailFor(const std::string& dosPath) { m_failing.push_back(dosPath); }

  struct Request {
    std::string path;
    bool open = false;
  };
  const std::vector<Request>& Requests() const { return m_requests; }

 private:
  std::vector<std::string> m_failing;
  std::vector<Request> m_requests;
};

}  // namespace test_support
