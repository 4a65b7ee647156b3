// Learn mode: the pager reports the address of the next call button pressed,
// and the window stores it in the station the user chose.
#pragma once

#include <cstdint>

// Index into StationTable of the station a learned address goes to.
extern std::uint8_t LearnIndex;
// The countdown the gauge shows, 10 down to 1; 10 whenever learn mode is off.
extern int LearnSeconds;
// Ticks left before the next countdown step; a step takes 11 ticks.
extern int LearnTicks;

// A report the pager sends of its own accord when a call button is pressed
// in learn mode.
bool IsLearnReport(const char* text);

// One read as the learn tick takes it (`count` as hid_read returned it): the
// report's text, up to its first NUL, into `text`, and true when it is a
// learn report. A read that delivered nothing leaves `text` alone.
bool TakeLearnReport(const unsigned char* report, int count, char (&text)[96]);

// The five address bytes of a learn report: five numbers after the first ':'
// (the character right after it skipped), each of at most three characters
// ending at a blank, a control character or a byte from 0x80 up, read as atoi
// reads them and cut to eight bits. A text without ':' yields all zeros.
void ParseLearnReport(const char* text, unsigned char (&address)[5]);

// An input report (its first `count` bytes) that a request read while learn
// mode ran: a learn report among them is held for the learn tick, anything
// else is dropped. One is enough: the first report ends learn mode, so a
// second one arriving while one is held is dropped. A report still held when
// learn mode ends is forgotten with it.
void KeepIfLearnReport(const unsigned char* report, int count);
// Hands the kept report over (and forgets it); false when none is kept.
bool TakeKeptLearnReport(char (&text)[96]);
// Forgets a kept report: learn mode ended.
void ForgetKeptLearnReport();

// Learn mode off and nothing kept, as at program start.
void ResetLearnMode();
