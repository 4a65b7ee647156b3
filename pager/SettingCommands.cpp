/*
 * Builds the command texts that set one pager setting, and the numbers those texts carry. Each
 * formatter writes into the caller's buffer with snprintf, so a short buffer cuts the text but
 * keeps it terminated. ConfigValue, RemoteDeleteMode and the two flag helpers compute the values
 * that the formatters then print.
 */
#include "SettingCommands.h"

#include <cstdio>

const char* BatteryDisplayCommand(bool on)
{
    return on ? ">Setze Debug:001" : ">Setze Debug:000";
}

void FormatSignalCommand(char* buffer, std::size_t size, unsigned char signalFlags)
{
    // %03i pads the value to three digits, so flags 5 go out as "005".
    std::snprintf(buffer, size, ">Setze E_Vibration:%03i", static_cast<int>(signalFlags));
}

void FormatConfigCommand(char* buffer, std::size_t size, unsigned char configFlags)
{
    std::snprintf(buffer, size, ">Setze Konfiguration:%i", static_cast<int>(configFlags));
}

void FormatRemoteDeleteModeCommand(char* buffer, std::size_t size, int mode)
{
    std::snprintf(buffer, size, ">Setze Modus_Fernloeschung:%d", mode);
}

unsigned char ConfigValue(bool chargeReception, bool stayOn, bool groupMode)
{
    // Example: charging reception and group mode on, stay on off, gives 1 + 4 = 5.
    return static_cast<unsigned char>((chargeReception ? 1 : 0) + (stayOn ? 2 : 0) + (groupMode ? 4 : 0));
}

int RemoteDeleteMode(bool deletion, bool send, bool receive, int bit2)
{
    // With deletion off, send and receive add nothing, but bit2 is still added. (false, true,
    // true, 1) gives 4, and (true, true, false, 0) gives 1.
    const int mode = deletion ? (send ? 1 : 0) + (receive ? 2 : 0) : 0;
    return mode + (bit2 == 1 ? 4 : 0);
}

unsigned char WithSignalBit(unsigned char flags, unsigned char bit, bool on)
{
    return static_cast<unsigned char>(on ? flags | bit : flags & ~bit);
}

unsigned char WithBuzzerChoice(unsigned char flags, int selection)
{
    // Both buzzer bits are cleared first, so the choice replaces the old one. Quiet plus vibration
    // (9) with selection 0 becomes 1 | 2 = 3.
    flags = static_cast<unsigned char>(flags & ~(BuzzerLoudBit | BuzzerQuietBit));
    if (selection == 0)
        return flags | BuzzerLoudBit;
    if (selection == 1)
        return flags | BuzzerQuietBit;
    return flags;
}
