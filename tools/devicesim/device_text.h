#pragma once
// Text rules of the device side of the protocol: every line is UTF-8 and has a bounded length.
#include <cstddef>
#include <string>

namespace devicesim
{
// The longest line the device takes, as the panel's own line client: a longer one is answered "*line too long"
// and dropped up to its end.
constexpr std::size_t kMaxLineBytes = 64 * 1024;

// The text with every byte that is not part of a valid UTF-8 sequence replaced by U+FFFD, as the panel decodes
// what it receives.
std::string ValidUtf8(const std::string& text);
}  // namespace devicesim
