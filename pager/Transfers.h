// The bulk transfers give way to the event loop before each request. Another
// transfer or a file operation started in such a gap would change the model
// under the running one, so while one runs those clicks are refused, and so
// are "Lernen" and "Löschen", which take every edit into the model. A pager
// that comes back meanwhile is opened, and the run goes on with it; what the
// program reads after a connection waits for the run's end.
#pragma once

#include "../mainwindow/Model.h"

class wxGauge;

// What a reading from the pager has put into the model so far: a "Pager ->
// PC" run, or the settings reading after a connection. The pager's records
// win over the rows the user left on the screen: while a run goes on, a bank
// switch stores no row over one of them, and at the end the window shows
// these and nothing the reading did not get from the pager.
struct PagerReading {
    // Stations 0 .. stationsTaken - 1; the last one may be a failed record
    // whose text the reply emptied.
    unsigned stationsTaken = 0;
    // A reply without the fields behind its text still empties the text;
    // the key and station then stay as they were, and so do their choices.
    bool groupCallTextTaken[GroupCallTableSize] = {};
    bool groupCallFieldsTaken[GroupCallTableSize] = {};
    bool pagerNameTaken = false;
    bool remoteDeleteTextTaken = false;

    bool StationTaken(int index) const { return index >= 0 && static_cast<unsigned>(index) < stationsTaken; }
};

// True while "Pager -> PC" or "PC -> Pager" runs.
bool TransferRunning();
// The reading of the "Pager -> PC" that runs now, or null.
const PagerReading* RunningPagerReading();

// Marks a transfer as running for its lifetime; a "Pager -> PC" run names
// the reading it fills.
class TransferRun
{
public:
    explicit TransferRun(const PagerReading* reading = nullptr);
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
