/*
 * Keeps in two file-level variables whether a transfer runs and which reading it fills. A
 * TransferRun sets both while it lives, and TransferProgress moves a gauge one record at a time.
 */
#include "Transfers.h"

#include "../mainwindow/Model.h"

#include <wx/gauge.h>

namespace {
bool Running = false;
const PagerReading* Reading = nullptr;
}

bool TransferRunning()
{
    return Running;
}

const PagerReading* RunningPagerReading()
{
    return Reading;
}

TransferRun::TransferRun(const PagerReading* reading)
{
    Running = true;
    Reading = reading;
}

TransferRun::~TransferRun()
{
    Running = false;
    Reading = nullptr;
}

void TransferProgress::Step()
{
    // Steps beyond StationCount + 16 are dropped, so the gauge never passes that count.
    if (count < StationCount + 16) {
        ++count;
        gauge->SetValue(static_cast<int>(count));
    }
}

void TransferProgress::Reset()
{
    count = 0;
    gauge->SetValue(0);
}
