// The commands that write one record or one text of the configuration to the
// pager, and the setting values that "PC -> Pager" builds from the window.
// A command is formatted whole into the buffer given (cut only where the
// buffer ends); whether it fits one report is for the sender to judge.
#pragma once

#include "../mainwindow/Model.h"
#include "Link.h"

#include <cstddef>
#include <string>

// The two texts go to the pager behind these words, in one report each.
constexpr char PagerNameCommand[] = ">Setze Adresstext:";
constexpr char RemoteDeleteTextCommand[] = ">Setze Text_Fernloeschung:";
constexpr std::size_t MaxPagerNameLength = MaxCommandLength - (sizeof PagerNameCommand - 1);
constexpr std::size_t MaxRemoteDeleteTextLength = MaxCommandLength - (sizeof RemoteDeleteTextCommand - 1);

void FormatStationCommand(char* buffer, std::size_t size, unsigned index, const StationRecord& station);
void FormatGroupCallCommand(char* buffer, std::size_t size, unsigned index, const GroupCallRecord& group);
void FormatRemoteDeleteTextCommand(char* buffer, std::size_t size, const std::string& text);
void FormatPagerNameCommand(char* buffer, std::size_t size, const std::string& name);

// What the signal controls say, laid over the bits that no control shows.
struct SignalControls {
    bool buzzerBox;     // the check box of model classes 0..19
    int buzzerChoice;   // the choice of the classes above 19: 0 loud, 1 quiet, 2 off, -1 none
    bool vibration;
    bool leds;
};
unsigned char SignalValue(unsigned char signalFlags, unsigned char modelCode, const SignalControls& controls);
