// Simulated pager: a stand-in for the USB pager behind the hid_* functions of
// HIDAPI. Tests link the static library instead of libhidapi and steer the
// device through this header; the shared build is LD_PRELOADed into the real
// program so it can be tried without hardware.
//
// Everything runs on the caller's thread. The hid_* entry points and the
// functions below take an internal lock, but the references handed out by
// pager(), commands() and writes() are not guarded: use them only while no
// other thread talks to the device.
//
// How the hid_* side behaves:
//  - hid_write takes only reports of exactly 65 bytes with report id 0, as
//    the device does; anything else fails with -1 and never reaches it. The
//    command is the text from byte 1 to the first NUL or the report's end.
//    The reply is queued before hid_write returns.
//  - hid_read copies min(length, 64) bytes of the oldest pending report and
//    returns that count, 0 when nothing is pending, -1 on a dead, closed or
//    unknown handle and after failReads(). Bytes behind a reply's NUL are
//    junk (0xA5), as on the real device.
//  - A report can be due later than it is queued (the second report after
//    ">Setze Text_Fernloeschung:"); until then neither it nor any report
//    behind it is there for a read.
//  - A read on a blocking handle (hid_read before hid_set_nonblocking(dev, 1),
//    hid_read_timeout with -1) waits for a report, as the device does. The
//    device would wait for ever; here the wait ends after kBlockingReadLimit:
//    the misuse handler is told, the read returns 0, and every later
//    blocking read on that handle returns at once.
//  - After ">Bootloader" the open handle still hands out what was queued,
//    then reads give 0 and writes -1; that handle never comes back to life.
//  - After ">Setze Text_Fernloeschung:" the pager sends a second report,
//    "Text_Fernloeschung: <text>\r", kFollowUpDelay after its answer was read
//    (not after an answer given by setReply/setReplyOnce).
//  - A second pager can be plugged in beside the first (plugSecondPager). It
//    is listed after the first, so hid_open(vendor, product, NULL) opens the
//    first listed one, as HIDAPI does. Each answers from its own state and has
//    its own input; faults, overrides, logs and counters are shared. Unless a
//    function below says otherwise, it acts on the first pager.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace simpager {

constexpr unsigned short kVendorId = 0x20A0;
constexpr unsigned short kProductId = 0x4102;
// Input reports carry 64 data bytes; output reports add the report id byte.
constexpr std::size_t kInputReportSize = 64;
constexpr std::size_t kOutputReportSize = 65;
constexpr int kStationCount = 64;
constexpr int kGroupCount = 16;
// Longer than any wait of the program (3 s for a reply): a blocking read that
// sees nothing for this long would never have returned on the device.
constexpr std::chrono::milliseconds kBlockingReadLimit{3000};
// All of the 50 ms that the program waits for that second report: a program
// that reads or sends its next command sooner meets it later, as the reply to
// that command.
constexpr std::chrono::milliseconds kFollowUpDelay{50};

struct Station {
    std::string text;
    unsigned char address[5] = {0, 0, 0, 0, 0};
};

struct GroupCall {
    std::string text;
    unsigned char key = 1;
    unsigned char station = 1;
};

// What the device holds. Tests read and change it directly; text fields are
// raw Windows-1252 bytes.
struct Pager {
    Pager();

    std::string modelText = "Pelikon KX-R4 V2.1";  // whole reply to ">@"
    std::string pagerName = "Pager:A";
    std::string remoteDeleteText = "  Fernl\xF6schung  ";
    int remoteDeleteMode = 3;  // 0..7
    int debug = 0;             // battery display, 0 or 1
    int signal = 0;            // 0..255
    int config = 0;            // 0..7
    Station stations[kStationCount];
    GroupCall groups[kGroupCount];  // "Station 1".."Station 16", key i+1, station 1
    bool learnMode = false;
    bool hasRepeater = false;
    int repeaterHour = 12;
    int repeaterMinute = 34;
    std::string lastRepeaterClock;  // argument of the last ">Setze Repeateruhrzeit:"
    bool inBootloader = false;
};

Pager& pager();

// Fresh default device: attached, no faults, no overrides, empty logs and
// queue, counters at zero, auto-press back to the build's default, no second
// pager. Handles still open are freed; passing them to hid_* afterwards
// fails with -1. The misuse handler stays.
void reset();

// --- presence ---
// Detaching is the same as unplug(). Attaching also leaves the bootloader.
void setAttached(bool attached);
// Listed by hid_enumerate, but hid_open/hid_open_path return NULL.
void setOpenFails(bool fails);
// Not listed any more; pending reports are lost and every open handle is
// dead for good (reads and writes return -1, closing is still fine).
void unplug();
// Plugs in a second pager holding `state` (path "simpager:1", serial
// "SIM-0002"), replacing one that was there (its handles die). It stays until
// reset(). No auto-press and no pressCallButton on it.
void plugSecondPager(const Pager& state);
// The second pager's state; plugs in a default one first if there is none.
Pager& secondPager();

// --- faults ---
void failPollWrites(int count);     // next `count` writes of "Poll!" return -1
void failCommandWrites(int count);  // next `count` writes of other text return -1
// Next `count` reads on a live handle return -1; the handle stays live and no
// pending report is lost.
void failReads(int count);
// Commands are logged but ignored: no reply, no state change.
void setSilent(bool silent);
// A command starting with `commandPrefix` is answered with exactly
// `replyBytes` (cut to 64 bytes; 64 bytes without NUL give a report without
// NUL) and the device state is left alone. Setting the same prefix again
// replaces the reply; among different matching prefixes the latest set wins.
void setReply(const std::string& commandPrefix, const std::string& replyBytes);
// Same, for the next matching command only; checked before setReply entries,
// oldest first.
void setReplyOnce(const std::string& commandPrefix, const std::string& replyBytes);
void clearReplies();
// An input report pending right now (stale leftover or unsolicited message),
// cut to 64 bytes like a reply.
void queueReport(const std::string& bytes);
// Queues "Funkruf empfangen Adresse: a b c d e" if the device is attached
// and in learn mode; otherwise does nothing and returns false.
bool pressCallButton(const unsigned char address[5]);

// --- steering a running program ---
// A file whose last word says what the first pager does, taken when the word
// changes: "mute" (commands still arrive but get no answer, as
// setSilent(true)), "answer" (answered again), "unplug", "plug". A user trying
// the real program against the preloaded pager names the file with
// SIMPAGER_CONTROL=<file> and writes into it (echo mute > FILE); tests name
// it here. The file is read at every hid_enumerate, hid_write and hid_read;
// an empty path stops following it.
void followControlFile(const std::string& path);
// Called with each command that reached the device (not "Poll!"), after its
// reply is queued and outside the device's lock, on the thread that wrote it.
// reset() removes it.
using CommandHook = void (*)(const std::string& command);
void setCommandHook(CommandHook hook);

// --- preload conveniences (usable from tests too) ---
// Applies SIMPAGER_MODEL, SIMPAGER_REPEATER (1/0), SIMPAGER_ABSENT (1/0) and
// SIMPAGER_CONTROL (see followControlFile) to the current state. The shared build does this once on first use.
void configureFromEnvironment();
// While learn mode is on, a call button is pressed by itself `delay` after
// learn mode began (once per learn session, address 1 2 3 4 n with n counting
// up), noticed lazily by hid_read. On by default only in the shared build.
void setAutoPress(bool on, std::chrono::milliseconds delay = std::chrono::seconds(2));
// The shared build started with SIMPAGER_TRACE=<file> appends to that file a
// line per command that reaches the device, "close" per handle closed and
// "stale handle" per call given a handle that is not open: what a test of the
// real program reads afterwards.

// --- misuse ---
// Told when a read on a blocking handle gave up (see above). The default
// writes the message to stderr; tests install one that fails the test.
// nullptr puts the default back.
using MisuseHandler = void (*)(const char* message);
void setMisuseHandler(MisuseHandler handler);

// --- observation ---
// Text of every non-"Poll!" report that reached the device, failed or not.
const std::vector<std::string>& commands();
// Every report text that reached the device, in order, "Poll!" included.
// Writes rejected as malformed or sent to a dead handle never reach it.
const std::vector<std::string>& writes();
// Both directions in the order they happened: each write of writes() as
// "-> text", each report that a read handed out as "<- text" (up to its NUL).
const std::vector<std::string>& traffic();
int enumerateCount();  // hid_enumerate calls
int openCount();       // hid_open / hid_open_path attempts, failed ones included
int readCount();       // hid_read / hid_read_timeout calls, whatever they returned
bool handleOpen();     // some handle is opened and not yet closed
int closeCount();      // hid_close calls that closed an open handle
// hid_* calls given a handle that is not open: closed, freed by reset() or
// never opened. A program that keeps track of its handle makes none.
int staleHandleCalls();
std::size_t pendingReports();  // due or not yet due

}  // namespace simpager
