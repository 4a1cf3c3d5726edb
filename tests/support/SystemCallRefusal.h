#pragma once

#include <linux/filter.h>

#include <vector>

namespace test_support {

// A seccomp filter that answers the given system calls with an error number, as the sandboxes of
// some containers answer calls they do not know. Made in the test; installed in a child process
// (Install allocates nothing), where it holds for good, across exec.
class SystemCallRefusal {
 public:
  SystemCallRefusal(const std::vector<long>& numbers, int error);

  // False when the kernel refuses the filter.
  bool Install() const;

 private:
  std::vector<sock_filter> m_program;
};

}  // namespace test_support
