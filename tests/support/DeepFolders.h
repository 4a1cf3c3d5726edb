#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace test_support {

// A chain of nested folders deeper than any path the system accepts at once (PATH_MAX), with one
// file in the deepest. It is made, read and removed by moving the working folder one name at a
// time, and removed when it goes.
class DeepFolders {
 public:
  DeepFolders(std::filesystem::path base, std::string name, std::size_t levels,
              std::string fileName);
  ~DeepFolders();
  DeepFolders(const DeepFolders&) = delete;
  DeepFolders& operator=(const DeepFolders&) = delete;

  // The DOS path of the deepest folder, below the DOS path of the base (ending with '\').
  std::string DeepestDosFolder(const std::string& dosBase) const;
  std::size_t UnixPathLength() const;
  bool FileExists() const;

 private:
  // Runs `act` in the deepest folder, and comes back.
  template <typename Act>
  void InDeepest(Act act) const;

  std::filesystem::path m_base;
  std::string m_name;
  std::size_t m_levels;
  std::string m_fileName;
};

}  // namespace test_support
