#include "Reopen.h"

#include <algorithm>
#include <chrono>

ReopenBackoff PagerReopenBackoff;
ReopenBackoff::Millis (*ReopenClock)() = SteadyMillis;

ReopenBackoff::Millis SteadyMillis()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void ReopenBackoff::NoAnswer(Millis now)
{
    // The wait doubles from 2000 ms (2000, 4000, 8000, 16000), then stays at 30000 for each later
    // silence.
    wait = wait == 0 ? FirstWait : std::min(2 * wait, LongestWait);
    notBefore = now + wait;
}

void ReopenBackoff::Clear()
{
    wait = 0;
    notBefore = 0;
}

bool ReopenBackoff::MayOpen(Millis now) const
{
    // Without a recorded silence, opening is allowed whatever notBefore holds.
    return wait == 0 || now >= notBefore;
}
