// The bulk transfers give way to the event loop before each request. Another
// transfer or a file operation started in such a gap would change the model
// under the running one, so while one runs those clicks are refused.
#pragma once

class wxGauge;

// True while "Pager -> PC" or "PC -> Pager" runs.
bool TransferRunning();

// Marks a transfer as running for its lifetime.
class TransferRun
{
public:
    TransferRun();
    ~TransferRun();
    TransferRun(const TransferRun&) = delete;
    TransferRun& operator=(const TransferRun&) = delete;
};

// The data gauge over the station and group-call records of one run: its
// range is the number of stations plus the 16 group calls, and one step per
// record never goes beyond it.
class TransferProgress
{
public:
    explicit TransferProgress(wxGauge* gauge) : gauge(gauge) {}
    void Step();
    void Reset();

private:
    wxGauge* gauge;
    unsigned count = 0;
};
