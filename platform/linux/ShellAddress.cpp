/*
 * Turns typed text into a URL by trying readings in order: DOS path, host with port, scheme, then
 * bare host. The order matters because the forms overlap: "C:\dir" would otherwise pass for a
 * scheme "C", and "localhost:8080" for a scheme "localhost". An empty string means that no reading
 * fits or that a DOS path has no Unix counterpart.
 */
#include "platform/linux/ShellAddress.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/TextTools.h"
#include "platform/linux/PathEscaping.h"

namespace platform::linux_fs {

namespace {

bool IsLetter(char character) {
  return (character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z');
}

bool IsDigit(char character) {
  return character >= '0' && character <= '9';
}

std::string AsciiLowered(std::string_view text) {
  std::string lowered(text);
  std::transform(lowered.begin(), lowered.end(), lowered.begin(), AsciiLower);
  return lowered;
}

// "C:\dir\file", "C:" or "\\server\share\file".
bool IsDosPath(std::string_view text) {
  if (text.size() >= 2 && IsLetter(text[0]) && text[1] == ':') {
    // "C:notes" is refused here, since a drive letter needs a slash, a backslash or nothing after
    // its colon.
    return text.size() == 2 || text[2] == '\\' || text[2] == '/';
  }
  return text.substr(0, 2) == "\\\\";
}

// The length of the scheme before the first colon, 0 when the text starts with none.
std::size_t SchemeLength(std::string_view text) {
  if (text.empty() || !IsLetter(text[0])) {
    return 0;
  }
  std::size_t length = 1;
  while (length < text.size() &&
         (IsLetter(text[length]) || IsDigit(text[length]) ||
          std::string_view("+.-").find(text[length]) != std::string_view::npos)) {
    ++length;
  }
  return length < text.size() && text[length] == ':' ? length : 0;
}

bool LooksLikeHost(std::string_view host) {
  if (host.empty() || host.front() == '.' || host.front() == '-' || host.back() == '.' ||
      host.back() == '-') {
    return false;
  }
  for (const char character : host) {
    // Bytes from 0x80 up pass, so host names with accented letters in UTF-8 are accepted.
    if (!IsLetter(character) && !IsDigit(character) && character != '-' && character != '.' &&
        static_cast<unsigned char>(character) < 0x80) {
      return false;
    }
  }
  // A single word needs a dot to count as a host, "localhost" excepted; this keeps "mailto" a
  // scheme even when digits follow its colon.
  return host.find('.') != std::string_view::npos || AsciiLowered(host) == "localhost";
}

// A port number after a host's colon, as in "localhost:8080/page".
bool StartsWithPort(std::string_view text) {
  std::size_t length = 0;
  while (length < text.size() && IsDigit(text[length])) {
    ++length;
  }
  return length > 0 && (length == text.size() ||
                        std::string_view("/\\?#").find(text[length]) != std::string_view::npos);
}

// Browsers read a backslash as a slash in the host and path of a web address, not in its query.
std::string SlashesBeforeQuery(std::string text) {
  const auto queryStart = text.find_first_of("?#");
  // With no query or fragment, queryStart is npos, the largest value, and the whole text is
  // converted.
  for (std::size_t index = 0; index < text.size() && index < queryStart; ++index) {
    if (text[index] == '\\') {
      text[index] = '/';
    }
  }
  return text;
}

bool IsWebScheme(const std::string& scheme) {
  static constexpr std::array<std::string_view, 5> WebSchemes = {"http", "https", "ftp", "ws",
                                                                 "wss"};
  return std::find(WebSchemes.begin(), WebSchemes.end(), scheme) != WebSchemes.end();
}

}  // namespace

std::string AddressToUrl(const std::string& address, const PathMapping& toUnixPath) {
  const std::string text(Trim(address, " \t\r\n"));
  if (text.empty()) {
    return {};
  }
  if (IsDosPath(text)) {
    // The mapping may be an empty function; the path then counts as unmapped.
    const auto unixPath = toUnixPath ? toUnixPath(text) : std::nullopt;
    return unixPath ? "file://" + PercentEncodePath(*unixPath) : std::string();
  }
  const std::size_t schemeLength = SchemeLength(text);
  // For "localhost:8080/page" the scheme length is 9, "localhost" looks like a host and "8080"
  // ends at a slash, so the text goes on to the bare host case.
  const bool hostWithPort = schemeLength > 0 &&
                            LooksLikeHost(std::string_view(text).substr(0, schemeLength)) &&
                            StartsWithPort(std::string_view(text).substr(schemeLength + 1));
  if (schemeLength > 0 && !hostWithPort) {
    const std::string scheme = AsciiLowered(std::string_view(text).substr(0, schemeLength));
    const std::string rest = text.substr(schemeLength + 1);
    if (!IsWebScheme(scheme)) {
      // Only the scheme is lowered; the rest stays as typed, so "MAILTO:Bob" gives "mailto:Bob".
      return scheme + ":" + rest;
    }
    // A web address names its host after any number of slashes or backslashes.
    const auto hostStart = rest.find_first_not_of("/\\");
    if (hostStart == std::string::npos) {
      return {};
    }
    return scheme + "://" + SlashesBeforeQuery(rest.substr(hostStart));
  }
  // When no delimiter is found, hostEnd is npos and the whole text is tested as the host.
  const auto hostEnd = text.find_first_of(":/\\?#");
  if (!LooksLikeHost(std::string_view(text).substr(0, hostEnd))) {
    return {};
  }
  return "http://" + SlashesBeforeQuery(text);
}

}  // namespace platform::linux_fs
