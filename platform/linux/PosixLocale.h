#pragma once

#include <locale.h>

#include "platform/Locale.h"

namespace platform::linux_fs {

// The user's locale as the C library reads it from LC_ALL, LC_COLLATE, LC_NUMERIC and LANG, for a
// program that loads no Qt. Case maps as LinuxLocale does, one character at a time; where the
// locale is not installed, or names no thousands separator (the C locale), numbers are grouped
// with a comma.
class PosixLocale final : public platform::Locale {
 public:
  PosixLocale();
  ~PosixLocale() override;
  PosixLocale(const PosixLocale&) = delete;
  PosixLocale& operator=(const PosixLocale&) = delete;

  std::string ToLower(const std::string& text) override;
  std::string ToUpper(const std::string& text) override;
  int CompareIgnoreCase(const std::string& left, const std::string& right) override;
  std::string ThousandsSeparator() override;

 private:
  locale_t m_locale;
};

}  // namespace platform::linux_fs
