// State of the one link to the pager, shared by the request transport, the
// connection life cycle and every pager operation.
#pragma once

#include <cstddef>
#include <hidapi.h>

constexpr unsigned short PagerVendorId = 0x20A0;
constexpr unsigned short PagerProductId = 0x4102;
constexpr int ReportLength = 65;          // report id 0 and 64 data bytes
constexpr std::size_t MaxCommandLength = 63;

extern hid_device* DeviceHandle;
extern hid_device_info* DeviceList;
extern int Connected;
extern int Busy;
extern int LastPollSucceeded;
extern int StartupPending;
// 1 when a connection came while "Pager -> PC" or "PC -> Pager" ran: the
// connect sequence left identification, the text limits and the settings
// reading to the after-connect timer's first shot, which waits for the run's
// end.
extern int ConnectReadingHeld;
// 1 once the user has been told that the pager stopped answering (the error
// box of a failed request), until it answers again. Meanwhile the program's
// own requests after a reconnect tell their failures on the error output
// only, and the status keeps reading "nicht verbunden" while a reopened pager
// has not answered yet.
extern int OutageTold;

extern char CommandBuffer[96];
extern char ReplyBuffer[96];
extern unsigned char TxReport[68];
extern unsigned char RxReport[96];

// Puts report id 0, the command and its NUL into TxReport. A command that does
// not fit one report is refused (false) and TxReport stays as it was.
bool PrepareReport(const char* command);

// The text of a report that a read delivered: its first `count` bytes up to
// the first NUL, as a NUL-terminated string in `reply`.
void TakeReportText(const unsigned char* report, int count, char (&reply)[96]);

// Puts the link back to its state at program start, freeing what it holds.
void ResetLinkState();
