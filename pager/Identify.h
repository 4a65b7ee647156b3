// Which pager model answered ">@", and what that model can do.
#pragma once

#include <cstdint>

unsigned char ModelCodeFromReply(const char* reply);

// How one model class shapes the window. Tri-state for the controls that a
// class leaves alone.
enum class Show { Untouched, Hidden, Shown };

struct Capabilities {
    unsigned char modelCode;
    std::uint32_t stationCount;
    unsigned char maxTextLength;
    int gaugeRange;
    Show leds, chargeReception, vibration, stayOn, groupMode;  // shown ones are enabled, hidden ones disabled
    Show buzzerCheckBox, buzzerChoice, upperBanks;             // only shown or hidden
};

const Capabilities& CapabilitiesOf(unsigned char modelCode);
