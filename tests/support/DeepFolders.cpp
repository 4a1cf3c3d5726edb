/*
 * Builds, inspects and removes a chain of equally named folders by stepping into one at a time, so
 * the system is never handed the whole path. The constructor makes the chain and its file; later
 * calls descend again through InDeepest. The working folder belongs to the whole process, so
 * nothing else may rely on relative paths meanwhile.
 */
#include "tests/support/DeepFolders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

namespace test_support {
namespace {

// Restores the working folder whatever way the scope is left.
class WorkingFolderKeeper {
 public:
  // An open descriptor leads back to the starting folder without its path having to be known.
  WorkingFolderKeeper() : m_fd(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
  ~WorkingFolderKeeper() {
    if (m_fd >= 0) {
      (void)::fchdir(m_fd);
      ::close(m_fd);
    }
  }
  WorkingFolderKeeper(const WorkingFolderKeeper&) = delete;
  WorkingFolderKeeper& operator=(const WorkingFolderKeeper&) = delete;

 private:
  int m_fd;
};

}  // namespace

// `act` gets the number of levels really entered, which is below m_levels when the chain is
// broken, and is not called when the base cannot be entered.
template <typename Act>
void DeepFolders::InDeepest(Act act) const {
  WorkingFolderKeeper keeper;
  if (::chdir(m_base.c_str()) != 0) {
    return;
  }
  std::size_t depth = 0;
  while (depth < m_levels && ::chdir(m_name.c_str()) == 0) {
    ++depth;
  }
  act(depth);
}

DeepFolders::DeepFolders(std::filesystem::path base, std::string name, std::size_t levels,
                         std::string fileName)
    : m_base(std::move(base)),
      m_name(std::move(name)),
      m_levels(levels),
      m_fileName(std::move(fileName)) {
  WorkingFolderKeeper keeper;
  if (::chdir(m_base.c_str()) != 0) {
    throw std::runtime_error("cannot enter " + m_base.string());
  }
  for (std::size_t level = 0; level < m_levels; ++level) {
    if (::mkdir(m_name.c_str(), 0755) != 0 || ::chdir(m_name.c_str()) != 0) {
      throw std::runtime_error("cannot make level " + std::to_string(level) + " below " +
                               m_base.string());
    }
  }
  // O_EXCL makes an existing file an error, so the file is known to be this object's own.
  const int file = ::open(m_fileName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (file < 0 || ::write(file, "thumbnails", 10) != 10) {
    throw std::runtime_error("cannot write " + m_fileName + " below " + m_base.string());
  }
  ::close(file);
}

DeepFolders::~DeepFolders() {
  InDeepest([this](std::size_t depth) {
    ::unlink(m_fileName.c_str());
    // rmdir takes only an empty folder, so each is removed from its parent after its contents
    // went. From depth 2, two rounds end in the base, which stays.
    for (; depth > 0; --depth) {
      if (::chdir("..") != 0 || ::rmdir(m_name.c_str()) != 0) {
        return;
      }
    }
  });
}

// Nothing is put between base and first name: "Z:\" with the name "d" and two levels gives
// "Z:\d\d\".
std::string DeepFolders::DeepestDosFolder(const std::string& dosBase) const {
  std::string path = dosBase;
  for (std::size_t level = 0; level < m_levels; ++level) {
    path += m_name + '\\';
  }
  return path;
}

std::size_t DeepFolders::UnixPathLength() const {
  // One separator goes before each level and one before the file: "/tmp/a", two levels of "dir"
  // and the file "f" give 6 + 2 * 4 + 1 + 1 = 16.
  return m_base.string().size() + m_levels * (m_name.size() + 1) + 1 + m_fileName.size();
}

bool DeepFolders::FileExists() const {
  bool exists = false;
  InDeepest([&](std::size_t depth) {
    struct stat status;
    // The depth is checked first, so that a file of the same name higher up does not count when
    // the descent stopped early.
    exists = depth == m_levels && ::lstat(m_fileName.c_str(), &status) == 0;
  });
  return exists;
}

}  // namespace test_support
