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

// The remote-deletion mode word: send 1, receive 2 (both 0 while remote
// deletion is off), plus 4 for the bit that no control shows.
int RemoteDeleteMode(bool deletion, bool send, bool receive, int bit2);

// Bits of SignalFlags.
constexpr unsigned char VibrationBit = 1;
constexpr unsigned char BuzzerLoudBit = 2;
constexpr unsigned char LedsBit = 4;
constexpr unsigned char BuzzerQuietBit = 8;

// The flags with one bit set or cleared; the others are sent back as they were.
unsigned char WithSignalBit(unsigned char flags, unsigned char bit, bool on);

// The flags after a choice of the three-way buzzer: item 0 loud, item 1
// quiet, item 2 or no selection (-1) off.
unsigned char WithBuzzerChoice(unsigned char flags, int selection);
