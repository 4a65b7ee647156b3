// When the device search may open the pager again after one that was opened
// stopped answering (stuck firmware, a pager busy with itself). Opening it
// costs the window a request that blocks for its whole reply wait, so the
// same silent pager is retried ever more slowly; a pager that was unplugged
// in between is a new start and is opened at once.
#pragma once

#include <cstdint>

class ReopenBackoff
{
public:
    // Milliseconds of a steady clock.
    using Millis = std::int64_t;
    static constexpr Millis FirstWait = 2000;
    static constexpr Millis LongestWait = 30000;

    // A request to an open pager got no answer, at `now`.
    void NoAnswer(Millis now);
    // The pager answered, or the search found none listed: no wait.
    void Clear();
    bool MayOpen(Millis now) const;
    // The wait after the last unanswered request; 0 when there is none.
    Millis Wait() const { return wait; }

private:
    Millis wait = 0;
    Millis notBefore = 0;
};

extern ReopenBackoff PagerReopenBackoff;

// The clock the wait is measured by; a steady clock unless a test sets its own.
extern ReopenBackoff::Millis (*ReopenClock)();
ReopenBackoff::Millis SteadyMillis();
