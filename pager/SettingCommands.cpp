#include "SettingCommands.h"

#include <cstdio>

const char* BatteryDisplayCommand(bool on)
{
    return on ? ">Setze Debug:001" : ">Setze Debug:000";
}

void FormatSignalCommand(char* buffer, std::size_t size, unsigned char signalFlags)
{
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
    return static_cast<unsigned char>((chargeReception ? 1 : 0) + (stayOn ? 2 : 0) + (groupMode ? 4 : 0));
}
