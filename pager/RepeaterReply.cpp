/*
 * Reads the repeater's hours and minutes at fixed offsets after a reply's first colon.
 */
#include "RepeaterReply.h"

#include "Replies.h"

namespace {

unsigned TwoDigits(const char* reply, int position)
{
    char pair[3] = {CharAt(reply, position), '\0', '\0'};
    // A NUL first character ends the pair, so nothing past the text's end is read.
    if (pair[0] != '\0')
        pair[1] = CharAt(reply, position + 1);
    return LeadingNumber(pair);
}

} // namespace

bool RepeaterTimeFromReply(const char* reply, RepeaterTime& time)
{
    const int p = FirstColon(reply);
    if (p < 0 || CharAt(reply, p + 3) != '1')
        return false;
    time.hours = TwoDigits(reply, p + 5);
    time.minutes = TwoDigits(reply, p + 8);
    return true;
}
