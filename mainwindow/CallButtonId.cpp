/*
 * Turns the five address bytes into the call-button ID text.
 */
#include "CallButtonId.h"

#include <cstdint>
#include <cstdio>

std::string CallButtonIdText(const unsigned char (&address)[5])
{
    // Byte 3 is widened first: shifted as an int, a value above 127 would overflow.
    const std::uint32_t low = address[0] | (address[1] << 8) | (address[2] << 16) |
                              (static_cast<std::uint32_t>(address[3]) << 24);
    char text[16];
    std::snprintf(text, sizeof text, "%8u%1u", static_cast<unsigned>(low), static_cast<unsigned>(address[4]));
    return text;
}
