#include "Transfers.h"

#include "../mainwindow/Model.h"

#include <wx/gauge.h>

namespace {
bool Running = false;
}

bool TransferRunning()
{
    return Running;
}

TransferRun::TransferRun()
{
    Running = true;
}

TransferRun::~TransferRun()
{
    Running = false;
}

void TransferProgress::Step()
{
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
