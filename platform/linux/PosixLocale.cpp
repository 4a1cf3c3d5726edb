/*
 * Maps and folds case through the UnicodeCase functions and takes just the sorting order and the
 * number grouping from the user's locale, which the object holds as its own locale_t from
 * construction to destruction, so the process-wide locale stays as it was.
 */
#include "platform/linux/PosixLocale.h"

#include <langinfo.h>

#include <cstring>

#include "platform/linux/UnicodeCase.h"

namespace platform::linux_fs {
namespace {

locale_t UsersLocale() {
  // A locale that cannot be loaded gives way to "C"; if that fails too the handle is null, which
  // each use of m_locale checks for.
  const locale_t users = ::newlocale(LC_COLLATE_MASK | LC_NUMERIC_MASK, "", locale_t{});
  return users != locale_t{} ? users
                             : ::newlocale(LC_COLLATE_MASK | LC_NUMERIC_MASK, "C", locale_t{});
}

std::string Folded(const std::string& text) {
  // Text that cannot be folded is lower-cased instead, so a comparison still ignores case.
  auto folded = MapEachCharacter(text, SimpleFold);
  return folded ? std::move(*folded) : LowerCase(text);
}

}  // namespace

PosixLocale::PosixLocale() : m_locale(UsersLocale()) {}

PosixLocale::~PosixLocale() {
  if (m_locale != locale_t{}) {
    ::freelocale(m_locale);
  }
}

std::string PosixLocale::ToLower(const std::string& text) {
  return LowerCase(text);
}

std::string PosixLocale::ToUpper(const std::string& text) {
  return UpperCase(text);
}

int PosixLocale::CompareIgnoreCase(const std::string& left, const std::string& right) {
  const std::string foldedLeft = Folded(left);
  const std::string foldedRight = Folded(right);
  return m_locale != locale_t{} ? ::strcoll_l(foldedLeft.c_str(), foldedRight.c_str(), m_locale)
                                : foldedLeft.compare(foldedRight);
}

std::string PosixLocale::ThousandsSeparator() {
  const char* separator = m_locale != locale_t{} ? ::nl_langinfo_l(THOUSEP, m_locale) : nullptr;
  return separator != nullptr && separator[0] != '\0' ? separator : ",";
}

}  // namespace platform::linux_fs
