// File names as callers pass them: UTF-16 (host byte order, NUL-terminated)
// with BASS_UNICODE, else 8-bit text. On POSIX file names are UTF-8.
#pragma once

#include <optional>
#include <string>

namespace lirra::engine {

// nullopt for a null pointer, an empty name or malformed UTF-16.
std::optional<std::string> FileNameArgument(const void* file, bool unicode);

// Lower-cased ASCII extension after the last "." of the last path component,
// without the dot; empty when there is none.
std::string ExtensionOf(const std::string& path);

}  // namespace lirra::engine
