#include "TransferCommands.h"

#include "StationReplies.h"

#include <cstdio>

void FormatStationCommand(char* buffer, std::size_t size, unsigned index, const StationRecord& station)
{
    const unsigned char* a = station.address;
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
    std::snprintf(buffer, size, ">Setze Text_Fernloeschung:%s", text.c_str());
}

void FormatPagerNameCommand(char* buffer, std::size_t size, const std::string& name)
{
    std::snprintf(buffer, size, ">Setze Adresstext:%s", name.c_str());
}

unsigned char SignalValue(unsigned char signalFlags, unsigned char modelCode, const SignalControls& controls)
{
    unsigned value = signalFlags;
    if (modelCode > 19) {
        value &= ~(2u | 8u);
        if (controls.buzzerChoice == 1)
            value |= 8u;
        else if (controls.buzzerChoice != 2)
            value |= 2u;
    } else {
        value = controls.buzzerBox ? (value | 2u) : (value & ~2u);
    }
    value = controls.vibration ? (value | 1u) : (value & ~1u);
    value = controls.leds ? (value | 4u) : (value & ~4u);
    return static_cast<unsigned char>(value);
}

int RemoteDeleteMode(bool deletion, bool send, bool receive, int bit2)
{
    const int mode = deletion ? (send ? 1 : 0) + (receive ? 2 : 0) : 0;
    return mode + (bit2 == 1 ? 4 : 0);
}
