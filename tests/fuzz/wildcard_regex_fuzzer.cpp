// The expressions that "vignetrix-cli --print-regex" and "--print-basic-regex" print, against the
// search itself: on any name and pattern, regexec on the Unix name (in C.UTF-8, in extended and in
// basic syntax) finds exactly what MatchWildcard finds on the name's lower-cased DOS name with the
// lower-cased pattern.
//
// Input: the name, a NUL, the pattern. The equivalence holds for names that are valid UTF-8 and
// hold no character of U+F000 to U+F0FF (what a Unix name can be, but for those); the pattern may
// be anything. Names are at most 255 bytes, as on Linux; patterns at most 48, which is plenty to
// meet every rule of the matcher and keeps each expression quick to compile.
#include <regex.h>

#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/Wildcard.h"
#include "core/WildcardRegex.h"
#include "platform/TextEncoding.h"
#include "platform/linux/NameMapping.h"
#include "platform/linux/PosixLocale.h"

namespace {

bool InDomain(std::string_view name) {
  if (name.empty() || name.size() > 255 || name == "." || name == ".." ||
      name.find('/') != std::string_view::npos || !platform::IsValidUtf8(name)) {
    return false;
  }
  std::u32string characters;
  platform::DecodeUtf8(name, characters);
  for (const char32_t character : characters) {
    if (character >= 0xF000 && character <= 0xF0FF) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  if (std::setlocale(LC_ALL, "C.UTF-8") == nullptr) {
    std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t separator = input.find('\0');
  if (separator == std::string_view::npos) {
    return 0;
  }
  const std::string name(input.substr(0, separator));
  const std::string_view rawPattern = input.substr(separator + 1);
  if (!InDomain(name) || rawPattern.empty() || rawPattern.size() > 48 ||
      rawPattern.find('\0') != std::string_view::npos) {
    return 0;
  }
  static platform::linux_fs::PosixLocale locale;
  static const core::LowerCasePreimages preimages(locale);
  const std::string pattern = locale.ToLower(std::string(rawPattern));
  const bool searchFinds =
      core::MatchWildcard(locale.ToLower(platform::linux_fs::UnixNameToDos(name)), pattern);

  const std::string patterns[] = {pattern};
  for (const core::RegexSyntax syntax : {core::RegexSyntax::Extended, core::RegexSyntax::Basic}) {
    const std::string expression = core::WildcardRegex(patterns, preimages, syntax);
    regex_t regex;
    const int extended = syntax == core::RegexSyntax::Extended ? REG_EXTENDED : 0;
    if (::regcomp(&regex, expression.c_str(), extended | REG_NOSUB) != 0) {
      std::abort();
    }
    const bool expressionFinds = ::regexec(&regex, name.c_str(), 0, nullptr, 0) == 0;
    ::regfree(&regex);
    if (expressionFinds != searchFinds) {
      std::abort();
    }
  }
  return 0;
}
