// The values that the settings check boxes and the buzzer choice send when
// the user changes one of them.
#pragma once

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

// The remote-deletion mode word: send 1, receive 2, and 4 for the bit that
// no control shows.
int RemoteDeleteMode(bool send, bool receive, int bit2);
