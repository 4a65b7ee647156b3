// Reading the repeater's status reply to ">Lese Repeaterstatus" (nothing here
// reads past the end of a reply text), and the clock the PC's time comes from.
#pragma once

#include <ctime>

// The calendar time that the repeater check and the clock command take the
// local date and time from, each reading through this: std::time unless a
// test puts a clock of its own here.
extern std::time_t (*RepeaterCalendarClock)(std::time_t*);

struct RepeaterTime {
    unsigned hours = 0;
    unsigned minutes = 0;
};

// The repeater's time when the reply says that it is shown: with p the first
// ':' of the reply, the status character "1" at p+3, the hours at p+5 and p+6,
// the minutes at p+8 and p+9, each pair read as atoi reads a text (the end of
// the reply ends a pair early). False, and `time` untouched, without a ':' or
// with any other status.
bool RepeaterTimeFromReply(const char* reply, RepeaterTime& time);
