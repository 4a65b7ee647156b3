#include "Identify.h"

#include <cstring>

namespace {

struct Signature {
    const char* text;
    unsigned char modelCode;
};

// Model names come before the bare versions: "KX-L4 V1.0" also contains "V1.0".
const Signature Signatures[] = {
    {"KX-L3 V2.0", 30}, {"KX-R4 V2.0", 20}, {"KX-L3 V2.1", 31}, {"KX-R4 V2.1", 21},
    {"KX-L4 V1.0", 30}, {"KX-L4 V2.1", 31}, {"V1.0", 0},        {"V1.1", 1},
    {"V1.2", 1},        {"V1.3", 2},        {"V1.4", 2},
};

constexpr Show H = Show::Hidden, S = Show::Shown, U = Show::Untouched;

const Capabilities Classes[] = {
    //  code  stations text gauge  LEDs chg vib stay group  buzzerBox buzzerChoice banks
    {0, 32, 18, 48, H, H, H, U, H, S, H, H},
    {1, 32, 26, 48, S, S, S, U, H, S, H, H},
    {2, 32, 26, 48, S, S, S, S, H, S, H, H},
    {20, 64, 26, 80, S, S, S, S, H, H, S, S},
    {21, 64, 26, 80, S, S, S, S, H, H, S, S},
    {30, 64, 26, 80, H, S, S, S, H, H, H, S},
    {31, 64, 26, 80, H, S, S, S, H, H, H, S},
};

} // namespace

unsigned char ModelCodeFromReply(const char* reply)
{
    for (const Signature& s : Signatures)
        if (std::strstr(reply, s.text))
            return s.modelCode;
    return 0;
}

const Capabilities& CapabilitiesOf(unsigned char modelCode)
{
    for (const Capabilities& c : Classes)
        if (c.modelCode == modelCode)
            return c;
    return Classes[0];
}
