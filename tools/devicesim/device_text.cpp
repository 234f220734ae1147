/*
 * Rewrites a byte string so it holds only well-formed UTF-8. Each position is checked for a
 * complete sequence: a good one is copied whole, and a bad byte becomes the replacement sequence,
 * with scanning resuming at the very next byte.
 */
#include "device_text.h"

namespace devicesim
{
namespace
{
const char kReplacement[] = "\xEF\xBF\xBD";

// Length of the valid UTF-8 sequence at text[at]; 0 when the bytes there are not one.
std::size_t SequenceLength(const std::string& text, std::size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length;
    unsigned long code, minimum;
    if (lead < 0x80)
        return 1;
    // Lead bytes 110xxxxx, 1110xxxx and 11110xxx start 2, 3 or 4 byte sequences; a continuation
    // byte or 0xF8 and up is never a lead.
    if ((lead & 0xE0) == 0xC0)
        length = 2, minimum = 0x80, code = lead & 0x1F;
    else if ((lead & 0xF0) == 0xE0)
        length = 3, minimum = 0x800, code = lead & 0x0F;
    else if ((lead & 0xF8) == 0xF0)
        length = 4, minimum = 0x10000, code = lead & 0x07;
    else
        return 0;
    if (at + length > text.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i)
    {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (next & 0x3F);
    }
    // Rejects overlong forms (C0 80 decodes to 0, below the minimum 0x80), values past U+10FFFF
    // and surrogates.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}
}  // namespace

std::string ValidUtf8(const std::string& text)
{
    std::string valid;
    valid.reserve(text.size());
    for (std::size_t at = 0; at < text.size();)
    {
        const std::size_t length = SequenceLength(text, at);
        if (length == 0)
        {
            valid += kReplacement;
            // One bad byte gives one replacement, and the next byte is tried afresh, so a lone
            // 0x80 followed by 'g' keeps the 'g'.
            ++at;
            continue;
        }
        valid.append(text, at, length);
        at += length;
    }
    return valid;
}
}  // namespace devicesim
