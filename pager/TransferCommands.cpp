/*
 * Formats the commands that write one station, one group call or one of the two texts. It also
 * lays the signal controls over the signal byte that a transfer sends.
 */
#include "TransferCommands.h"

#include "SettingCommands.h"
#include "StationReplies.h"

#include <cstdio>

void FormatStationCommand(char* buffer, std::size_t size, unsigned index, const StationRecord& station)
{
    const unsigned char* a = station.address;
    // Example: station 3 with address 1 to 5 gives ">Setze:3 <STX>text<ETX> 001 002 003 004 005
    // Ende", where the text is what FieldText returns for the record.
    std::snprintf(buffer, size, ">Setze:%u %c%s%c %03u %03u %03u %03u %03u Ende", index, Stx,
                  FieldText(station.text).c_str(), Etx, a[0], a[1], a[2], a[3], a[4]);
}

void FormatGroupCallCommand(char* buffer, std::size_t size, unsigned index, const GroupCallRecord& group)
{
    std::snprintf(buffer, size, ">Se-Kueche:%u %c%s%c %03u %03u Ende", index, Stx, FieldText(group.text).c_str(),
                  Etx, static_cast<unsigned>(group.station), static_cast<unsigned>(group.key));
}

void FormatRemoteDeleteTextCommand(char* buffer, std::size_t size, const std::string& text)
{
    std::snprintf(buffer, size, "%s%s", RemoteDeleteTextCommand, text.c_str());
}

void FormatPagerNameCommand(char* buffer, std::size_t size, const std::string& name)
{
    std::snprintf(buffer, size, "%s%s", PagerNameCommand, name.c_str());
}

unsigned char SignalValue(unsigned char signalFlags, unsigned char modelCode, const SignalControls& controls)
{
    unsigned char value = signalFlags;
    // Only one buzzer control is applied: the three-way choice for model codes above 19, the check
    // box for the rest.
    if (modelCode > 19) {
        // Unlike a choice the user makes, a transfer counts no selection as loud.
        const bool quietOrOff = controls.buzzerChoice == 1 || controls.buzzerChoice == 2;
        // Any choice other than 1 or 2, the -1 of no selection included, goes to WithBuzzerChoice
        // as 0, which is loud.
        value = WithBuzzerChoice(value, quietOrOff ? controls.buzzerChoice : 0);
    } else {
        value = WithSignalBit(value, BuzzerLoudBit, controls.buzzerBox);
    }
    // Vibration and LEDs follow their controls for every model. Bits that no control covers pass
    // through from signalFlags unchanged.
    value = WithSignalBit(value, VibrationBit, controls.vibration);
    return WithSignalBit(value, LedsBit, controls.leds);
}
