/*
 * Converts a file-name argument, given as narrow bytes or as null-terminated UTF-16, into a UTF-8
 * string, and takes a path's extension in lower case. Null, empty, over-long or badly paired
 * surrogate input yields nullopt rather than a partial name.
 */
#include "audio/engine/path_text.h"

#include <cstdint>

namespace lirra::engine {
namespace {

// Longer names do not exist on any file system we run on.
constexpr size_t kMaxNameUnits = 32768;

// Picks the 1 to 4 byte form by range; for example 0xE9 becomes 0xC3 0xA9.
void AppendUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::optional<std::string> Utf16ToUtf8(const char16_t* text) {
    std::string out;
    for (size_t i = 0; text[i] != 0; ++i) {
        // A name reaching kMaxNameUnits units is refused outright, never truncated.
        if (i >= kMaxNameUnits) return std::nullopt;
        const uint32_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            // If the high surrogate is last, this reads the terminator 0, which fails the range
            // check.
            const uint32_t low = text[i + 1];
            if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
            // For example 0xD83D followed by 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
            ++i;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            return std::nullopt;
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}

}  // namespace

std::optional<std::string> FileNameArgument(const void* file, bool unicode) {
    if (file == nullptr) return std::nullopt;
    std::optional<std::string> name = unicode ? Utf16ToUtf8(static_cast<const char16_t*>(file))
                                              : std::string(static_cast<const char*>(file));
    // Narrow text is passed through without checking its encoding.
    if (!name || name->empty()) return std::nullopt;
    return name;
}

std::string ExtensionOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a directory, so "a.d/f" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = path.substr(dot + 1);
    for (char& c : ext) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return ext;
}

}  // namespace lirra::engine
