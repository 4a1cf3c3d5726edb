/*
 * Builds a classic BPF program in the constructor, which Install later hands to the kernel.
 */
#include "tests/support/SystemCallRefusal.h"

#include <linux/seccomp.h>
#include <sys/prctl.h>

#include <cstddef>
#include <cstdint>

namespace test_support {

SystemCallRefusal::SystemCallRefusal(const std::vector<long>& numbers, int error) {
  m_program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
  // Two instructions per number: a match skips 0 and reaches the errno return, anything else skips
  // 1 to the next comparison.
  for (const long number : numbers) {
    m_program.push_back(
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(number), 0, 1));
    m_program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (error & SECCOMP_RET_DATA)));
  }
  m_program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
}

bool SystemCallRefusal::Install() const {
  const sock_fprog program{static_cast<unsigned short>(m_program.size()),
                           const_cast<sock_filter*>(m_program.data())};
  // An unprivileged process may install a filter only once no_new_privs is set.
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

}  // namespace test_support
