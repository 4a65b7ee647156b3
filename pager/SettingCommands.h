// The commands that set one pager setting. The single-setting handlers and
// "PC -> Pager" send the same texts; only the reply words they require differ.
#pragma once

#include <cstddef>

const char* BatteryDisplayCommand(bool on);
void FormatSignalCommand(char* buffer, std::size_t size, unsigned char signalFlags);
void FormatConfigCommand(char* buffer, std::size_t size, unsigned char configFlags);
void FormatRemoteDeleteModeCommand(char* buffer, std::size_t size, int mode);

// The configuration value: charging reception 1, stay on 2, group mode 4.
unsigned char ConfigValue(bool chargeReception, bool stayOn, bool groupMode);
