/*
 * Holds the one set of link globals, two helpers that move command and reply text into and out of
 * fixed-size report buffers, and a reset to the state at program start.
 */
#include "Link.h"

#include "Reopen.h"

#include <cstring>

hid_device* DeviceHandle = nullptr;
hid_device_info* DeviceList = nullptr;
int Connected = 0;
int Busy = 0;
int LastPollSucceeded = 1;
int StartupPending = 0;
int ConnectReadingHeld = 0;
int OutageTold = 0;

char CommandBuffer[96];
char ReplyBuffer[96];
unsigned char TxReport[68];
unsigned char RxReport[96];

bool PrepareReport(const char* command)
{
    const std::size_t length = std::strlen(command);
    if (length > MaxCommandLength)
        return false;
    TxReport[0] = 0;
    // The NUL is copied too; at most 63 characters and the NUL fill bytes 1 to 64 of the 65-byte
    // report.
    std::memcpy(TxReport + 1, command, length + 1);
    return true;
}

void TakeReportText(const unsigned char* report, int count, char (&reply)[96])
{
    std::size_t limit = count > 0 ? static_cast<std::size_t>(count) : 0;
    // At most 95 bytes are taken, so the terminating NUL always fits in the 96-byte reply.
    if (limit > sizeof reply - 1)
        limit = sizeof reply - 1;
    std::size_t n = 0;
    while (n < limit && report[n] != 0)
        ++n;
    std::memcpy(reply, report, n);
    reply[n] = '\0';
}

void ResetLinkState()
{
    if (DeviceHandle)
        hid_close(DeviceHandle);
    DeviceHandle = nullptr;
    hid_free_enumeration(DeviceList);
    DeviceList = nullptr;
    Connected = 0;
    Busy = 0;
    LastPollSucceeded = 1;
    StartupPending = 0;
    ConnectReadingHeld = 0;
    OutageTold = 0;
    PagerReopenBackoff.Clear();
    std::memset(CommandBuffer, 0, sizeof CommandBuffer);
    std::memset(ReplyBuffer, 0, sizeof ReplyBuffer);
    std::memset(TxReport, 0, sizeof TxReport);
    std::memset(RxReport, 0, sizeof RxReport);
}
