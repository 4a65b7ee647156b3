// Reading the repeater's status reply to ">Lese Repeaterstatus". Nothing here
// reads past the end of a reply text.
#pragma once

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
