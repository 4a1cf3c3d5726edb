#pragma once

#include <memory>
#include <string>

#include "platform/Locale.h"

namespace platform::linux_fs {

// The user's locale through Qt: the default QLocale, so that a test can set it.
//
// Case mapping is done one character at a time (Unicode's simple mapping), as Windows maps case:
// "ß" stays "ß" rather than becoming "SS", so an upper-cased path still names the same entries
// when compared case-insensitively. Text that is not valid UTF-8 has only its ASCII letters
// mapped, and every other byte kept.
class LinuxLocale final : public platform::Locale {
 public:
  LinuxLocale();
  ~LinuxLocale() override;

  std::string ToLower(const std::string& text) override;
  std::string ToUpper(const std::string& text) override;
  int CompareIgnoreCase(const std::string& left, const std::string& right) override;
  std::string ThousandsSeparator() override;

 private:
  struct Collation;
  std::unique_ptr<Collation> m_collation;
};

}  // namespace platform::linux_fs
