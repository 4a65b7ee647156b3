/*
 * Drives the simulated pager through the same hidapi calls a host program makes, and checks both
 * the reports it sends back and the model state and logs the simulation keeps. Most tests use the
 * SimPager fixture, which resets the simulation, opens the first listed device and makes that
 * handle non-blocking. transact copies the program's exchange: a "Poll!" report, a short drain of
 * stale input, the command, then a bounded poll for one reply. Between hidapi calls, tests use the
 * simpager control calls to change the model, queue reports, inject failures or unplug the device,
 * and read counters such as writes(), commands() and pendingReports() to see what reached it. The
 * last test loads the preload library by path and checks its exported symbols, its environment
 * setup and its trace file apart from the in-process simulation.
 */
#include "simpager.h"

#include <hidapi.h>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace simpager;

namespace {

// Record framing bytes: STX opens the text in a Setze record, and ETX closes the text both in
// Setze records and in the Lese replies, which carry no STX.
const std::string kStx = "\x02";
const std::string kEtx = "\x03";

// One output report as the program builds it: id 0, text, NUL, junk behind.
int sendText(hid_device* dev, const std::string& text)
{
    // Byte 0 is the report id. The tests see hid_write return 65 for this buffer, the whole
    // report.
    unsigned char report[kOutputReportSize];
    // The 0xEE fill leaves non-zero junk behind the terminating NUL, so the tests can show the
    // device ignores everything past it.
    std::memset(report, 0xEE, sizeof report);
    report[0] = 0;
    // Reserves one byte for the id and one for the NUL. With a 65-byte report, text is cut at 63
    // bytes and the NUL lands at index 64.
    const std::size_t n = std::min(text.size(), sizeof report - 2);
    std::memcpy(report + 1, text.data(), n);
    report[1 + n] = 0;
    // Passes on hid_write's result unchanged: the report length on success or -1 on failure.
    return hid_write(dev, report, sizeof report);
}

// Text runs up to the first NUL within count bytes, or over all count bytes if there is none. For
// example, "Debug:1" followed by a NUL and padding gives "Debug:1".
std::string reportText(const unsigned char* data, int count)
{
    const auto* begin = reinterpret_cast<const char*>(data);
    return std::string(begin, std::find(begin, begin + count, '\0'));
}

// The program's exchange: "Poll!", drain stale reports, command, poll for
// the answer. No 2 ms pause: the simulated device answers at once.
std::string transact(hid_device* dev, const std::string& command)
{
    // A failed poll ends the exchange before the command is written.
    // FailedWritesAreLoggedButNotAnswered depends on this.
    if (sendText(dev, "Poll!") < 0)
        return "<poll failed>";
    unsigned char buf[kOutputReportSize];
    // The loop body is empty because only the reads matter. It stops at the first read returning 0
    // or -1, so on an empty queue the drain costs one read, as SilentDeviceLogsButNeverAnswers
    // counts.
    for (int i = 0; i < 5 && hid_read(dev, buf, sizeof buf) > 0; ++i) {
    }
    if (sendText(dev, command) < 0)
        return "<write failed>";
    // The wait is bounded by a count of non-blocking reads, not by time. A silent device therefore
    // uses exactly 1500 reads here.
    for (int i = 0; i < 1500; ++i) {
        const int n = hid_read(dev, buf, sizeof buf);
        // Failures come back as angle-bracket markers, which the tests compare against in place of
        // a reply.
        if (n < 0)
            return "<read error>";
        if (n > 0)
            return reportText(buf, n);
    }
    return "<no reply>";
}

// One read into an input-report buffer. On a non-blocking handle, "<read 0>" means nothing is
// pending and "<read -1>" means the read failed.
std::string readOne(hid_device* dev)
{
    unsigned char buf[kInputReportSize];
    const int n = hid_read(dev, buf, sizeof buf);
    return n > 0 ? reportText(buf, n) : "<read " + std::to_string(n) + ">";
}

// A new empty file; its path, or empty when none could be made.
std::string EmptyFile(const char* stem)
{
    // mkstemp replaces the trailing XXXXXX in place, so it is given the string's own writable
    // buffer.
    std::string path = std::string("/tmp/") + stem + "-XXXXXX";
    const int fd = mkstemp(&path[0]);
    if (fd < 0)
        return std::string();
    ::close(fd);
    return path;
}

// True when enumeration by the pager's ids returns any entry. The list is freed before returning.
bool listedNow()
{
    hid_device_info* devs = hid_enumerate(kVendorId, kProductId);
    const bool found = devs != nullptr;
    hid_free_enumeration(devs);
    return found;
}

class SimPager : public ::testing::Test {
protected:
    // Reset comes before the open so each test starts from a fresh simulation. The non-blocking
    // check matters because a blocking read with nothing queued waits and reports a misuse.
    void SetUp() override
    {
        reset();
        dev = hid_open(kVendorId, kProductId, nullptr);
        ASSERT_NE(dev, nullptr);
        ASSERT_EQ(hid_set_nonblocking(dev, 1), 0);
    }
    // Closes whatever handle dev holds at the end, then resets so counters, overrides and hooks do
    // not leak into the next test.
    void TearDown() override
    {
        hid_close(dev);
        reset();
    }
    // Tests that reopen the device assign the new handle here, so TearDown closes the latest one.
    hid_device* dev = nullptr;
};

// One table row. setup, if present, edits the model after the open and before the command. An
// empty check means the row has no follow-up exchange.
struct Exchange {
    const char* name;
    std::function<void(Pager&)> setup;
    std::string command;
    std::string reply;
    std::string check;  // optional follow-up showing the stored state
    std::string checkReply;
};

TEST_F(SimPager, AnswersCommandsAndKeepsState)
{
    // Gives the model a repeater at 09:05, which the status reply prints as "01 09:05".
    const auto repeater = [](Pager& p) {
        p.hasRepeater = true;
        p.repeaterHour = 9;
        p.repeaterMinute = 5;
    };
    // The Lese reply for a slot that was never written: empty text, ETX, five "000" fields and
    // "Ende". Rows whose Setze is refused compare against it to show nothing was stored.
    const std::string emptyStation = "Pos:5 Text:" + kEtx + " 000 000 000 000 000 Ende";
    // Worked cases in the table: E_Vibration:300 keeps only the low byte, 300 - 256 = 44, echoed
    // as "044". Modus_Fernloeschung accepts 6 but refuses 8 and keeps 3. Debug accepts 1 and
    // refuses 2. Station index 64 and group index 16 are refused. A record field of 256, a missing
    // field, STX or end word all yield "Fehler". A command without the leading '>' is unknown.
    const std::vector<Exchange> table = {
        {"model", nullptr, ">@", "Pelikon KX-R4 V2.1", "", ""},
        {"list mode", nullptr, ">List Modus_Fernloeschung", "Modus_Fernloeschung:3", "", ""},
        {"list text", nullptr, ">List Text_Fernloeschung", "Text_Fernloeschung:   Fernl\xF6schung  \r", "", ""},
        {"list name", nullptr, ">List Adresstext", "Adresstext: Pager:A\r", "", ""},
        {"list signal", [](Pager& p) { p.signal = 7; }, ">List E_Vibration", "E_Vibration:007", "", ""},
        {"list config", [](Pager& p) { p.config = 5; }, ">List Konfiguration", "Konfiguration:5", "", ""},
        {"set debug", nullptr, ">Setze Debug:001", "Setze Debug:001 uebernommen", ">List Debug", "Debug:1"},
        {"bad debug", nullptr, ">Setze Debug:002", "Fehler", ">List Debug", "Debug:0"},
        {"signal keeps low byte", nullptr, ">Setze E_Vibration:300", "Setze E_Vibration:044 uebernommen",
         ">List E_Vibration", "E_Vibration:044"},
        {"bad signal", nullptr, ">Setze E_Vibration:1x", "Fehler", ">List E_Vibration", "E_Vibration:000"},
        {"set mode", nullptr, ">Setze Modus_Fernloeschung:6", "Setze Modus_Fernloeschung:6 uebernommen",
         ">List Modus_Fernloeschung", "Modus_Fernloeschung:6"},
        {"mode too big", nullptr, ">Setze Modus_Fernloeschung:8", "Fehler", ">List Modus_Fernloeschung",
         "Modus_Fernloeschung:3"},
        {"set config", nullptr, ">Setze Konfiguration:7", "Setze Konfiguration:7 uebernommen",
         ">List Konfiguration", "Konfiguration:7"},
        {"set name", nullptr, ">Setze Adresstext:Tisch 12", "Setze Adresstext uebernommen", ">List Adresstext",
         "Adresstext: Tisch 12\r"},
        {"default group", nullptr, ">Le-Kueche:3", "Pos:3 Text:Station 4" + kEtx + " 001 004 Ende", "", ""},
        {"station index too big", nullptr, ">Lese:64", "Fehler", "", ""},
        {"group index too big", nullptr, ">Le-Kueche:16", "Fehler", "", ""},
        {"missing index", nullptr, ">Lese:", "Fehler", "", ""},
        {"record short of a field", nullptr, ">Setze:5 " + kStx + "Bar" + kEtx + " 001 002 003 004 Ende", "Fehler",
         ">Lese:5", emptyStation},
        {"record field over 255", nullptr, ">Setze:5 " + kStx + "Bar" + kEtx + " 001 002 003 004 256 Ende", "Fehler",
         ">Lese:5", emptyStation},
        {"record without STX", nullptr, ">Setze:5 Bar" + kEtx + " 001 002 003 004 005 Ende", "Fehler", ">Lese:5",
         emptyStation},
        {"record without end word", nullptr, ">Setze:5 " + kStx + "Bar" + kEtx + " 001 002 003 004 005 Ende?", "Fehler",
         ">Lese:5", emptyStation},
        {"record index too big", nullptr, ">Setze:64 " + kStx + "Bar" + kEtx + " 001 002 003 004 005 Ende", "Fehler",
         "", ""},
        {"group record index too big", nullptr, ">Se-Kueche:16 " + kStx + "x" + kEtx + " 001 002 Ende", "Fehler", "",
         ""},
        {"learn on", nullptr, ">Setze Lernmodus:1", "Lernmodus : 1 uebernommen", "", ""},
        {"learn off", [](Pager& p) { p.learnMode = true; }, ">Setze Lernmodus:0", "Lernmodus : 0 uebernommen", "",
         ""},
        {"repeater test", repeater, ">Setze Repeatertest:1", "Setze Repeatertest uebernommen", "", ""},
        {"repeater test, none", nullptr, ">Setze Repeatertest:1", "Repeatertest unbekannt", "", ""},
        {"repeater status", repeater, ">Lese Repeaterstatus", "Repeaterstatus aktuell: 01 09:05", "", ""},
        {"repeater status, none", nullptr, ">Lese Repeaterstatus", "Repeaterstatus unbekannt", "", ""},
        {"repeater clock", nullptr, ">Setze Repeateruhrzeit:06.05.24 07:08", "Setze Repeateruhrzeit uebernommen", "",
         ""},
        {"unknown", nullptr, ">Lese Foo", "Unbekannter Befehl", "", ""},
        {"no prompt", nullptr, "List Debug", "Unbekannter Befehl", "", ""},
    };
    // Each row resets and opens a new handle, so rows never see each other's state or queued
    // reports.
    for (const Exchange& e : table) {
        SCOPED_TRACE(e.name);
        reset();
        dev = hid_open(kVendorId, kProductId, nullptr);
        ASSERT_NE(dev, nullptr);
        hid_set_nonblocking(dev, 1);
        // setup runs after the open and edits the live model through pager().
        if (e.setup)
            e.setup(pager());
        EXPECT_EQ(transact(dev, e.command), e.reply);
        if (!e.check.empty()) {
            EXPECT_EQ(transact(dev, e.check), e.checkReply);
        }
        // Zero pending after the exchange means the command queued exactly one report, which
        // transact consumed.
        EXPECT_EQ(pendingReports(), 0u) << "a command got more than one answer";
    }
}

TEST_F(SimPager, CommandsChangeTheModel)
{
    transact(dev, ">Setze Lernmodus:1");
    transact(dev, ">Setze Repeateruhrzeit:06.05.24 07:08");
    EXPECT_TRUE(pager().learnMode);
    EXPECT_EQ(pager().lastRepeaterClock, "06.05.24 07:08");
    // Junk behind the NUL of a written report is not part of the command.
    EXPECT_EQ(commands(), (std::vector<std::string>{">Setze Lernmodus:1", ">Setze Repeateruhrzeit:06.05.24 07:08"}));
    // Each transact writes "Poll!" and then the command, so two exchanges log four writes, while
    // commands() holds only the two commands.
    EXPECT_EQ(writes().size(), 4u);
}

TEST_F(SimPager, RecordsRoundTripAtTheFieldPositionsTheProgramReads)
{
    const std::string text = "K\xFC" "che 3";
    // The last field, 255, is the largest a field takes; the table shows 256 refused.
    EXPECT_EQ(transact(dev, ">Setze:17 " + kStx + text + kEtx + " 001 002 003 200 255 Ende"), "Pos:17 uebernommen");
    const std::string station = transact(dev, ">Lese:17");
    // rfind at position 0 is a prefix test: the reply must start with the position, the text and
    // ETX.
    ASSERT_EQ(station.rfind("Pos:17 Text:" + text + kEtx, 0), 0u) << station;
    const std::size_t etx = station.find(kEtx);
    const int address[5] = {1, 2, 3, 200, 255};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(std::atoi(station.substr(etx + 2 + 4 * i, 3).c_str()), address[i]) << "field " << i;
    EXPECT_EQ(station.substr(etx + 21), " Ende");
    EXPECT_EQ(pager().stations[17].text, text);
    EXPECT_TRUE(std::equal(address, address + 5, pager().stations[17].address));
    // The neighbouring slots 16 and 18 stay empty, so the write touched slot 17 only.
    EXPECT_EQ(pager().stations[16].text, "");
    EXPECT_EQ(pager().stations[18].address[0], 0);

    // Group records carry the station before the key, both ways.
    EXPECT_EQ(transact(dev, ">Se-Kueche:2 " + kStx + "Theke" + kEtx + " 009 012 Ende"), "Pos:2 uebernommen");
    // The first number after the text is stored as the station and the second as the key.
    EXPECT_EQ(pager().groups[2].station, 9);
    EXPECT_EQ(pager().groups[2].key, 12);
    const std::string group = transact(dev, ">Le-Kueche:2");
    EXPECT_EQ(group, "Pos:2 Text:Theke" + kEtx + " 009 012 Ende");

    pager().hasRepeater = true;
    pager().repeaterHour = 23;
    pager().repeaterMinute = 7;
    const std::string status = transact(dev, ">Lese Repeaterstatus");
    // From the first colon in "Repeaterstatus aktuell: 01 23:07": p+3 is the '1' of "01", p+5
    // starts the hour "23", and p+8 starts the minute, zero-padded to "07".
    const std::size_t p = status.find(':');
    ASSERT_NE(p, std::string::npos);
    EXPECT_EQ(status[p + 3], '1');
    EXPECT_EQ(status.substr(p + 5, 2), "23");
    EXPECT_EQ(status.substr(p + 8, 2), "07");
}

// The pager sends a second report some time after taking the remote-deletion
// text; what it sends afterwards waits behind it.
TEST_F(SimPager, RemoteDeletionTextIsFollowedByASecondReport)
{
    using namespace std::chrono;
    // 65 bytes written, the full output report.
    ASSERT_EQ(sendText(dev, ">Setze Text_Fernloeschung:Bitte abholen \xE4"), 65);
    // The queued report lands behind the answer and the delayed follow-up, giving three pending.
    queueReport("danach");
    EXPECT_EQ(pager().remoteDeleteText, "Bitte abholen \xE4");
    // pendingReports counts the follow-up at once, though a read only gets it after
    // kFollowUpDelay.
    EXPECT_EQ(pendingReports(), 3u);
    unsigned char buf[kInputReportSize];
    const auto answerRead = steady_clock::now();
    ASSERT_GT(hid_read(dev, buf, sizeof buf), 0);
    EXPECT_EQ(reportText(buf, 64), "Setze Text_Fernloeschung uebernommen");
    // The timed read must wait at least kFollowUpDelay after the answer was read before the
    // follow-up appears.
    int n = hid_read_timeout(dev, buf, sizeof buf, 5000);
    EXPECT_GE(steady_clock::now() - answerRead, kFollowUpDelay);
    ASSERT_GT(n, 0);
    EXPECT_EQ(reportText(buf, n), "Text_Fernloeschung: Bitte abholen \xE4\r");
    n = hid_read_timeout(dev, buf, sizeof buf, 5000);
    ASSERT_GT(n, 0);
    EXPECT_EQ(reportText(buf, n), "danach");
    // After the three reports the queue is empty.
    EXPECT_EQ(readOne(dev), "<read 0>");
    // The traffic log marks written reports with "->" and reports read with "<-", in the order
    // they happened.
    EXPECT_EQ(traffic(), (std::vector<std::string>{"-> >Setze Text_Fernloeschung:Bitte abholen \xE4",
                                                   "<- Setze Text_Fernloeschung uebernommen",
                                                   "<- Text_Fernloeschung: Bitte abholen \xE4\r", "<- danach"}));

    // A reply set by a test is the whole answer.
    setReply(">Setze Text_Fernloeschung:", "Setze Text_Fernloeschung uebernommen");
    EXPECT_EQ(transact(dev, ">Setze Text_Fernloeschung:x"), "Setze Text_Fernloeschung uebernommen");
    // With an override in place, no follow-up report is queued.
    EXPECT_EQ(pendingReports(), 0u);
}

TEST_F(SimPager, FailedReadsLeaveTheHandleLive)
{
    queueReport("alt");
    // The next two reads fail. The queued report is kept and comes with the third read.
    failReads(2);
    EXPECT_EQ(readOne(dev), "<read -1>");
    EXPECT_EQ(readOne(dev), "<read -1>");
    EXPECT_EQ(readOne(dev), "alt");
    EXPECT_EQ(readOne(dev), "<read 0>");
    // Failed reads do not close the handle: a full exchange still works.
    EXPECT_EQ(transact(dev, ">@"), "Pelikon KX-R4 V2.1");
}

// The misuse handler lambda captures nothing and appends messages here.
std::vector<std::string> misuses;

TEST_F(SimPager, BlockingReadWaitsAndTellsWhenNothingComes)
{
    using namespace std::chrono;
    misuses.clear();
    setMisuseHandler([](const char* message) { misuses.push_back(message); });
    // This handle is never made non-blocking, so its reads wait.
    hid_device* blocking = hid_open(kVendorId, kProductId, nullptr);
    ASSERT_NE(blocking, nullptr);
    unsigned char buf[kInputReportSize];

    // What is there, or comes while it waits, is read as on the device.
    queueReport("da");
    EXPECT_EQ(readOne(blocking), "da");
    // The report is queued 50 ms in, while the blocking read below is already waiting.
    std::thread later([] {
        std::this_thread::sleep_for(milliseconds(50));
        queueReport("spaeter");
    });
    EXPECT_EQ(readOne(blocking), "spaeter");
    later.join();
    EXPECT_TRUE(misuses.empty());

    // Nothing comes: the device would never return.
    const auto start = steady_clock::now();
    // With nothing coming, the read gives up after kBlockingReadLimit, returns 0 and reports one
    // misuse naming hid_set_nonblocking.
    EXPECT_EQ(hid_read(blocking, buf, sizeof buf), 0);
    EXPECT_GE(steady_clock::now() - start, kBlockingReadLimit);
    ASSERT_EQ(misuses.size(), 1u);
    EXPECT_NE(misuses[0].find("hid_set_nonblocking"), std::string::npos) << misuses[0];
    // Told once per handle; what is pending is still read.
    EXPECT_EQ(hid_read_timeout(blocking, buf, sizeof buf, -1), 0);
    queueReport("noch");
    EXPECT_EQ(readOne(blocking), "noch");
    EXPECT_EQ(misuses.size(), 1u);
    // A non-blocking handle never waits.
    EXPECT_EQ(readOne(dev), "<read 0>");
    EXPECT_EQ(misuses.size(), 1u);

    hid_close(blocking);
    // Removes the handler so later tests do not append to misuses.
    setMisuseHandler(nullptr);
}

TEST_F(SimPager, SecondPagerIsListedAfterTheFirstAndAnswersForItself)
{
    // The second model carries its own model text and name, so replies show which pager answered.
    Pager second;
    second.modelText = "Pager V1.1";
    second.pagerName = "Zweiter";
    plugSecondPager(second);

    hid_device_info* devs = hid_enumerate(kVendorId, kProductId);
    ASSERT_NE(devs, nullptr);
    ASSERT_NE(devs->next, nullptr);
    // Paths follow plugging order: the fixture's device is index 0 and the second pager is index
    // 1.
    EXPECT_STREQ(devs->path, "simpager:0");
    EXPECT_STREQ(devs->next->path, "simpager:1");
    EXPECT_EQ(std::wstring(devs->next->serial_number), L"SIM-0002");
    EXPECT_EQ(devs->next->next, nullptr);
    hid_free_enumeration(devs);

    // Both the serial number and the path reach the second pager.
    hid_device* bySerial = hid_open(kVendorId, kProductId, L"SIM-0002");
    hid_device* byPath = hid_open_path("simpager:1");
    ASSERT_NE(bySerial, nullptr);
    ASSERT_NE(byPath, nullptr);
    hid_set_nonblocking(bySerial, 1);
    hid_set_nonblocking(byPath, 1);
    EXPECT_EQ(transact(dev, ">@"), "Pelikon KX-R4 V2.1");  // the first listed, opened without a serial
    EXPECT_EQ(transact(bySerial, ">@"), "Pager V1.1");
    EXPECT_EQ(transact(byPath, ">Setze Adresstext:Neu"), "Setze Adresstext uebernommen");
    EXPECT_EQ(secondPager().pagerName, "Neu");
    EXPECT_EQ(pager().pagerName, "Pager:A");
    // queueReport feeds only the first pager, so the second's handle has nothing to read.
    queueReport("nur beim ersten");
    EXPECT_EQ(readOne(byPath), "<read 0>");

    // Without the first, the second is the first listed.
    unplug();
    EXPECT_EQ(readOne(dev), "<read -1>");
    EXPECT_EQ(transact(bySerial, ">List Adresstext"), "Adresstext: Neu\r");
    hid_device* only = hid_open(kVendorId, kProductId, nullptr);
    ASSERT_NE(only, nullptr);
    hid_set_nonblocking(only, 1);
    EXPECT_EQ(transact(only, ">@"), "Pager V1.1");
    // dev is closed by TearDown; the three extra handles are closed here.
    for (hid_device* h : {bySerial, byPath, only})
        hid_close(h);
}

TEST_F(SimPager, CallButtonReportsOnlyInLearnMode)
{
    const unsigned char address[5] = {10, 20, 30, 40, 250};
    // Outside learn mode a press returns false and queues nothing.
    EXPECT_FALSE(pressCallButton(address));
    EXPECT_EQ(pendingReports(), 0u);

    transact(dev, ">Setze Lernmodus:1");
    EXPECT_TRUE(pressCallButton(address));
    const std::string report = readOne(dev);
    EXPECT_EQ(report, "Funkruf empfangen Adresse: 10 20 30 40 250");
    // The first colon in the report sits right after "Adresse", seven characters past its start.
    EXPECT_EQ(report.find(':'), report.find("Adresse") + 7);
}

TEST_F(SimPager, AutoPressComesOncePerLearnSessionWithNewAddress)
{
    // Auto press with no delay: entering learn mode queues one call report right away.
    setAutoPress(true, std::chrono::milliseconds(0));
    EXPECT_EQ(transact(dev, ">Setze Lernmodus:1"), "Lernmodus : 1 uebernommen");
    // The last address byte counts learn sessions: 1 now, then 2, then 3.
    EXPECT_EQ(readOne(dev), "Funkruf empfangen Adresse: 1 2 3 4 1");
    EXPECT_EQ(readOne(dev), "<read 0>");
    // Leaving learn mode queues nothing beyond its reply.
    transact(dev, ">Setze Lernmodus:0");
    EXPECT_EQ(readOne(dev), "<read 0>");
    transact(dev, ">Setze Lernmodus:1");
    EXPECT_EQ(readOne(dev), "Funkruf empfangen Adresse: 1 2 3 4 2");

    // Noticed lazily: not there early, but a waiting read picks it up.
    setAutoPress(true, std::chrono::milliseconds(50));
    // Sending Lernmodus:1 again, though already on, still yields the next address, 3. With a 50 ms
    // delay it is not pending straight after the reply.
    transact(dev, ">Setze Lernmodus:1");
    EXPECT_EQ(readOne(dev), "<read 0>");
    unsigned char buf[kInputReportSize];
    const int n = hid_read_timeout(dev, buf, sizeof buf, 5000);
    // A call report fills the whole 64-byte input report.
    ASSERT_EQ(n, 64);
    EXPECT_EQ(reportText(buf, n), "Funkruf empfangen Adresse: 1 2 3 4 3");
}

TEST_F(SimPager, FailedWritesAreLoggedButNotAnswered)
{
    // Only the next "Poll!" write fails. It still appears in writes(), but the exchange stops
    // before its command.
    failPollWrites(1);
    EXPECT_EQ(transact(dev, ">@"), "<poll failed>");
    EXPECT_EQ(transact(dev, ">@"), "Pelikon KX-R4 V2.1");
    EXPECT_EQ(writes(), (std::vector<std::string>{"Poll!", "Poll!", ">@"}));

    // A failed command write is logged in commands() but never executed: debug stays 0 and no
    // reply is queued.
    failCommandWrites(1);
    EXPECT_EQ(transact(dev, ">Setze Debug:001"), "<write failed>");
    EXPECT_EQ(pendingReports(), 0u);
    EXPECT_EQ(pager().debug, 0);
    EXPECT_EQ(commands(), (std::vector<std::string>{">@", ">Setze Debug:001"}));
    EXPECT_EQ(transact(dev, ">Setze Debug:001"), "Setze Debug:001 uebernommen");
}

TEST_F(SimPager, SilentDeviceLogsButNeverAnswers)
{
    // A silent device takes commands into its log but neither applies nor answers them.
    setSilent(true);
    const int readsBefore = readCount();
    EXPECT_EQ(transact(dev, ">Setze Debug:001"), "<no reply>");
    // 1501 reads: the drain stops after its first empty read, then the reply wait uses all 1500.
    EXPECT_EQ(readCount() - readsBefore, 1 + 1500) << "one drain read, then the whole reply wait";
    EXPECT_EQ(commands(), std::vector<std::string>{">Setze Debug:001"});
    EXPECT_EQ(pager().debug, 0);
}

TEST_F(SimPager, UnpluggedHandleFailsUntilReopened)
{
    // After unplug the queued report is never read: the handle fails at once.
    queueReport("stale");
    unplug();
    unsigned char buf[kInputReportSize];
    EXPECT_EQ(hid_read(dev, buf, sizeof buf), -1);
    // A write to an unplugged device fails and is not logged.
    EXPECT_EQ(sendText(dev, ">@"), -1);
    EXPECT_TRUE(writes().empty());
    EXPECT_FALSE(listedNow());
    EXPECT_EQ(hid_open(kVendorId, kProductId, nullptr), nullptr);
    // The old handle still counts as open until it is closed, even though the device is gone.
    EXPECT_TRUE(handleOpen());

    // Re-attaching lists the device again, but the old handle stays dead until it is closed and
    // reopened.
    setAttached(true);
    EXPECT_TRUE(listedNow());
    EXPECT_EQ(hid_read(dev, buf, sizeof buf), -1) << "an old handle stays dead";
    hid_close(dev);
    EXPECT_FALSE(handleOpen());
    dev = hid_open(kVendorId, kProductId, nullptr);
    ASSERT_NE(dev, nullptr);
    hid_set_nonblocking(dev, 1);
    EXPECT_EQ(transact(dev, ">@"), "Pelikon KX-R4 V2.1");
}

// A running program's pager is steered through a file: each new word takes
// effect at the next call, and a word written again changes nothing more.
TEST_F(SimPager, ControlFileSaysWhatThePagerDoes)
{
    // The control file starts empty; the simulation rereads it at each hidapi call.
    const std::string path = EmptyFile("simpager-control");
    ASSERT_FALSE(path.empty());
    followControlFile(path);
    // Each say truncates and rewrites the file, so it holds one word.
    auto say = [&](const std::string& text) { std::ofstream(path, std::ios::trunc) << text; };

    EXPECT_EQ(transact(dev, ">@"), "Pelikon KX-R4 V2.1") << "an empty file asks nothing";
    say("mute\n");
    EXPECT_EQ(transact(dev, ">@"), "<no reply>");
    EXPECT_EQ(commands().back(), ">@") << "a mute pager still takes the command";
    say("answer\n");
    EXPECT_EQ(transact(dev, ">List Debug"), "Debug:0");

    // The word needs no newline, and listing the device already acts on it.
    say("unplug");
    EXPECT_FALSE(listedNow());
    // The unplugged device makes the poll write fail.
    EXPECT_EQ(transact(dev, ">@"), "<poll failed>");
    say("plug");
    EXPECT_TRUE(listedNow());
    hid_close(dev);
    dev = hid_open(kVendorId, kProductId, nullptr);
    ASSERT_NE(dev, nullptr);
    hid_set_nonblocking(dev, 1);
    // Appended words: the last one counts, and it is taken once.
    std::ofstream(path, std::ios::app) << "\nmute\n";
    EXPECT_EQ(transact(dev, ">@"), "<no reply>");
    // setSilent(false) overrides the file. Because mute was already taken, it is not applied
    // again.
    setSilent(false);
    EXPECT_EQ(transact(dev, ">@"), "Pelikon KX-R4 V2.1") << "the word already taken is not taken again";

    // An empty path stops following, so later words in the file change nothing.
    followControlFile("");
    say("unplug");
    EXPECT_TRUE(listedNow());
    std::remove(path.c_str());
}

// Tests see each command as it arrives, while the program waits for its reply.
TEST_F(SimPager, CommandHookSeesEachCommandWithItsReplyQueued)
{
    // Static so the capture-free hook lambda can reach them.
    static std::vector<std::string> seen;
    static std::size_t pendingWhenSeen = 0;
    seen.clear();
    setCommandHook([](const std::string& command) {
        seen.push_back(command);
        pendingWhenSeen = pendingReports();   // takes the lock: the hook runs outside it
    });
    EXPECT_EQ(transact(dev, ">@"), "Pelikon KX-R4 V2.1");
    EXPECT_EQ(seen, std::vector<std::string>{">@"}) << "\"Poll!\" is no command";
    // One pending report means the reply was already queued when the hook ran.
    EXPECT_EQ(pendingWhenSeen, 1u);
    // reset drops the hook and the fixture's handle, so a new handle is opened before the second
    // exchange.
    reset();
    dev = hid_open(kVendorId, kProductId, nullptr);
    ASSERT_NE(dev, nullptr);
    hid_set_nonblocking(dev, 1);
    transact(dev, ">@");
    EXPECT_EQ(seen.size(), 1u) << "reset removes the hook";
}

TEST_F(SimPager, OpenCanFailWhileListed)
{
    // Listing still works while every open fails.
    setOpenFails(true);
    EXPECT_TRUE(listedNow());
    const int before = openCount();
    EXPECT_EQ(hid_open(kVendorId, kProductId, nullptr), nullptr);
    EXPECT_EQ(hid_open_path("simpager:0"), nullptr);
    // Failed opens by ids and by path are both counted.
    EXPECT_EQ(openCount() - before, 2);
    // Only the listedNow call counts as an enumeration; hid_open by ids does not.
    EXPECT_EQ(enumerateCount(), 1);
}

TEST_F(SimPager, BootloaderDropsTheDeviceUntilAttachedAgain)
{
    // The device answers, then leaves the listing. Unlike unplug, the old handle reads 0 rather
    // than -1, but its writes fail.
    EXPECT_EQ(transact(dev, ">Bootloader"), "Bootloader gestartet");
    EXPECT_TRUE(pager().inBootloader);
    EXPECT_FALSE(listedNow());
    EXPECT_EQ(hid_open(kVendorId, kProductId, nullptr), nullptr);
    EXPECT_EQ(readOne(dev), "<read 0>");
    EXPECT_EQ(sendText(dev, "Poll!"), -1);

    // Attaching clears the bootloader flag. The old handle still cannot write, so a new one is
    // needed.
    setAttached(true);
    EXPECT_FALSE(pager().inBootloader);
    EXPECT_TRUE(listedNow());
    EXPECT_EQ(sendText(dev, "Poll!"), -1);
    hid_device* fresh = hid_open(kVendorId, kProductId, nullptr);
    ASSERT_NE(fresh, nullptr);
    hid_set_nonblocking(fresh, 1);
    EXPECT_EQ(transact(fresh, ">@"), "Pelikon KX-R4 V2.1");
    hid_close(fresh);
}

TEST_F(SimPager, OverridesWinWithoutTouchingState)
{
    setReply(">List Debug", "Debug:9");
    // The one-time override matches by prefix and wins over the standing one for the first
    // matching command; after that the standing override answers.
    setReplyOnce(">List", "once");
    EXPECT_EQ(transact(dev, ">List Debug"), "once");
    EXPECT_EQ(transact(dev, ">List Debug"), "Debug:9");
    EXPECT_EQ(transact(dev, ">List Debug"), "Debug:9");

    setReplyOnce(">Setze Debug", "Fehler");
    // An overriding reply replaces the command's effect: debug stays 0.
    EXPECT_EQ(transact(dev, ">Setze Debug:001"), "Fehler");
    EXPECT_EQ(pager().debug, 0);

    // After clearReplies the model answers again.
    clearReplies();
    EXPECT_EQ(transact(dev, ">List Debug"), "Debug:0");

    // A full report without a NUL: all 64 bytes are text, nothing beyond.
    setReply(">@", std::string(70, 'M'));
    ASSERT_EQ(sendText(dev, ">@"), 65);
    unsigned char buf[kOutputReportSize];
    std::memset(buf, 0, sizeof buf);
    ASSERT_EQ(hid_read(dev, buf, sizeof buf), 64);
    EXPECT_TRUE(std::all_of(buf, buf + 64, [](unsigned char c) { return c == 'M'; }));
    EXPECT_EQ(buf[64], 0);
}

TEST_F(SimPager, BuffersAreNeverOverrun)
{
    // Thirty-six characters, longer than the ten-byte read below.
    const std::string stale = "0123456789abcdefghijklmnopqrstuvwxyz";
    queueReport(stale);
    unsigned char guarded[32];
    std::memset(guarded, 0x5A, sizeof guarded);
    // The read may write only the 10 requested bytes. The 0x5A guard bytes on both sides must stay
    // untouched.
    ASSERT_EQ(hid_read(dev, guarded + 8, 10), 10);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(guarded + 8), 10), stale.substr(0, 10));
    for (std::size_t i = 0; i < sizeof guarded; ++i)
        if (i < 8 || i >= 18) {
            EXPECT_EQ(guarded[i], 0x5A) << "byte " << i;
        }

    // A report without a NUL: the text is all 64 bytes after the id.
    unsigned char unterminated[kOutputReportSize];
    std::memset(unterminated, 'X', sizeof unterminated);
    unterminated[0] = 0;
    EXPECT_EQ(hid_write(dev, unterminated, sizeof unterminated), 65);
    EXPECT_EQ(commands().back(), std::string(64, 'X'));

    struct Rejected {
        const char* name;
        std::vector<unsigned char> report;
    };
    std::vector<unsigned char> id1(kOutputReportSize, 0);
    id1[0] = 1;
    // Each of these is refused with -1 and not logged: any length other than a full output report,
    // or a report id other than 0.
    const std::vector<Rejected> rejected = {
        {"empty", {}},
        {"id only", {0}},
        {"text without the rest of the report", {0, '>', '@', 0}},
        {"64 bytes", std::vector<unsigned char>(kOutputReportSize - 1, 0)},
        {"report id 1", id1},
        {"longer than a report", std::vector<unsigned char>(kOutputReportSize + 1, 0)},
    };
    const std::size_t logged = writes().size();
    for (const Rejected& r : rejected) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(hid_write(dev, r.report.data(), r.report.size()), -1);
    }
    EXPECT_EQ(hid_write(dev, nullptr, 65), -1);
    EXPECT_EQ(writes().size(), logged);

    // The guard characters around a four-character window show the product string is cut to "Sim"
    // plus a NUL, and that a zero length is refused.
    wchar_t name[8];
    std::wmemset(name, L'#', 8);
    ASSERT_EQ(hid_get_product_string(dev, name + 2, 4), 0);
    EXPECT_EQ(std::wstring(name, 8), std::wstring(L"##Sim") + L'\0' + L"##");
    EXPECT_EQ(hid_get_serial_number_string(dev, name, 0), -1);
}

TEST_F(SimPager, NullAndUnknownHandlesFailSafely)
{
    int notAHandle = 0;
    // A pointer that hid_open never returned, tried beside a null handle.
    hid_device* const handles[] = {nullptr, reinterpret_cast<hid_device*>(&notAHandle)};
    for (hid_device* h : handles) {
        unsigned char buf[kOutputReportSize] = {0, '>', '@', 0};
        wchar_t text[16];
        EXPECT_EQ(hid_write(h, buf, sizeof buf), -1);
        EXPECT_EQ(hid_read(h, buf, sizeof buf), -1);
        EXPECT_EQ(hid_read_timeout(h, buf, sizeof buf, 10), -1);
        EXPECT_EQ(hid_set_nonblocking(h, 1), -1);
        EXPECT_EQ(hid_send_feature_report(h, buf, sizeof buf), -1);
        EXPECT_EQ(hid_get_feature_report(h, buf, sizeof buf), -1);
        EXPECT_EQ(hid_get_input_report(h, buf, sizeof buf), -1);
        EXPECT_EQ(hid_get_manufacturer_string(h, text, 16), -1);
        EXPECT_EQ(hid_get_indexed_string(h, 1, text, 16), -1);
        EXPECT_EQ(hid_get_device_info(h), nullptr);
        // hid_error still returns a message for these handles.
        EXPECT_NE(hid_error(h), nullptr);
        hid_close(h);
    }
    EXPECT_TRUE(handleOpen()) << "closing a bogus handle must not close the real one";
    EXPECT_TRUE(commands().empty());
}

TEST_F(SimPager, ClosesAndCallsOnClosedHandlesAreCounted)
{
    int notAHandle = 0;
    unsigned char buf[kOutputReportSize] = {0, '>', '@', 0};
    wchar_t text[16];
    // A call on an unknown handle counts as one stale call and no close.
    hid_read(reinterpret_cast<hid_device*>(&notAHandle), buf, sizeof buf);
    EXPECT_EQ(staleHandleCalls(), 1);
    EXPECT_EQ(closeCount(), 0);

    hid_close(dev);
    EXPECT_EQ(closeCount(), 1);
    EXPECT_EQ(staleHandleCalls(), 1);
    // A program that reconnects and still uses the handle it had before must
    // not go unseen because the new handle took the old one's place.
    hid_device* reopened = hid_open(kVendorId, kProductId, nullptr);
    ASSERT_NE(reopened, nullptr);
    // Each use of the closed handle is one call too many, a second close too.
    hid_write(dev, buf, sizeof buf);
    hid_read(dev, buf, sizeof buf);
    hid_read_timeout(dev, buf, sizeof buf, 1);
    hid_set_nonblocking(dev, 1);
    hid_get_product_string(dev, text, 16);
    hid_get_device_info(dev);
    hid_close(dev);
    EXPECT_EQ(staleHandleCalls(), 8);
    EXPECT_EQ(closeCount(), 1);
    EXPECT_TRUE(writes().empty());
    EXPECT_TRUE(handleOpen()) << "calls on the closed handle must not reach the new one";

    // reset zeroes both counters. dev is cleared so TearDown does not close the already-closed
    // handle again.
    reset();
    EXPECT_EQ(staleHandleCalls(), 0);
    EXPECT_EQ(closeCount(), 0);
    dev = nullptr;
}

TEST_F(SimPager, EnvironmentConfiguresTheDevice)
{
    // A null value means the variable is unset for that case.
    struct Case {
        const char* name;
        const char* model;
        const char* repeater;
        const char* absent;
        std::string expectModel;
        bool expectRepeater;
        bool expectListed;
    };
    const std::vector<Case> cases = {
        {"nothing set", nullptr, nullptr, nullptr, "Pelikon KX-R4 V2.1", false, true},
        {"model and repeater", "Pelikon X 9", "1", nullptr, "Pelikon X 9", true, true},
        {"absent", nullptr, "0", "1", "Pelikon KX-R4 V2.1", false, false},
    };
    const auto put = [](const char* name, const char* value) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    };
    // Each case resets, sets all three variables, then applies them. SIMPAGER_REPEATER "0" gives
    // no repeater, and SIMPAGER_ABSENT "1" hides the device from the listing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        put("SIMPAGER_MODEL", c.model);
        put("SIMPAGER_REPEATER", c.repeater);
        put("SIMPAGER_ABSENT", c.absent);
        configureFromEnvironment();
        EXPECT_EQ(pager().modelText, c.expectModel);
        EXPECT_EQ(pager().hasRepeater, c.expectRepeater);
        EXPECT_EQ(listedNow(), c.expectListed);
    }
    // Unset afterwards so other tests, including the preload test, start without them.
    put("SIMPAGER_MODEL", nullptr);
    put("SIMPAGER_REPEATER", nullptr);
    put("SIMPAGER_ABSENT", nullptr);
}

// The preloaded library stands in for all of libhidapi, whose functions call
// each other; any hid_* it lacks would run the real code on a fake handle.
TEST(SimPagerPreload, ExportsTheWholeApiAndConfiguresItselfFromTheEnvironment)
{
    // The variables are set before the library is loaded and first used; it reads them once, on
    // first use.
    setenv("SIMPAGER_MODEL", "Pelikon Preload 1.0", 1);
    setenv("SIMPAGER_REPEATER", "1", 1);
    const std::string tracePath = EmptyFile("simpager-trace");
    const std::string controlPath = EmptyFile("simpager-control");
    ASSERT_FALSE(tracePath.empty() || controlPath.empty());
    setenv("SIMPAGER_TRACE", tracePath.c_str(), 1);
    setenv("SIMPAGER_CONTROL", controlPath.c_str(), 1);
    // RTLD_LOCAL keeps the library's symbols out of later lookups by other objects, so it runs
    // beside the simulation linked into the test process.
    void* lib = dlopen(SIMPAGER_PRELOAD_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();

    // Every hidapi entry point the library must export, so that no call falls through to the real
    // hidapi.
    const char* const names[] = {
        "hid_init", "hid_exit", "hid_enumerate", "hid_free_enumeration", "hid_open", "hid_open_path",
        "hid_write", "hid_read_timeout", "hid_read", "hid_set_nonblocking", "hid_send_feature_report",
        "hid_get_feature_report", "hid_get_input_report", "hid_close", "hid_get_manufacturer_string",
        "hid_get_product_string", "hid_get_serial_number_string", "hid_get_device_info",
        "hid_get_indexed_string", "hid_error", "hid_version", "hid_version_str",
    };
    for (const char* name : names)
        EXPECT_NE(dlsym(lib, name), nullptr) << name;
    // The control API, simpager::reset in its mangled form here, must not be visible from outside.
    EXPECT_EQ(dlsym(lib, "_ZN8simpager5resetEv"), nullptr) << "the control API stays private to the library";

    // Casts each symbol to the matching hidapi function type, so calls go to the loaded library,
    // not the in-process simulation.
    const auto enumerate = reinterpret_cast<decltype(&hid_enumerate)>(dlsym(lib, "hid_enumerate"));
    const auto freeEnumeration = reinterpret_cast<decltype(&hid_free_enumeration)>(dlsym(lib, "hid_free_enumeration"));
    const auto open = reinterpret_cast<decltype(&hid_open)>(dlsym(lib, "hid_open"));
    const auto write = reinterpret_cast<decltype(&hid_write)>(dlsym(lib, "hid_write"));
    const auto read = reinterpret_cast<decltype(&hid_read_timeout)>(dlsym(lib, "hid_read_timeout"));
    const auto close = reinterpret_cast<decltype(&hid_close)>(dlsym(lib, "hid_close"));
    ASSERT_TRUE(enumerate && freeEnumeration && open && write && read && close);

    hid_device_info* devs = enumerate(kVendorId, kProductId);
    ASSERT_NE(devs, nullptr);
    EXPECT_EQ(devs->product_id, kProductId);
    freeEnumeration(devs);
    hid_device* d = open(kVendorId, kProductId, nullptr);
    ASSERT_NE(d, nullptr);
    // Writes a zero-padded report, then reads once with the given timeout. The tests pass 0 and
    // still get replies, so the library queues a reply as soon as the command is written.
    const auto ask = [&](const std::string& command, int waitMs) {
        unsigned char report[kOutputReportSize] = {0};
        std::memcpy(report + 1, command.data(), command.size());
        if (write(d, report, sizeof report) < 0)
            return std::string("<write failed>");
        unsigned char buf[kInputReportSize];
        const int n = read(d, buf, sizeof buf, waitMs);
        return n > 0 ? reportText(buf, n) : "<read " + std::to_string(n) + ">";
    };
    EXPECT_EQ(ask(">@", 0), "Pelikon Preload 1.0");
    unsetenv("SIMPAGER_MODEL");  // read once, on first use
    unsetenv("SIMPAGER_REPEATER");
    // The environment only switches the repeater on; the status reply shows it at 12:34.
    EXPECT_EQ(ask(">Lese Repeaterstatus", 0), "Repeaterstatus aktuell: 01 12:34");
    EXPECT_EQ(ask(">Setze Lernmodus:1", 0), "Lernmodus : 1 uebernommen");
    unsigned char buf[kInputReportSize];
    // Waits up to ten seconds for the automatic call report that learn mode brings.
    const int n = read(d, buf, sizeof buf, 10000);
    ASSERT_GT(n, 0) << "the preloaded device presses a call button by itself in learn mode";
    EXPECT_EQ(reportText(buf, n), "Funkruf empfangen Adresse: 1 2 3 4 1");
    // The library already took the control file path from the environment, so unsetting the
    // variable afterwards does not stop it reading "mute".
    std::ofstream(controlPath) << "mute\n";
    unsetenv("SIMPAGER_CONTROL");
    EXPECT_EQ(ask(">Setze Lernmodus:0", 0), "<read 0>") << "SIMPAGER_CONTROL names the control file";
    close(d);
    // Reading through the closed handle is logged to the trace as "stale handle".
    read(d, buf, sizeof buf, 0);

    std::ifstream traced(tracePath);
    std::vector<std::string> lines;
    for (std::string line; std::getline(traced, line);)
        lines.push_back(line);
    // The trace lists commands, the close and the stale-handle use in order.
    EXPECT_EQ(lines, (std::vector<std::string>{">@", ">Lese Repeaterstatus", ">Setze Lernmodus:1",
                                               ">Setze Lernmodus:0", "close", "stale handle"}));
    unsetenv("SIMPAGER_TRACE");
    std::remove(tracePath.c_str());
    std::remove(controlPath.c_str());

    // The test process's own device was not touched by any of this.
    EXPECT_TRUE(commands().empty());
    dlclose(lib);
}

}  // namespace
