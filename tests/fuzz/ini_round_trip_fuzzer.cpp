// Any bytes read as an INI text, one key set, the text written and read back: the key holds its
// value and every other key of every section reads as before.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/IniDocument.h"

namespace {

// A name or value the program itself would write: letters, digits and inner blanks.
std::string TakeWord(std::string_view& input, std::size_t length, bool allowBlanks) {
  std::string word;
  while (!input.empty() && word.size() < length) {
    // Taken as unsigned so that the remainders below cannot be negative where char is signed.
    const auto c = static_cast<unsigned char>(input.front());
    input.remove_prefix(1);
    const char letter = static_cast<char>('a' + c % 26);
    // Byte 14 is divisible by 7, so it gives a blank once the word has begun; as the first byte it
    // gives 'o', so a word never starts with a blank.
    word += allowBlanks && c % 7 == 0 && !word.empty() ? ' ' : letter;
  }
  while (!word.empty() && word.back() == ' ') {
    word.pop_back();
  }
  return word.empty() ? "k" : word;
}

// Takes the text between brackets on each line, wherever the brackets stand. A name that is no
// real section does no harm, since both documents are asked about it alike.
std::vector<std::string> SectionNames(std::string_view text) {
  std::vector<std::string> names;
  std::size_t start = 0;
  // With start equal to the size, one last empty line is looked at; end + 1 then passes the size
  // and ends the loop.
  while (start <= text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      end = text.size();
    }
    const std::string_view line = text.substr(start, end - start);
    const std::size_t open = line.find('[');
    const std::size_t close = line.find(']', open);
    if (open != std::string_view::npos && close != std::string_view::npos) {
      names.emplace_back(line.substr(open + 1, close - open - 1));
    }
    start = end + 1;
  }
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  if (input.size() < 12) {
    return 0;
  }
  // Twelve bytes are exactly what the three words use, 3 + 4 + 5, as each byte taken adds one
  // character before trimming.
  std::string_view header = input.substr(0, 12);
  const std::string_view text = input.substr(12);
  const std::string section = TakeWord(header, 3, false);
  const std::string key = TakeWord(header, 4, true);
  const std::string value = TakeWord(header, 5, true);

  const platform::IniDocument before(text);
  platform::IniDocument changed(text);
  changed.SetValue(section, key, value);
  const platform::IniDocument after(changed.Text());

  if (after.Value(section, key) != value) {
    std::abort();
  }
  std::vector<std::string> sections = SectionNames(text);
  // The text may not name the section that SetValue wrote to, so it is added to be compared too.
  sections.push_back(section);
  for (const std::string& name : sections) {
    std::vector<std::string> expected = before.SectionValues(name);
    std::vector<std::string> actual = after.SectionValues(name);
    if (platform::EqualIgnoreCase(name, section)) {
      // The set key may be new or changed, so it is removed from both lists by the name before the
      // first '='. What is left must agree in order as well as content.
      const auto withoutKey = [&](std::vector<std::string>& entries) {
        std::erase_if(entries, [&](const std::string& entry) {
          return platform::EqualIgnoreCase(entry.substr(0, entry.find('=')), key);
        });
      };
      withoutKey(expected);
      withoutKey(actual);
    }
    if (expected != actual) {
      std::abort();
    }
  }
  return 0;
}
