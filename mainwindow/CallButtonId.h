#pragma once

#include <string>

// The call-button ID as the station rows show it: bytes 0..3 as one
// little-endian number right-aligned in 8 places, then byte 4 ("%8u%1u").
std::string CallButtonIdText(const unsigned char (&address)[5]);
