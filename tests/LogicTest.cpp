// Byte-level logic that needs no window.
#include "../app/StartupOption.h"
#include "../mainwindow/CallButtonId.h"
#include "../mainwindow/Cp1252.h"
#include "../mainwindow/Layout.h"
#include "../mainwindow/Model.h"
#include "../pager/Identify.h"
#include "../pager/Link.h"
#include "../pager/Reopen.h"
#include "../pager/RepeaterReply.h"
#include "../pager/Replies.h"

#include <cstring>
#include <gtest/gtest.h>

TEST(Cp1252, EveryByteRoundTripsThroughTheWidgets)
{
    // Every byte value, NUL included, must come back unchanged after the trip into a wxString and
    // out again, and a failure names the byte.
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        EXPECT_EQ(ToCp1252(FromCp1252(byte)), byte) << "byte " << b;
    }
    std::string all;
    // The string starts at byte 1 so it holds no NUL. The length check then shows that each byte
    // becomes exactly one character.
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(FromCp1252(all).length(), all.size());
    EXPECT_EQ(ToCp1252(FromCp1252(all)), all);
}

TEST(Cp1252, CharactersMapAsTheCodePageSays)
{
    struct Case {
        const wchar_t* text;
        const char* bytes;
    } cases[] = {
        {L"Fernl\u00f6schung", "Fernl\xF6schung"},
        {L"\u20ac \u201e\u201c \u0160", "\x80 \x84\x93 \x8A"},
        {L"\u0081\u008d\u008f\u0090\u009d", "\x81\x8D\x8F\x90\x9D"},  // undefined bytes keep their numbers
        {L"Gr\u00fc\u00dfe \u03a9 \u4e2d!", "Gr\xFC\xDF" "e ? ?!"},       // what the code page lacks becomes '?'
        {L"\u0080\u009f", "??"},                                          // C1 controls the code page replaced
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToCp1252(wxString(c.text)), c.bytes);
        // The reverse direction is checked only where no '?' appears. Every character the code
        // page lacks turns into the same '?', so those characters cannot be told apart on the way
        // back.
        if (!std::strchr(c.bytes, '?')) {
            EXPECT_EQ(FromCp1252(c.bytes), wxString(c.text));
        }
    }
}

TEST(CallButtonId, FormatsAddressAsTheRowsShowIt)
{
    struct Case {
        unsigned char address[5];
        const char* text;
    } cases[] = {
        {{0, 0, 0, 0, 0}, "       00"},
        {{1, 2, 3, 4, 5}, "673059855"},
        {{0, 0, 0, 0, 7}, "       07"},
        {{0, 0, 0, 6, 0}, "1006632960"},     // 100663296, then 0
        {{0, 0, 0, 60, 0}, "10066329600"},   // ten digits, then 0
        {{255, 255, 255, 255, 255}, "4294967295255"},
        {{255, 0, 0, 0, 12}, "     25512"},
    };
    // The cases fix the layout. The first four bytes form one unsigned number with address[0]
    // lowest, right-aligned in eight columns and widened when longer, followed by the fifth byte
    // in decimal without padding. For {1, 2, 3, 4, 5} that is 0x04030201 = 67305985 followed by 5,
    // and for {255, 0, 0, 0, 12} it is "     255" followed by 12.
    for (const Case& c : cases)
        EXPECT_EQ(CallButtonIdText(c.address), c.text);
}

TEST(Model, TextFieldKeepsItsNulAndWhatLiesBehindIt)
{
    char field[TextFieldSize];
    std::memset(field, 'x', sizeof field);
    // StoreText writes the text and one NUL and leaves the rest of the field as it was, which the
    // 'x' fill makes visible.
    StoreText(field, "abc");
    EXPECT_STREQ(field, "abc");
    EXPECT_EQ(field[4], 'x');  // bytes behind the NUL keep their former contents

    // A 40-character text is cut so that the NUL still fits: strlen is TextFieldSize - 1, and the
    // next expectation pins that at 29 characters.
    StoreText(field, std::string(40, 'L'));
    EXPECT_EQ(std::strlen(field), TextFieldSize - 1);
    EXPECT_EQ(FieldText(field), std::string(29, 'L'));

    std::memset(field, 'y', sizeof field);  // no NUL at all: never read past the field
    EXPECT_EQ(FieldText(field).size(), TextFieldSize);
}

TEST(Model, BankBaseReadsTheFlagsInOrder)
{
    struct Case {
        int f17, f33, f49, base;
    } cases[] = {{0, 0, 0, 0}, {1, 0, 0, 16}, {0, 1, 0, 32}, {0, 0, 1, 48}, {1, 1, 1, 16}, {0, 1, 1, 32}, {2, 0, 0, 0}};
    // The first flag equal to 1, taken in the order 17, 33, 49, decides the base, so all three set
    // gives 16. A value of 2 counts as unset and gives base 0.
    for (const Case& c : cases) {
        Bank17To32Selected = c.f17;
        Bank33To48Selected = c.f33;
        Bank49To64Selected = c.f49;
        EXPECT_EQ(BankBase(), c.base) << c.f17 << c.f33 << c.f49;
    }
    // The flags are globals of the model, and resetting them keeps these values out of later
    // tests.
    ResetConfigurationModel();
}

TEST(StartupOption, OnlyAnExactFirstDashBCounts)
{
    struct Case {
        std::vector<wxString> args;
        bool bootloader;
    } cases[] = {
        {{"ravenik"}, false},
        {{"ravenik", "-b"}, true},
        {{"ravenik", "-b", "more", "args"}, true},
        {{"ravenik", "x", "-b"}, false},
        {{"ravenik", "-B"}, false},
        {{"ravenik", "-bx"}, false},
        {{"ravenik", "--b"}, false},
        {{"ravenik", ""}, false},
    };
    // The vector's elements serve as argv and its size as argc. Only argv[1] is looked at, and it
    // must be exactly "-b": a different case, extra characters or a later position all give false.
    for (const Case& c : cases)
        EXPECT_EQ(IsBootloaderOption(static_cast<int>(c.args.size()), c.args.data()), c.bootloader)
            << c.args.size() << " arguments";
}

TEST(Layout, ButtonRowsComeFromTheIdTables)
{
    struct Case {
        int id, learnRow, deleteRow;
    } cases[] = {{1139, 1, 0}, {1142, 3, 0}, {1189, 16, 0}, {1190, 0, 1}, {1193, 0, 3}, {1240, 0, 16},
                 {1141, 0, 0}, {1192, 0, 0}, {0, 0, 0}};
    // The learn buttons lie between ids 1139 and 1189 and the delete buttons between 1190 and
    // 1240, but not every id in a range has a row. 1141 and 1192 give 0, as does any id outside
    // both ranges, so the row does not follow from the id by arithmetic alone.
    for (const Case& c : cases) {
        EXPECT_EQ(RowOfLearnButton(c.id), c.learnRow) << c.id;
        EXPECT_EQ(RowOfDeleteButton(c.id), c.deleteRow) << c.id;
    }
}

TEST(Identification, ReplyTextGivesModelClass)
{
    struct Case {
        const char* reply;
        unsigned char code;
    } cases[] = {
        {"Pelikon KX-L3 V2.0", 30},  {"KX-R4 V2.0", 20},          {"KX-L3 V2.1 build 7", 31},
        {"KX-R4 V2.1", 21},          {"KX-L4 V1.0", 30},          {"KX-L4 V2.1", 31},
        {"Pager V1.0", 0},           {"Pager V1.1", 1},           {"Pager V1.2", 1},
        {"Pager V1.3", 2},           {"Pager V1.4", 2},           {"V1.3 und V1.0", 0},
        {"Pager V2.2", 0},           {"", 0},                     {"kx-r4 v2.1", 0},
        {"KX-R4 V1.3", 2},           {"KX-L3 V2.0 KX-R4 V2.1", 30},
    };
    // Matching is case sensitive, and an unknown or empty reply gives 0. KX-L4 gives the KX-L3
    // codes, 31 only with V2.1, and a KX-R4 with a V1.x version falls to the Pager classes. Where
    // a reply names two models or two versions, the cases fix which one is taken.
    for (const Case& c : cases)
        EXPECT_EQ(ModelCodeFromReply(c.reply), c.code) << c.reply;
}

TEST(Identification, CapabilitiesFollowTheClass)
{
    struct Case {
        unsigned char code;
        std::uint32_t stations;
        unsigned char text;
        int gauge;
    } cases[] = {{0, 32, 18, 48}, {1, 32, 26, 48}, {2, 32, 26, 48}, {20, 64, 26, 80},
                 {21, 64, 26, 80}, {30, 64, 26, 80}, {31, 64, 26, 80}};
    // Class 0 texts hold 18 characters, classes 1 and 2 hold 26 with 32 stations, and classes 20
    // and above have 64 stations. The last expectation keeps the gauge 16 above the station count
    // in every class.
    for (const Case& c : cases) {
        const Capabilities& caps = CapabilitiesOf(c.code);
        EXPECT_EQ(caps.stationCount, c.stations) << int(c.code);
        EXPECT_EQ(caps.maxTextLength, c.text) << int(c.code);
        EXPECT_EQ(caps.gaugeRange, c.gauge) << int(c.code);
        EXPECT_EQ(static_cast<int>(caps.gaugeRange), static_cast<int>(caps.stationCount) + 16);
    }
}

TEST(Transport, ReportFramingNeverOverrunsTheBuffers)
{
    // The 0x55 fill shows which bytes PrepareReport wrote.
    std::memset(TxReport, 0x55, sizeof TxReport);
    const std::string longest(MaxCommandLength, 'A');
    // A command of MaxCommandLength characters fills the report: report number 0 in byte 0, the
    // command from byte 1 on, and the NUL at byte 64, so MaxCommandLength is 63 here.
    ASSERT_TRUE(PrepareReport(longest.c_str()));
    EXPECT_EQ(TxReport[0], 0);
    EXPECT_EQ(std::memcmp(TxReport + 1, longest.data(), longest.size()), 0);
    EXPECT_EQ(TxReport[64], 0);  // the NUL is the last byte of the 65 written

    std::memset(TxReport, 0x55, sizeof TxReport);
    // One character more is refused.
    EXPECT_FALSE(PrepareReport(std::string(MaxCommandLength + 1, 'B').c_str()));
    EXPECT_EQ(TxReport[0], 0x55);  // refused before anything was written

    char reply[96];
    unsigned char report[96] = {};
    std::memset(report, 'R', 64);
    // TakeReportText copies up to the first NUL or the given length, whichever comes first, and
    // ends the copy with a NUL.
    TakeReportText(report, 64, reply);
    EXPECT_EQ(std::string(reply), std::string(64, 'R'));  // no NUL: the whole report
    std::memcpy(report, "ok\0junk", 7);
    TakeReportText(report, 64, reply);
    EXPECT_STREQ(reply, "ok");
    // Length 0 copies nothing and still leaves an empty string.
    TakeReportText(report, 0, reply);
    EXPECT_STREQ(reply, "");
    std::memset(report, 'Z', sizeof report);
    // A report as long as the reply buffer is cut to 95 characters, which leaves room for the NUL.
    TakeReportText(report, 96, reply);
    EXPECT_EQ(std::strlen(reply), sizeof reply - 1);
}

// Each try on a pager that stays plugged in but says nothing costs the window
// a whole reply wait; the tries come ever more seldom, and an answer or an
// unplugged pager starts afresh.
TEST(Transport, SilentPagerIsTriedAgainAfterAWaitThatDoublesUpToHalfAMinute)
{
    ReopenBackoff backoff;
    EXPECT_TRUE(backoff.MayOpen(0));
    // Each silent try doubles the wait, starting from 2000 ms. 16000 doubled would be 32000, so
    // the wait stays at 30000 from then on.
    const ReopenBackoff::Millis waits[] = {2000, 4000, 8000, 16000, 30000, 30000};
    ReopenBackoff::Millis now = 1000;
    for (ReopenBackoff::Millis wait : waits) {
        backoff.NoAnswer(now);
        EXPECT_EQ(backoff.Wait(), wait);
        // The wait counts from the moment of NoAnswer: one millisecond before its end the open is
        // refused, and at its end it is allowed.
        EXPECT_FALSE(backoff.MayOpen(now + wait - 1)) << wait;
        EXPECT_TRUE(backoff.MayOpen(now + wait)) << wait;
        now += wait + 3000;   // opened again, and the reply wait ran out
    }
    // Clear, as after an answer or an unplugged pager, lets the next open through at once.
    backoff.Clear();
    EXPECT_TRUE(backoff.MayOpen(now));
    backoff.NoAnswer(now);
    EXPECT_EQ(backoff.Wait(), 2000) << "a new outage starts with the shortest wait";
}

TEST(Replies, NumbersAndTextsAtTheirPlaces)
{
    struct Number {
        const char* text;
        unsigned char low;
    } numbers[] = {{"300", 44}, {"-5", 251}, {" 7", 7}, {"12a", 12}, {"", 0}, {"abc", 0}, {"+1", 1},
                   {"-1", 255}, {"256", 0}, {"1 2", 1},
                   // a digit run far beyond any integer still gives its low bits: 10^20 mod 256 = 0
                   {"100000000000000000000", 0}};
    // Only the low byte is compared, so 300 gives 300 - 256 = 44 and -5 gives 251. Leading blanks
    // are passed over, a sign is read, and reading stops at the first character that is no digit,
    // so "abc" gives 0 and "1 2" gives 1.
    for (const Number& n : numbers)
        EXPECT_EQ(static_cast<unsigned char>(LeadingNumber(n.text)), n.low) << n.text;

    struct Text {
        const char* reply;
        bool ok;
        const char* text;
    } texts[] = {
        {"Adresstext: Pager:B\r", true, "Pager:B"},
        {"Adresstext:X\r", true, ""},
        {"Adresstext:", true, ""},
        {"Text_Fernloeschung:  Fernl\xF6schung  \r\n", true, " Fernl\xF6schung  "},
        {"Adresstext: ohne Ende", true, "ohne Ende"},
        {"Adresstext ohne Doppelpunkt", false, ""},
    };
    // The one character after the first colon is passed over whatever it is, blank or not, and the
    // text runs up to the CR or the end of the reply. "Adresstext:X\r" thus gives an empty text.
    // Without a colon the call returns false.
    for (const Text& t : texts) {
        std::string text = "old";
        EXPECT_EQ(TextAfterColon(t.reply, text), t.ok) << t.reply;
        if (t.ok) {
            EXPECT_EQ(text, t.text) << t.reply;
        }
    }
    // A position past the end reads as NUL, FirstColon gives the index of the first colon, and a
    // character that is no digit counts as 0.
    EXPECT_EQ(CharAt("ab", 5), '\0');
    EXPECT_EQ(FirstColon("a:b:c"), 1);
    EXPECT_EQ(DigitValue('x'), 0);
}

TEST(Replies, RepeaterStatusGivesTheTimeAtItsPlaces)
{
    struct Case {
        const char* reply;
        bool shown;
        unsigned hours, minutes;
    } cases[] = {
        {"Repeaterstatus aktuell: 01 12:34", true, 12, 34},
        {"Repeaterstatus aktuell: 01  7:05", true, 7, 5},   // a blank before the digit
        {"Repeaterstatus aktuell: 01 7::5", true, 7, 5},    // a ':' after it; the end after the minute
        {"Repeaterstatus aktuell: 01 ab:cd", true, 0, 0},
        {"Repeaterstatus aktuell: 01 1", true, 1, 0},       // ends inside the hours
        {"Repeaterstatus aktuell: 01", true, 0, 0},         // ends right after the status character
        {"Status:  1 09:30 aktuell", true, 9, 30},          // the first ':' counts, not the word
        {"Repeaterstatus aktuell: 00 12:34", false, 0, 0},
        {"Repeaterstatus aktuell: 0", false, 0, 0},         // no status character at all
        {"Repeaterstatus aktuell ohne Doppelpunkt", false, 0, 0},
        {"", false, 0, 0},
    };
    // The status character sits at the third place after the first colon and must be present; as
    // the cases show, a '0' there refuses the reply. Only then are hours and minutes read at fixed
    // places behind it. A refused reply leaves the 99 and 98 set below untouched.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        RepeaterTime time;
        time.hours = 99;
        time.minutes = 98;
        EXPECT_EQ(RepeaterTimeFromReply(c.reply, time), c.shown);
        EXPECT_EQ(time.hours, c.shown ? c.hours : 99u);
        EXPECT_EQ(time.minutes, c.shown ? c.minutes : 98u);
    }
}
