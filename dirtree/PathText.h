#pragma once

#include <cstddef>
#include <string>

namespace dirtree {

// Appends a backslash unless the text is empty or already ends with one.
std::string AppendBackslash(std::string path);

// Removes one trailing backslash, if there is one.
std::string DropLastBackslash(std::string path);

std::size_t CountBackslashes(const std::string& text);

// The path up to and including its n-th backslash; the whole path when it has fewer.
std::string PathPrefix(const std::string& path, std::size_t count);

// The last component of a path, a trailing backslash ignored ("C:\A\Bc\" gives "Bc").
std::string LastComponent(const std::string& path);

}  // namespace dirtree
