#pragma once

namespace core {

// The matcher's cases, one line each: a name and a pattern as the matcher receives them (the
// search lower-cases both first).
struct WildcardCase {
  const char* pattern;
  const char* name;
  bool matches;
};

inline constexpr WildcardCase WildcardCases[] = {
    {"cache.db", "cache.db", true},
    {"cache.db", "Cache.db", false},
    {"cache?db", "cache.db", true},
    {"?ache.db", "cache.db", true},
    {"*.db", "cache.db", true},
    {"*.db", "a.b.db", true},
    {"*.db", ".db", false},
    {"*.db", "cache.db.bak", false},
    {"*.d?", "cache.db", false},
    {"*.??", "cache.db", false},
    {"cache.d*", "cache.db", true},
    {"cache.db*", "cache.db", true},
    {"photo_*.db", "photo_32.db", true},
    {"c*e.db", "cache.db", false},
    {"*e.db", "cache.db", false},
    {"*cache.db", "cache.db", false},
    {"*_*.db", "x_y_z.db", false},
    {"**.db", "cache.db", true},
    {"*.*", "readme", false},
    {"*.*", "a.b", true},
    {"*", "x", true},
    {"*b", "b", false},
    {"*b", "abab", true},
    {"a*b", "ab", true},
    {"a*c", "abcbc", true},
    {"a*d", "ab.cd", true},
    {"abc*", "abc", true},
    {"abc*", "abcd", true},
    {"a?", "a", false},
    {"?*", "a", true},
    {"cache.d", "cache.db", false},
    // A star that the pattern reaches later may match nothing; a leading one takes a character. A
    // run of stars at the end is not skipped once the name is used up.
    {"*", "thumbs.db", true},
    {"a*", "a", true},
    {"a**", "a", false},
    {"a*.db", "a.db", true},
    {"?", "..", false},
    {"??", "..", true},
    {"thumbs.db", "thumbs.db.old", false},
    {"thumbs.db", "thumbs.d", false},
    // The text after a star is matched within the last dot-separated part of the name.
    {"*db", "thumbs.db", true},
    {"*s.db", "thumbs.db", false},
    {"*.db", "thumbs.db.db", true},
    {"a*.txt", "a.b.txt", true},
    {"a*b.txt", "ab.b.txt", false},
    // After a star, a "?" of the pattern is no character of the name: it sends the matcher back.
    {"*.?", "x.?", false},
    {"*.?b", "x.ab", false},
    // Characters, not bytes: "?" stands for one character whatever its UTF-8 length.
    {"?", "é", true},
    {"??", "é", false},
    {"caf?.jpg", "café.jpg", true},
    {"caf??.jpg", "café.jpg", false},
    {"?", "日", true},
    {"?", "😀", true},
    {"??", "😀", false},
    {"?.txt", "𝄞.txt", true},
    {"vidéo?.mp4", "vidéo1.mp4", true},
    {"vidéo?.mp4", "video1.mp4", false},
    {"*.jpg", "été.jpg", true},
    {"é*", "été", true},
    {"*é", "café", true},
    {"*b", "ébéb", true},
    {"é*ç", "ébçbç", true},
    {"é*d", "éb.cd", true},
    {"*.db", "ñ.db", true},
    {"*.d?", "ñ.db", false},
    {"*.déjà", "x.déjà", true},
    {"*é.db", "é.db", false},
    // Code points compare exactly: no case folding, no normalisation.
    {"é", "É", false},
    {"é", "e\xCC\x81", false},
    {"e?", "e\xCC\x81", true},
    // A byte that is not UTF-8 counts as one character of its own.
    {"?", "\xFF", true},
    {"??", "\xFF", false},
    {"?.db", "\xE9.db", true},
    {"\xE9.db", "\xE9.db", true},
    {"é.db", "\xE9.db", false},
};

}  // namespace core
