#pragma once

#include <string>

namespace platform {

// The user's locale: case mapping and collation of UTF-8 text, number formatting.
class Locale {
 public:
  virtual ~Locale();

  virtual std::string ToLower(const std::string& text) = 0;
  virtual std::string ToUpper(const std::string& text) = 0;

  // Compares case-insensitively with the locale's collation: negative, zero or positive.
  virtual int CompareIgnoreCase(const std::string& left, const std::string& right) = 0;

  // The separator of thousands in numbers, as text (it may be more than one byte).
  virtual std::string ThousandsSeparator() = 0;
};

}  // namespace platform
