#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// True when every byte is below 0x80; checked eight bytes at a time, since every file name of a
// search passes through here.
bool IsAscii(std::string_view bytes);

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or code points above
// U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

// The length (1 to 4) of the well-formed UTF-8 sequence that starts at `position`, its code point
// in `codePoint`; 0 when the bytes there are not well-formed.
std::size_t Utf8SequenceAt(std::string_view bytes, std::size_t position, char32_t& codePoint);

// Decodes UTF-8 into code points. A byte that does not belong to a well-formed sequence becomes
// U+DC00 plus the byte, a code point that well-formed UTF-8 never yields, so distinct byte strings
// stay distinct.
void DecodeUtf8(std::string_view bytes, std::u32string& codePoints);

// Appends the UTF-8 form of one code point.
void AppendUtf8(std::string& text, char32_t codePoint);

// Text in the Windows-1252 code page, as UTF-8. The five bytes that code page leaves undefined
// become the C1 control characters of the same value, as Windows converts them.
std::string Windows1252ToUtf8(std::string_view bytes);

// UTF-16 text (without its byte-order mark) as UTF-8; unpaired surrogates and a trailing odd
// byte become U+FFFD.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian);

}  // namespace platform
