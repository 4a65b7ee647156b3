// Learning a call button's address into a station and clearing it: the parse
// of the pager's learn report, the countdown, duplicates, failures, and the
// report reaching the learn tick although other readers share the input.
#include "Harness.h"

#include "../mainwindow/CallButtonId.h"
#include "../mainwindow/Cp1252.h"
#include "../mainwindow/Model.h"
#include "../mainwindow/RavenikFrm.h"
#include "../pager/LearnMode.h"
#include "../pager/Link.h"
#include "../pager/SettingCommands.h"
#include "simpager.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <iterator>
#include <map>

namespace {

using Address = std::array<unsigned char, 5>;

// The texts the boxes are expected to show, compared with Boxes::Shown(); each test checks the
// caption separately.
const char* const NoPager = "Es ist kein Pager angeschlossen";
const char* const Expired = "Die Einlernzeit ist abgelaufen. Es wurde kein Teilnehmer eingelernt";
// The text is held as UTF-8 bytes and split into two literals, so the hex escape ends before the
// next letter; every comparison wraps it in wxString::FromUTF8.
const char* const TransferFailed = "Die Daten\xC3\xBC" "bertragung ist fehlgeschlagen";
const char* const PagerSilent =
    "Der zuletzt angeschlossene Pager antwortet nicht. Es wird versucht eine neue Verbindung aufzubauen.";

// The box text for a pressed address that a station already holds. The position is the 1-based
// station number, so a hit at station index 40 reads as 41.
wxString Duplicate(unsigned position)
{
    return wxString::Format("Der Teilnehmer ist bereits an der Position %u eingetragen", position);
}

// Runs the program's parser into a plain five-byte buffer and returns it as an Address, so
// expectations compare whole addresses with EXPECT_EQ.
Address Parsed(const char* text)
{
    unsigned char bytes[5];
    ParseLearnReport(text, bytes);
    return {bytes[0], bytes[1], bytes[2], bytes[3], bytes[4]};
}

// Reads a station's address by its 0-based index in the model's table. Row r of the bank 1..16 is
// index r-1.
Address AddressOf(int station)
{
    const unsigned char* a = StationTable[station].address;
    return {a[0], a[1], a[2], a[3], a[4]};
}

// Writes into the model behind the window's back. Tests call TablesToControls afterwards whenever
// the rows must show the change.
void SetAddress(int station, const Address& address)
{
    std::memcpy(StationTable[station].address, address.data(), 5);
}

// Returns whether the simulated pager took the press. Once the pager has left learn mode, it
// returns false, as the end of the real-time expiry test shows.
bool Press(const Address& address)
{
    const unsigned char bytes[5] = {address[0], address[1], address[2], address[3], address[4]};
    return simpager::pressCallButton(bytes);
}

// The text a row's ID edit is expected to show for an address, made by the program's own
// formatter.
std::string IdText(const Address& address)
{
    const unsigned char bytes[5] = {address[0], address[1], address[2], address[3], address[4]};
    return CallButtonIdText(bytes);
}

// Every edit and choice that shows the model, by control name.
std::map<std::string, std::string> WhatTheWindowShows(RavenikFrm& f)
{
    // A snapshot keyed by control name. Edits are stored as CP1252 std::string and choices as
    // their selection index. It covers every row of the bank on screen, plus the pager name and
    // the remote-delete text.
    std::map<std::string, std::string> shown;
    auto edit = [&shown](wxTextCtrl* e) { shown[e->GetName().ToStdString()] = ToCp1252(e->GetValue()); };
    auto choice = [&shown](wxChoice* c) { shown[c->GetName().ToStdString()] = std::to_string(c->GetSelection()); };
    for (int row = 1; row <= RowsPerBank; ++row) {
        edit(f.StationEdit(row));
        edit(f.StationIdEdit(row));
        edit(f.GroupEdit(row));
        choice(f.GroupKeyChoice(row));
        choice(f.GroupStationChoice(row));
    }
    edit(f.WxEditPagername);
    edit(f.WxEditFernloeschtext);
    return shown;
}

void ExpectWindowShows(RavenikFrm& f, const std::map<std::string, std::string>& expected)
{
    // Only the names listed in expected are checked. at() throws std::out_of_range for a name the
    // snapshot lacks, which fails the test.
    const std::map<std::string, std::string> shown = WhatTheWindowShows(f);
    for (const auto& [name, value] : expected)
        EXPECT_EQ(shown.at(name), value) << name;
}

// The parameterless Connect picks a model with all four banks. The using line keeps Connect(model)
// callable beside it.
class LearnMode : public ConnectedWindow
{
protected:
    using ConnectedWindow::Connect;
    // Most cases want all four banks.
    RavenikFrm& Connect() { return Connect("Pelikon KX-R4 V2.1"); }

    // Detaches the simulated pager before the window is built, so the window starts with no link.
    RavenikFrm& OpenWithoutPager()
    {
        simpager::setAttached(false);
        return Open();
    }

    // Learn mode counts as running exactly while the learn timer runs.
    bool Learning() const { return frame->LearnTimer->IsRunning(); }

    // The resting state after any session ends: the timer is stopped, the gauge and time label are
    // hidden, and both counters are back at 10, ready for the next session.
    void ExpectIdle() const
    {
        EXPECT_FALSE(frame->LearnTimer->IsRunning());
        EXPECT_FALSE(frame->WxGaugeLernen->IsShown());
        EXPECT_FALSE(frame->WxStaticTextZeit->IsShown());
        EXPECT_EQ(LearnSeconds, 10);
        EXPECT_EQ(LearnTicks, 10);
    }

    // Counts exact matches among all commands the simulated pager has received since the test
    // began.
    size_t CountOf(const std::string& command) const
    {
        const auto& all = simpager::commands();
        return static_cast<size_t>(std::count(all.begin(), all.end(), command));
    }
};

} // namespace

// A report counts only when it contains both exact words "empfangen" and "Adresse:", in either
// order. A capital letter or a space before the colon rejects it, as does an empty text.
TEST(LearnReport, NeedsBothWords)
{
    struct Case {
        const char* text;
        bool learn;
    } cases[] = {
        {"Funkruf empfangen Adresse: 1 2 3 4 5", true},
        {"Adresse: 1 2 3 4 5 empfangen", true},
        {"Funkruf empfangen Adr: 1 2 3 4 5", false},
        {"Funkruf Adresse: 1 2 3 4 5", false},
        {"Funkruf Empfangen Adresse: 1 2 3 4 5", false},  // the words are case-sensitive
        {"Funkruf empfangen Adresse : 1 2 3 4 5", false},
        {"", false},
    };
    // The text is streamed with each expectation so a failing case names itself.
    for (const Case& c : cases)
        EXPECT_EQ(IsLearnReport(c.text), c.learn) << c.text;
}

// The expectations record the parser's behaviour. Values are read with atoi and cut to eight bits,
// so 300 becomes 44 and -1 becomes 255. A field holds at most three characters. The first colon in
// the text starts the fields, even when it follows another word.
TEST(LearnReport, FiveNumbersAfterTheFirstColon)
{
    struct Case {
        const char* text;
        Address address;
    } cases[] = {
        {"Funkruf empfangen Adresse: 1 2 3 4 5", {1, 2, 3, 4, 5}},
        {"Funkruf empfangen Adresse: 255 0 17 200 9", {255, 0, 17, 200, 9}},
        {"Adresse: 300 -1 +7 0 12", {44, 255, 7, 0, 12}},        // atoi, low eight bits
        {"Adresse: 1  2 3 4 5", {1, 0, 2, 3, 4}},                 // empty field; the last is not read
        {"Adresse: 1234 5 6 7 8", {123, 0, 5, 6, 7}},             // the fourth character is skipped
        {"Adresse:12 3 4 5 6", {2, 3, 4, 5, 6}},                  // the character after ':' is skipped
        {"Kanal: 7 8 9 10 11 empfangen Adresse: 1 2 3 4 5", {7, 8, 9, 10, 11}},
        {"Adresse: 1\xB0" "2\t3\x01" "4 5", {1, 2, 3, 4, 5}},     // bytes from 0x80 and controls end a field
        {"Adresse: 12a x 9 --1 7", {12, 0, 9, 0, 7}},
        {"Adresse: 1 2", {1, 2, 0, 0, 0}},                        // short: the rest reads as empty
        {"Adresse:", {0, 0, 0, 0, 0}},
        {"Adresse", {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Parsed(c.text), c.address) << c.text;
}

// The raw buffer is filled with 0xA5 beyond the copied bytes, so a text that were not cut at the
// read count or at a NUL would pick up that junk.
TEST(LearnReport, RawReadsAsTheLearnTickTakesThem)
{
    // The report is 36 characters. In the shorter-read case, a count of 30 cuts it right after
    // "Adresse: 1 2", which parses as {1, 2, 0, 0, 0}.
    const std::string report = "Funkruf empfangen Adresse: 1 2 3 4 5";
    const std::string nul(1, '\0');
    struct Case {
        const char* name;
        std::string bytes;   // junk behind them, as the device leaves it
        int count;           // as hid_read returned it
        bool learn;
        std::string text;
        Address address;
    } cases[] = {
        {"learn report", report + nul, 64, true, report, {1, 2, 3, 4, 5}},
        {"nothing read", report + nul, 0, false, "vorher", {}},
        {"read failed", report + nul, -1, false, "vorher", {}},
        {"other report", "Akku: 3,9 V" + nul, 64, false, "Akku: 3,9 V", {}},
        {"empty report", nul + report, 64, false, "", {}},
        {"no NUL: all 64 bytes", "Funkruf empfangen Adresse: 10 20 30 40 50" + std::string(23, 'x'), 64, true,
         "Funkruf empfangen Adresse: 10 20 30 40 50" + std::string(23, 'x'), {10, 20, 30, 40, 50}},
        {"shorter read", report + nul, 30, true, report.substr(0, 30), {1, 2, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 96 bytes fit a 64-byte read with room to spare. The text starts as "vorher" so the cases
        // can show that a read of 0 or -1 bytes leaves it untouched.
        unsigned char raw[96];
        std::memset(raw, 0xA5, sizeof raw);
        std::memcpy(raw, c.bytes.data(), c.bytes.size());
        // In the "no NUL" case, 41 characters plus 23 'x' fill all 64 bytes. The text must end
        // exactly at the count, before the 0xA5 fill.
        char text[96] = "vorher";
        EXPECT_EQ(TakeLearnReport(raw, c.count, text), c.learn);
        EXPECT_EQ(std::string(text), c.text);
        // Only a text accepted as a learn report is parsed.
        if (c.learn) {
            EXPECT_EQ(Parsed(text), c.address);
        }
    }
}

// The keep holds learn reports read while a request waits for its reply. Other reports are not
// kept. Only the first learn report stays until it is taken, it is handed over once, and
// ResetLearnMode discards it.
TEST(LearnReport, KeptReportIsHandedOverOnceAndOthersAreNotKept)
{
    ResetLearnMode();
    char text[96];
    // Copies at most 63 bytes into a zeroed 64-byte buffer, so the kept text is always
    // NUL-terminated.
    auto keep = [](const char* report) {
        unsigned char bytes[64] = {};
        std::strncpy(reinterpret_cast<char*>(bytes), report, sizeof bytes - 1);
        KeepIfLearnReport(bytes, 64);
    };

    keep("Setze Debug:001 uebernommen");
    EXPECT_FALSE(TakeKeptLearnReport(text));

    keep("Funkruf empfangen Adresse: 1 2 3 4 5");
    keep("Funkruf empfangen Adresse: 9 9 9 9 9");  // the first one stays
    ASSERT_TRUE(TakeKeptLearnReport(text));
    EXPECT_STREQ(text, "Funkruf empfangen Adresse: 1 2 3 4 5");
    EXPECT_FALSE(TakeKeptLearnReport(text));

    keep("Funkruf empfangen Adresse: 6 6 6 6 6");
    ResetLearnMode();
    EXPECT_FALSE(TakeKeptLearnReport(text));
}

// Each case learns into another bank. Row r of the bank starting at station b+1 is index b+r-1:
// row 16 of 17..32 is 31, row 3 of 33..48 is 34, and row 11 of 49..64 is 58.
TEST_F(LearnMode, AddressGoesToTheClickedRowOfTheSelectedBank)
{
    RavenikFrm& f = Connect();
    struct Case {
        wxRadioButton* bank;
        int row;
        int station;
        Address address;
    } cases[] = {
        {f.WxRadioButton1B16, 1, 0, {1, 2, 3, 4, 5}},
        {f.WxRadioButton17B32, 16, 31, {200, 0, 0, 1, 99}},
        {f.WxRadioButton33B48, 3, 34, {9, 8, 7, 6, 5}},
        {f.WxRadioButton49B64, 11, 58, {0, 0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.station);
        // A name set before the session must survive the address being stored.
        StoreText(StationTable[c.station].text, "Tisch");
        f.TablesToControls();
        if (!c.bank->GetValue())
            Select(c.bank);
        Click(f.LearnButton(c.row));
        EXPECT_EQ(simpager::commands().back(), ">Setze Lernmodus:1");
        ASSERT_TRUE(Learning());
        EXPECT_TRUE(f.WxStaticTextZeit->IsShown());
        EXPECT_TRUE(f.WxGaugeLernen->IsShown());
        EXPECT_EQ(f.WxGaugeLernen->GetValue(), 10);

        // Remembers the log so that only the text this session adds is searched for the report.
        const wxString received = f.WxRichTextRX->GetValue();
        ASSERT_TRUE(Press(c.address));
        // Waits on the real event loop, so the learn timer's own ticks take the report.
        ASSERT_TRUE(WaitUntil([&] { return !Learning(); }, LongDeadline));
        EXPECT_EQ(AddressOf(c.station), c.address);
        EXPECT_EQ(FieldText(StationTable[c.station].text), "Tisch");
        EXPECT_EQ(f.StationIdEdit(c.row)->GetValue(), IdText(c.address));
        EXPECT_EQ(simpager::commands().back(), ">Setze Lernmodus:0");
        EXPECT_FALSE(simpager::pager().learnMode);
        // The report itself is no reply: only the leave command's answer is logged.
        EXPECT_FALSE(f.WxRichTextRX->GetValue().Mid(received.length()).Contains("Adresse"));
        ExpectIdle();
    }
    // Every station not learned above must still compare equal to a default Address.
    for (int station = 0; station < StationTableSize; ++station) {
        if (station != 0 && station != 31 && station != 34 && station != 58) {
            EXPECT_EQ(AddressOf(station), Address{}) << station;
        }
    }
    EXPECT_TRUE(Boxes::Shown().empty());
}

// The gauge drops by one every 11 ticks, so it shows 10 - tick/11: tick 98 shows 2 and tick 99
// shows 1. Every 11th tick, starting with tick 10, reads nothing. The 110th tick ends the session.
TEST_F(LearnMode, CountdownStepsEveryElevenTicksAndReadsOnlyBetweenSteps)
{
    RavenikFrm& f = Connect();
    Click(f.LearnButton(2));
    ASSERT_TRUE(Learning());

    // The gauge after each tick, and whether the tick read the input.
    struct Step {
        int tick;
        int gauge;
        bool reads;
    } steps[] = {
        {1, 10, true}, {9, 10, true}, {10, 10, false}, {11, 9, true},  {20, 9, true},
        {21, 9, false}, {22, 8, true}, {98, 2, false}, {99, 1, true},   {109, 1, false},
    };
    // An unrelated report lies on the input at each step: read and dropped,
    // or left for the next tick.
    int silentTicks = 0;
    size_t next = 0;
    for (int tick = 1; tick <= 109; ++tick) {
        // Only the listed ticks are checked; the others just run.
        const bool step = next < std::size(steps) && steps[next].tick == tick;
        // A report is queued only when none is left over. So the report a silent tick leaves (tick
        // 10, say) is the one tick 11 reads.
        if (step && simpager::pendingReports() == 0)
            simpager::queueReport("Akku: 3,9 V");
        const int reads = simpager::readCount();
        Tick(f.LearnTimer);
        const bool read = simpager::readCount() != reads;
        // The silent ticks are 10 + 11k for k = 0..9, which is why exactly 10 are counted.
        silentTicks += read ? 0 : 1;
        if (step) {
            SCOPED_TRACE(tick);
            EXPECT_EQ(f.WxGaugeLernen->GetValue(), steps[next].gauge);
            EXPECT_EQ(read, steps[next].reads);
            EXPECT_EQ(simpager::pendingReports(), steps[next].reads ? 0u : 1u);
            ++next;
        }
        ASSERT_TRUE(Learning()) << tick;
    }
    EXPECT_EQ(silentTicks, 10);  // ticks 10, 21, ... 109
    EXPECT_EQ(CountOf(">Setze Lernmodus:0"), 0u);

    // Tick 110 sends the leave command and shows the expiry box. No station gets an address.
    Tick(f.LearnTimer);  // the 110th
    EXPECT_EQ(simpager::commands().back(), ">Setze Lernmodus:0");
    ASSERT_EQ(Boxes::Shown().size(), 1u);
    EXPECT_EQ(Boxes::Shown()[0].message, Expired);
    EXPECT_EQ(Boxes::Shown()[0].caption, "Hinweis");
    ExpectIdle();
    EXPECT_EQ(AddressOf(1), Address{});
}

// A report that arrives just before a silent tick is not lost. The 10th tick leaves it pending,
// and the 11th stores it into row 5's station, index 4.
TEST_F(LearnMode, ReportOnTheTickWithoutReadWaitsForTheNextOne)
{
    RavenikFrm& f = Connect();
    Click(f.LearnButton(5));
    Tick(f.LearnTimer, 9);
    ASSERT_TRUE(Press({4, 4, 4, 4, 4}));
    Tick(f.LearnTimer);  // the 10th makes no read
    EXPECT_EQ(simpager::pendingReports(), 1u);
    EXPECT_EQ(AddressOf(4), Address{});
    Tick(f.LearnTimer);
    EXPECT_EQ(AddressOf(4), (Address{4, 4, 4, 4, 4}));
    ExpectIdle();
}

// Runs the real timer. The first gauge step must take at least one second and the whole session at
// least 10.5 s. LongDeadline only catches a program that never ends the session.
TEST_F(LearnMode, ExpiresAfterAboutElevenSecondsInRealTime)
{
    RavenikFrm& f = Connect();
    StoreText(StationTable[6].text, "vorher");
    f.TablesToControls();
    const auto start = std::chrono::steady_clock::now();
    Click(f.LearnButton(7));
    ASSERT_TRUE(Learning());
    // Text typed during the countdown must still be in its edit after the expiry.
    Type(f.StationEdit(7), "+neu");

    ASSERT_TRUE(WaitUntil([&] { return f.WxGaugeLernen->GetValue() == 9; }, LongDeadline));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
    EXPECT_TRUE(f.WxGaugeLernen->IsShown());

    ASSERT_TRUE(WaitUntil([&] { return !f.WxGaugeLernen->IsShown(); }, LongDeadline));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(10500));
    EXPECT_EQ(simpager::commands().back(), ">Setze Lernmodus:0");
    EXPECT_EQ(CountOf(">Setze Lernmodus:0"), 1u);
    ASSERT_EQ(Boxes::Shown().size(), 1u);
    EXPECT_EQ(Boxes::Shown()[0].message, Expired);
    EXPECT_EQ(Boxes::Shown()[0].caption, "Hinweis");
    ExpectIdle();
    EXPECT_EQ(f.StationEdit(7)->GetValue(), "vorher+neu");  // expiry refreshes no row
    EXPECT_EQ(AddressOf(6), Address{});

    // A press after the end is nobody's: the pager left learn mode.
    EXPECT_FALSE(Press({1, 1, 1, 1, 1}));
    simpager::queueReport("Funkruf empfangen Adresse: 1 1 1 1 1");
    ASSERT_TRUE(WaitUntil([] { return simpager::pendingReports() == 0; }, LongDeadline));  // the watchdog's probe
    EXPECT_EQ(AddressOf(6), Address{});
}

// The position is the 1-based number of the lowest station index that holds the pressed address,
// even when that is the station being learned. With the smaller model, index 40 lies beyond the
// stations in use and is not found.
TEST_F(LearnMode, DuplicateIsNamedAndNothingIsStored)
{
    struct Case {
        const char* name;
        const char* model;
        std::vector<std::pair<int, Address>> before;
        bool fillAll;  // every station in use has an address
        int row;       // clicked in the bank 1..16
        Address pressed;
        int position;  // 0: no duplicate, stored
    } cases[] = {
        {"another station", "Pelikon KX-R4 V2.1", {{4, {7, 7, 7, 7, 7}}}, false, 2, {7, 7, 7, 7, 7}, 5},
        {"the same station", "Pelikon KX-R4 V2.1", {{2, {7, 7, 7, 7, 7}}}, false, 3, {7, 7, 7, 7, 7}, 3},
        {"another bank", "Pelikon KX-R4 V2.1", {{40, {1, 0, 0, 0, 0}}}, false, 1, {1, 0, 0, 0, 0}, 41},
        {"first of two", "Pelikon KX-R4 V2.1", {{9, {5, 5, 5, 5, 5}}, {3, {5, 5, 5, 5, 5}}}, false, 1,
         {5, 5, 5, 5, 5}, 4},
        {"beyond the stations in use", "Pager V1.2", {{40, {3, 3, 3, 3, 3}}}, false, 1, {3, 3, 3, 3, 3}, 0},
        {"all zero finds the first unlearned", "Pelikon KX-R4 V2.1",
         {{0, {1, 1, 1, 1, 1}}, {1, {2, 2, 2, 2, 2}}, {2, {3, 3, 3, 3, 3}}}, false, 1, {0, 0, 0, 0, 0}, 4},
        {"all zero when every station has one", "Pager V1.2", {}, true, 6, {0, 0, 0, 0, 0}, 0},
    };
    // Each case builds a fresh window over the given model. CloseWindow and SetUp at the end reset
    // everything for the next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RavenikFrm& f = Connect(c.model);
        if (c.fillAll)
            for (int station = 0; station < static_cast<int>(StationCount); ++station)
                SetAddress(station, {static_cast<unsigned char>(station + 1), 0, 0, 0, 1});
        for (const auto& b : c.before)
            SetAddress(b.first, b.second);
        f.TablesToControls();
        // A snapshot of the whole table. Only the clicked row's station, index row-1, may change,
        // and only when no duplicate was named.
        Address table[StationTableSize];
        for (int station = 0; station < StationTableSize; ++station)
            table[station] = AddressOf(station);

        Click(f.LearnButton(c.row));
        ASSERT_TRUE(Press(c.pressed));
        Tick(f.LearnTimer);
        EXPECT_EQ(simpager::commands().back(), ">Setze Lernmodus:0");
        ExpectIdle();
        if (c.position != 0) {
            ASSERT_EQ(Boxes::Shown().size(), 1u);
            EXPECT_EQ(Boxes::Shown()[0].message, Duplicate(c.position));
            EXPECT_EQ(Boxes::Shown()[0].caption, "Hinweis");
        } else {
            EXPECT_TRUE(Boxes::Shown().empty());
            table[c.row - 1] = c.pressed;
        }
        for (int station = 0; station < StationTableSize; ++station)
            EXPECT_EQ(AddressOf(station), table[station]) << station;
        EXPECT_EQ(f.StationIdEdit(c.row)->GetValue(), IdText(table[c.row - 1]));
        CloseWindow();
        SetUp();
    }
}

// With no pager the click only shows a note and writes nothing. LearnIndex still points at row 3
// of 17..32, index 18, and the name typed into that row was taken into the model first.
TEST_F(LearnMode, WithoutAPagerOnlyANoteAndNothingIsSent)
{
    RavenikFrm& f = OpenWithoutPager();
    Select(f.WxRadioButton17B32);
    Type(f.StationEdit(3), "Theke");
    Click(f.LearnButton(3));
    ASSERT_EQ(Boxes::Shown().size(), 1u);
    EXPECT_EQ(Boxes::Shown()[0].message, NoPager);
    EXPECT_EQ(Boxes::Shown()[0].caption, "Hinweis");
    EXPECT_TRUE(simpager::writes().empty());
    EXPECT_EQ(LearnIndex, 18);
    EXPECT_EQ(FieldText(StationTable[18].text), "Theke");  // the edits were taken first
    ExpectIdle();
}

// Delete clears the address of the row's station in the bank on screen (row 1 of 17..32 is index
// 16, row 16 is index 31). It sends nothing and leaves all typed text in place, both with a pager
// and without one.
TEST_F(LearnMode, DeleteClearsOnlyTheRowsAddressWithOrWithoutAPager)
{
    for (bool withPager : {false, true}) {
        SCOPED_TRACE(withPager ? "with pager" : "without pager");
        RavenikFrm& f = withPager ? Connect() : OpenWithoutPager();
        // Stations 0..31 get first byte station+1, so the check below can tell every untouched
        // station apart.
        for (int station = 0; station < 32; ++station)
            SetAddress(station, {static_cast<unsigned char>(station + 1), 2, 3, 4, 5});
        StoreText(StationTable[16].text, "Tisch 17");
        Select(f.WxRadioButton17B32);
        Type(f.StationEdit(1), " innen");
        Type(f.StationEdit(5), "Eingang");
        Type(f.GroupEdit(2), " Bar");
        std::map<std::string, std::string> expected = WhatTheWindowShows(f);
        // Only the cleared row's ID edit may differ from what the window showed before the click.
        expected["WxEditID1"] = IdText(Address{});
        const size_t writes = simpager::writes().size();

        Click(f.DeleteButton(1));
        EXPECT_EQ(AddressOf(16), Address{});
        ExpectWindowShows(f, expected);
        // The edits were taken first, as by every operation that reads the model.
        EXPECT_EQ(FieldText(StationTable[16].text), "Tisch 17 innen");
        EXPECT_EQ(FieldText(GroupCallTable[1].text), "Station 2 Bar");
        Click(f.DeleteButton(16));
        EXPECT_EQ(AddressOf(31), Address{});
        for (int station = 0; station < 32; ++station) {
            if (station != 16 && station != 31) {
                EXPECT_EQ(AddressOf(station)[0], station + 1) << station;
            }
        }
        EXPECT_EQ(simpager::writes().size(), writes);
        EXPECT_TRUE(Boxes::Shown().empty());
        CloseWindow();
        SetUp();
    }
}

// Delete does not end the session. The address just deleted can be learned back into the same
// station by the next tick.
TEST_F(LearnMode, DeleteDuringLearnModeLeavesItRunning)
{
    RavenikFrm& f = Connect();
    SetAddress(3, {1, 2, 3, 4, 5});
    Click(f.LearnButton(4));
    Tick(f.LearnTimer, 3);
    Click(f.DeleteButton(4));
    EXPECT_EQ(AddressOf(3), Address{});
    ASSERT_TRUE(Learning());
    EXPECT_TRUE(f.WxGaugeLernen->IsShown());
    ASSERT_TRUE(Press({1, 2, 3, 4, 5}));
    Tick(f.LearnTimer);
    EXPECT_EQ(AddressOf(3), (Address{1, 2, 3, 4, 5}));
    EXPECT_TRUE(Boxes::Shown().empty());
}

// A successful second click sends the enter command again and redraws the gauge at 10, but keeps
// the remaining steps. After 25 ticks 8 remain, so the next tick shows 8 again. From the second
// click 11 × 8 = 88 ticks remain, so 1 + 80 ticks still leave it learning.
TEST_F(LearnMode, SecondClickRetargetsAndKeepsTheCountdown)
{
    RavenikFrm& f = Connect();
    Click(f.LearnButton(1));
    Tick(f.LearnTimer, 25);  // 10 -> 8
    ASSERT_EQ(f.WxGaugeLernen->GetValue(), 8);
    Click(f.LearnButton(4));
    EXPECT_EQ(CountOf(">Setze Lernmodus:1"), 2u);
    EXPECT_EQ(f.WxGaugeLernen->GetValue(), 10);
    Tick(f.LearnTimer);
    EXPECT_EQ(f.WxGaugeLernen->GetValue(), 8);
    Tick(f.LearnTimer, 80);
    ASSERT_TRUE(Learning());
    ASSERT_TRUE(Press({3, 1, 4, 1, 5}));
    Tick(f.LearnTimer);
    EXPECT_EQ(AddressOf(3), (Address{3, 1, 4, 1, 5}));
    EXPECT_EQ(AddressOf(0), Address{});
    ExpectIdle();

    // Unlearned, it expires 11 x 8 ticks after the second click.
    Click(f.LearnButton(2));
    Tick(f.LearnTimer, 25);
    Click(f.LearnButton(5));
    Tick(f.LearnTimer, 11 * 8 - 1);
    ASSERT_TRUE(Learning());
    EXPECT_TRUE(Boxes::Shown().empty());
    Tick(f.LearnTimer);
    ExpectIdle();
    ASSERT_EQ(Boxes::Shown().size(), 1u);
    EXPECT_EQ(Boxes::Shown()[0].message, Expired);
}

// The station is fixed at the click. The address goes into index 1, while row 2, now showing index
// 17, keeps its empty ID.
TEST_F(LearnMode, BankSwitchDuringLearnModeKeepsTheStation)
{
    RavenikFrm& f = Connect();
    Click(f.LearnButton(2));
    Select(f.WxRadioButton17B32);
    ASSERT_TRUE(Press({2, 2, 2, 2, 2}));
    Tick(f.LearnTimer);
    EXPECT_EQ(AddressOf(1), (Address{2, 2, 2, 2, 2}));
    EXPECT_EQ(AddressOf(17), Address{});
    EXPECT_EQ(f.StationIdEdit(2)->GetValue(), IdText(Address{}));  // row 2 shows station 18
}

// The user goes on typing during the countdown, and may switch banks: a
// stored address shows in its row's ID edit, and nothing else changes.
TEST_F(LearnMode, StoredAddressShowsOnlyInItsRow)
{
    // The expected snapshot is taken after the typing, so the learn tick must not write model
    // values back into edits. Only the learned row's ID edit changes, and only while its bank is
    // still on screen and the address is new.
    struct Case {
        const char* name;
        int learnRow;      // of bank 1..16
        bool switchBank;   // to 17..32 during the countdown
        Address pressed;
        unsigned duplicateOf;   // 0: none, stored
    } cases[] = {
        {"row shown", 3, false, {6, 6, 6, 6, 6}, 0},
        {"another bank shown meanwhile", 3, true, {6, 6, 6, 6, 6}, 0},
        {"the last row, the next bank shown meanwhile", 16, true, {6, 6, 6, 6, 6}, 0},
        {"duplicate", 3, false, {4, 4, 4, 4, 4}, 41},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RavenikFrm& f = Connect();
        StoreText(StationTable[2].text, "Bar");
        StoreText(StationTable[18].text, "Terrasse");
        // Station index 18 holds a name and an address, so a redraw of the 17..32 bank would show.
        // Index 40 holds {4, 4, 4, 4, 4}, so the duplicate case names position 41.
        SetAddress(18, {9, 9, 9, 9, 9});
        SetAddress(40, {4, 4, 4, 4, 4});
        f.TablesToControls();
        Click(f.LearnButton(c.learnRow));
        ASSERT_TRUE(Learning());
        if (c.switchBank) {
            Select(f.WxRadioButton17B32);
        }
        Type(f.StationEdit(3), " Fenster");
        f.GroupEdit(2)->Clear();
        Type(f.GroupEdit(2), "Alle Kellner");
        Type(f.StationEdit(5), "Eingang");
        std::map<std::string, std::string> expected = WhatTheWindowShows(f);
        if (!c.switchBank && c.duplicateOf == 0)
            expected["WxEditID" + std::to_string(c.learnRow)] = IdText(c.pressed);

        ASSERT_TRUE(Press(c.pressed));
        Tick(f.LearnTimer);
        ExpectIdle();
        ExpectWindowShows(f, expected);
        EXPECT_EQ(AddressOf(c.learnRow - 1), c.duplicateOf == 0 ? c.pressed : Address{});
        if (c.duplicateOf != 0) {
            ASSERT_EQ(Boxes::Shown().size(), 1u);
            EXPECT_EQ(Boxes::Shown()[0].message, Duplicate(c.duplicateOf));
        } else {
            EXPECT_TRUE(Boxes::Shown().empty());
        }
        CloseWindow();
        SetUp();
    }
}

// "Pager -> PC" started during the countdown reads every station, the one
// being learned too. A call button pressed meanwhile is the user's latest
// word: it goes in once the reading is, and is tested against what the pager
// holds.
TEST_F(LearnMode, CallButtonPressedDuringPagerToPcGoesInAfterTheReading)
{
    const Address pressed = {9, 8, 7, 6, 5};
    struct Case {
        const char* name;
        // Rows 3 and 10 put the learned station before and after the press point, which is after
        // station index 5 has been read.
        int row;   // of bank 1..16; the press comes once stations 1..6 are read
        int pagerHasItAt;   // station index, or -1
        bool runFails;      // at station 21
    } cases[] = {
        {"station read before the press", 3, -1, false},
        {"station read after the press", 10, -1, false},
        {"the pager has it at station 41", 10, 40, false},
        {"the run fails after the press", 3, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives each simulated station a distinct name and address, so each station read can be
        // compared field by field.
        simpager::Pager& p = simpager::pager();
        for (int i = 0; i < simpager::kStationCount; ++i) {
            p.stations[i].text = "Tisch " + std::to_string(i + 1);
            const unsigned char address[5] = {static_cast<unsigned char>(i + 1), 0, 0, 0, 1};
            std::memcpy(p.stations[i].address, address, 5);
        }
        if (c.pagerHasItAt >= 0)
            std::memcpy(p.stations[c.pagerHasItAt].address, pressed.data(), 5);
        RavenikFrm& f = Connect();
        // A bad reply to ">Lese:20" stops the run after indices 0..19, which is why 20 stations
        // are compared.
        if (c.runFails)
            simpager::setReply(">Lese:20", "kaputt");
        Click(f.LearnButton(c.row));
        ASSERT_TRUE(Learning());
        bool pressedDuringTheRun = false;
        // In the yield after station 5's answer, the button is pressed and up to two learn ticks
        // run, so the report is taken while the reading is still under way.
        AfterCommand(f, ">Lese:5", [&] {
            pressedDuringTheRun = Press(pressed);
            for (int tick = 0; tick < 2 && Learning(); ++tick)
                Tick(f.LearnTimer);
        });
        Click(f.WxButtonPagerPc);

        EXPECT_TRUE(pressedDuringTheRun);
        ExpectIdle();
        EXPECT_EQ(CountOf(">Setze Lernmodus:0"), 1u);
        const int learned = c.row - 1;
        const int read = c.runFails ? 20 : StationTableSize;
        for (int i = 0; i < read; ++i) {
            EXPECT_EQ(FieldText(StationTable[i].text), p.stations[i].text) << i;
            // The learned station is compared with the pager only when the pager's own address is
            // expected to stay there, as in the duplicate case.
            if (i != learned || c.pagerHasItAt >= 0) {
                EXPECT_EQ(0, std::memcmp(StationTable[i].address, p.stations[i].address, 5)) << i;
            }
        }
        // The expected order of boxes: the transfer failure first, then the duplicate, named at
        // pagerHasItAt + 1.
        std::vector<wxString> boxes;
        if (c.runFails)
            boxes.push_back(wxString::FromUTF8(TransferFailed));
        if (c.pagerHasItAt >= 0) {
            boxes.push_back(Duplicate(static_cast<unsigned>(c.pagerHasItAt + 1)));
        } else {
            EXPECT_EQ(AddressOf(learned), pressed);
            EXPECT_EQ(f.StationIdEdit(c.row)->GetValue(), IdText(pressed));
        }
        std::vector<wxString> shown;
        for (const RecordedBox& box : Boxes::Shown())
            shown.push_back(box.message);
        EXPECT_EQ(shown, boxes);
        CloseWindow();
        SetUp();
    }
}

// "PC -> Pager" sends each station once: a call button pressed during the run
// is not part of it, whether its station was sent before or after, and goes
// to the station when the run has ended.
TEST_F(LearnMode, CallButtonPressedDuringPcToPagerGoesInAfterTheRun)
{
    const Address pressed = {9, 8, 7, 6, 5};
    RavenikFrm& f = Connect();
    Click(f.LearnButton(10));
    ASSERT_TRUE(Learning());
    // The press and the learn ticks happen in the yield after station index 5's command, while row
    // 10's station, index 9, is still to be sent.
    AfterCommand(f, ">Setze:5 \x02\x03 000 000 000 000 000 Ende", [&] {
        ASSERT_TRUE(Press(pressed));
        for (int tick = 0; tick < 2 && Learning(); ++tick)
            Tick(f.LearnTimer);
        EXPECT_FALSE(Learning());
    });
    Click(f.WxButtonPcPager);

    ExpectIdle();
    ASSERT_EQ(Boxes::Shown().size(), 1u);
    EXPECT_EQ(Boxes::Shown()[0].caption, "Erfolg");
    // Station 9's command, with the address it held before the press, is sent exactly once. So the
    // press did not enter the run, and the address is stored once the run has ended.
    EXPECT_EQ(CountOf(">Setze:9 \x02\x03 000 000 000 000 000 Ende"), 1u);
    EXPECT_EQ(AddressOf(9), pressed);
    EXPECT_EQ(f.StationIdEdit(10)->GetValue(), IdText(pressed));
}

// While learning, a watchdog tick leaves the learn report on the input for the learn tick. Out of
// learn mode, the watchdog's probe reads a queued report, and the handle stays set, so the link
// was kept.
TEST_F(LearnMode, WatchdogLeavesTheLearnReportToTheLearnTick)
{
    RavenikFrm& f = Connect();
    Click(f.LearnButton(8));
    ASSERT_TRUE(Press({8, 7, 6, 5, 4}));
    Tick(f.ConnectionWatchTimer);
    EXPECT_EQ(simpager::pendingReports(), 1u);
    Tick(f.LearnTimer);
    EXPECT_EQ(AddressOf(7), (Address{8, 7, 6, 5, 4}));

    // Out of learn mode the watchdog probes again.
    simpager::queueReport("Akku: 3,9 V");
    Tick(f.ConnectionWatchTimer);
    EXPECT_EQ(simpager::pendingReports(), 0u);
    EXPECT_NE(DeviceHandle, nullptr);
}

// Out of learn mode, a request drains a learn report and drops it, and ReplyBuffer still holds the
// real answer. In learn mode, a drained learn report is kept and stored by the next tick, while
// the unrelated report queued before it is dropped.
TEST_F(LearnMode, ReportDrainedByARequestIsStillLearned)
{
    RavenikFrm& f = Connect();

    // Out of learn mode a stale learn report is drained and forgotten.
    simpager::queueReport("Funkruf empfangen Adresse: 9 9 9 9 9");
    ASSERT_EQ(f.SendCommand(BatteryDisplayCommand(true)), 1);
    EXPECT_STREQ(ReplyBuffer, "Setze Debug:001 uebernommen");

    Click(f.LearnButton(10));
    ASSERT_TRUE(Learning());
    // A tick with nothing pending: the report drained before the session must not turn up here.
    Tick(f.LearnTimer);
    EXPECT_EQ(AddressOf(9), Address{});

    simpager::queueReport("Akku: 3,9 V");
    ASSERT_TRUE(Press({10, 20, 30, 40, 50}));
    ASSERT_EQ(f.SendCommand(BatteryDisplayCommand(false)), 1);
    EXPECT_STREQ(ReplyBuffer, "Setze Debug:000 uebernommen");
    EXPECT_EQ(simpager::pendingReports(), 0u);
    ASSERT_TRUE(Learning());
    Tick(f.LearnTimer);
    EXPECT_EQ(AddressOf(9), (Address{10, 20, 30, 40, 50}));
    EXPECT_EQ(simpager::commands().back(), ">Setze Lernmodus:0");
    ExpectIdle();
    EXPECT_TRUE(Boxes::Shown().empty());
}

// Whether the report is still on the input or was drained into the keep, an expired session passes
// nothing on. Neither the old row's station nor the new one gets the address.
TEST_F(LearnMode, ReportLeftAtExpiryIsNotCarriedIntoTheNextSession)
{
    for (bool drainedByARequest : {false, true}) {
        SCOPED_TRACE(drainedByARequest ? "drained by a request" : "still on the input");
        RavenikFrm& f = Connect();
        Click(f.LearnButton(1));
        // 109 ticks, then the press, then the 110th tick, which ends the session without reading.
        Tick(f.LearnTimer, 109);
        ASSERT_TRUE(Press({5, 4, 3, 2, 1}));
        if (drainedByARequest) {
            ASSERT_EQ(f.SendCommand(BatteryDisplayCommand(true)), 1);
        }
        Tick(f.LearnTimer);  // expires without reading
        ExpectIdle();

        Click(f.LearnButton(2));
        Tick(f.LearnTimer, 2);
        ASSERT_TRUE(Learning());
        EXPECT_EQ(AddressOf(0), Address{});
        EXPECT_EQ(AddressOf(1), Address{});
        CloseWindow();
        SetUp();
    }
}

// The second click's enter request drains the pending report. The next tick stores it into the new
// target, row 12, station index 11, and not into the first row.
TEST_F(LearnMode, ReportDrainedByASecondClickGoesToTheNewRow)
{
    RavenikFrm& f = Connect();
    Click(f.LearnButton(1));
    Tick(f.LearnTimer, 4);
    ASSERT_TRUE(Press({1, 3, 5, 7, 9}));
    Click(f.LearnButton(12));  // its request drains the report
    EXPECT_EQ(simpager::pendingReports(), 0u);
    Tick(f.LearnTimer);
    EXPECT_EQ(AddressOf(11), (Address{1, 3, 5, 7, 9}));
    EXPECT_EQ(AddressOf(0), Address{});
}

// A refused reply to the enter command shows the transfer failure, and no session starts. A
// refused reply to the leave command still ends the session, with its stored address or its expiry
// box after the failure box.
TEST_F(LearnMode, RefusedLearnModeCommands)
{
    struct Case {
        const char* name;
        const char* enterReply;  // nullptr: the pager's own
        const char* leaveReply;
        bool press;
        bool learning;           // after the click
        bool stored;
        size_t boxes;
    } cases[] = {
        {"enter refused", "Fehler", nullptr, false, false, false, 1},
        {"enter without its word", "uebernommen", nullptr, false, false, false, 1},
        {"leave refused at expiry", nullptr, "Lernmodus : 1 uebernommen", false, true, false, 2},
        {"leave refused after a report", nullptr, "Lernmodus:0 uebernommen", true, true, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RavenikFrm& f = Connect();
        if (c.enterReply)
            simpager::setReplyOnce(">Setze Lernmodus:1", c.enterReply);
        if (c.leaveReply)
            simpager::setReplyOnce(">Setze Lernmodus:0", c.leaveReply);
        Click(f.LearnButton(1));
        EXPECT_EQ(Learning(), c.learning);
        if (c.learning) {
            if (c.press) {
                ASSERT_TRUE(Press({4, 3, 2, 1, 0}));
            }
            // Without a press, 110 ticks run the session to its expiry.
            Tick(f.LearnTimer, c.press ? 1 : 110);
            EXPECT_EQ(simpager::commands().back(), ">Setze Lernmodus:0");
        }
        ExpectIdle();
        const Address expected = c.stored ? Address{4, 3, 2, 1, 0} : Address{};
        EXPECT_EQ(AddressOf(0), expected);
        ASSERT_EQ(Boxes::Shown().size(), c.boxes);
        EXPECT_EQ(Boxes::Shown()[0].message, wxString::FromUTF8(TransferFailed));
        EXPECT_EQ(Boxes::Shown()[0].caption, "Fehler");
        if (c.boxes == 2) {
            EXPECT_EQ(Boxes::Shown()[1].message, Expired);
        }
        // A refused answer is still an answer, so the link is kept.
        EXPECT_NE(DeviceHandle, nullptr);  // the pager answered: the link stays
        CloseWindow();
        SetUp();
    }
}

// A failed retarget shows its error but still moves the target to row 6, station index 5. Unlike a
// successful one, it leaves LearnTicks as the five ticks left it.
TEST_F(LearnMode, FailedClickDuringLearnModeStillRetargets)
{
    RavenikFrm& f = Connect();
    Click(f.LearnButton(1));
    Tick(f.LearnTimer, 5);
    simpager::setReplyOnce(">Setze Lernmodus:1", "Fehler");
    Click(f.LearnButton(6));
    ASSERT_EQ(Boxes::Shown().size(), 1u);
    EXPECT_EQ(Boxes::Shown()[0].caption, "Fehler");
    ASSERT_TRUE(Learning());
    EXPECT_EQ(LearnTicks, 5);  // the countdown was not restarted
    ASSERT_TRUE(Press({6, 0, 0, 0, 6}));
    Tick(f.LearnTimer);
    EXPECT_EQ(AddressOf(5), (Address{6, 0, 0, 0, 6}));
    EXPECT_EQ(AddressOf(0), Address{});
}

// The pager is unplugged after tick 3. 106 more ticks reach 109 with the gauge at 1 and no box. On
// the 110th tick the leave command finds no pager: the lost-pager box comes before the expiry box,
// the handle is dropped and the device search starts.
TEST_F(LearnMode, PagerLostDuringLearnModeCountsDownAndReportsAtExpiry)
{
    RavenikFrm& f = Connect();
    Click(f.LearnButton(1));
    Tick(f.LearnTimer, 3);
    simpager::unplug();
    Tick(f.LearnTimer, 106);
    ASSERT_TRUE(Learning());
    EXPECT_EQ(f.WxGaugeLernen->GetValue(), 1);
    EXPECT_TRUE(Boxes::Shown().empty());

    Tick(f.LearnTimer);
    ASSERT_EQ(Boxes::Shown().size(), 2u);
    EXPECT_EQ(Boxes::Shown()[0].message, PagerSilent);
    EXPECT_EQ(Boxes::Shown()[0].caption, "Fehler");
    EXPECT_EQ(Boxes::Shown()[1].message, Expired);
    EXPECT_EQ(DeviceHandle, nullptr);
    EXPECT_EQ(f.WxRadioButtonVerbindung->GetLabel(), "nicht verbunden");
    EXPECT_TRUE(f.DeviceSearchTimer->IsRunning());
    ExpectIdle();
}
