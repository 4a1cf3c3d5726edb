#pragma once

#include <atomic>
#include <string>

#include "platform/linux/qt/LinuxLocale.h"

namespace test_support {

// The user's (real) locale, which a test retires once what was lent it should be over, as a
// window that closes takes its own away; the calls it gets after that are counted.
class RetiringLocale : public platform::Locale {
 public:
  std::string ToLower(const std::string& text) override {
    Note();
    return m_locale.ToLower(text);
  }
  std::string ToUpper(const std::string& text) override {
    Note();
    return m_locale.ToUpper(text);
  }
  int CompareIgnoreCase(const std::string& left, const std::string& right) override {
    Note();
    return m_locale.CompareIgnoreCase(left, right);
  }
  std::string ThousandsSeparator() override {
    Note();
    return m_locale.ThousandsSeparator();
  }

  void Retire() { m_retired = true; }
  int CallsOnceRetired() const { return m_callsOnceRetired; }

 private:
  void Note() {
    if (m_retired) {
      ++m_callsOnceRetired;
    }
  }

  platform::linux_fs::LinuxLocale m_locale;
  std::atomic<bool> m_retired = false;
  std::atomic<int> m_callsOnceRetired = 0;
};

}  // namespace test_support
