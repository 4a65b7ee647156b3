// The byte-level side of the bulk transfers: station and group-call replies
// taken apart, the record and text commands put together, and the setting
// values built from the window.
#include "../mainwindow/Model.h"
#include "../pager/Replies.h"
#include "../pager/SettingCommands.h"
#include "../pager/StationReplies.h"
#include "../pager/TransferCommands.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

std::string Printable(const std::string& bytes)
{
    std::string out;
    for (unsigned char c : bytes)
        out += c < 0x20 ? "<" + std::to_string(c) + ">" : std::string(1, static_cast<char>(c));
    return out;
}

} // namespace

TEST(PagerToPcReplies, FieldTakesItsVisibleCharactersAsANumber)
{
    struct Case {
        const char* field;
        unsigned char value;
    } cases[] = {
        {"255", 255}, {"007", 7},  {"  7", 7},   {"   ", 0},      {"256", 0},        {"12a", 12},
        {"1 2", 12},  {"-5", 251}, {"+7 ", 7},   {"5-3", 5},      {"\x01" "12", 12}, {"\xFF" "34", 34},
        {"9\t9", 99}, {"abc", 0},  {"\x7F" "1", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Printable(c.field));
        // The field stands two places after the ETX, as in a real reply.
        const std::string reply = std::string("Pos:0 Text:x\x03 ") + c.field + " 000 Ende";
        const int q = static_cast<int>(reply.find('\x03'));
        EXPECT_EQ(ReadField(reply.c_str(), q + 2), c.value);
    }
}

TEST(PagerToPcReplies, FieldsBeyondTheReplyReadAsEmpty)
{
    // Bytes of an earlier, longer reply still stand behind this one's NUL.
    char buffer[96];
    std::memset(buffer, '7', sizeof buffer);
    const char reply[] = "Pos:0 Ende Text:ab\x03 12";
    std::memcpy(buffer, reply, sizeof reply);

    const RecordReply r = ParseRecordReply(buffer, 5);
    EXPECT_TRUE(r.hasEtx);
    EXPECT_EQ(r.text, "ab");
    const unsigned char expected[5] = {12, 0, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(r.fields, expected, 5));

    // A field cut by the end of the reply keeps what stands before the end.
    EXPECT_EQ(ReadField("Text:\x03 4", 7), 4);
    EXPECT_EQ(ReadField("Text:\x03", 7), 0);
}

TEST(PagerToPcReplies, StationAndGroupCallRepliesTakenApart)
{
    struct Case {
        const char* reply;
        int fieldCount;
        bool complete, hasText, hasEtx;
        const char* text;
        unsigned char fields[5];
    } cases[] = {
        {"Pos:3 Text:Tisch 4\x03 001 002 003 004 255 Ende", 5, true, true, true, "Tisch 4", {1, 2, 3, 4, 255}},
        {"Pos:3 Text:\x03 010 020 030 040 050 Ende", 5, true, true, true, "", {10, 20, 30, 40, 50}},
        {"Pos:3 Text:K\xFC" "che\x03 1   2   3   4   5 Ende", 5, true, true, true, "K\xFC" "che", {1, 2, 3, 4, 5}},
        // Only the places count, not the blanks between the numbers.
        {"Pos:3 Text:a\x03x001x002x003x004x005 Ende", 5, true, true, true, "a", {1, 2, 3, 4, 5}},
        // The first ETX ends the text and places the fields, also before "Text:".
        {"Pos:3 \x03 009 Text:abc\x03 001 Ende", 5, true, true, true, "", {9, 0, 0, 0, 1}},
        {"Pos:3 Text:abc Ende", 5, true, true, false, "", {0, 0, 0, 0, 0}},
        {"Pos:3 Ende 001 002", 5, true, false, false, "", {0, 0, 0, 0, 0}},
        {"Pos 3 Text:abc\x03 001 002 003 004 005 Ende", 5, false, true, true, "abc", {1, 2, 3, 4, 5}},
        {"Pos:3 Text:abc\x03 001 002 003 004 005", 5, false, true, true, "abc", {1, 2, 3, 4, 5}},
        {"", 5, false, false, false, "", {0, 0, 0, 0, 0}},
        // A group call: station, then key; nothing after them is taken.
        {"Pos:15 Text:Bar\x03 009 032 077 Ende", 2, true, true, true, "Bar", {9, 32, 0, 0, 0}},
        {"Pos:15 Text:Bar\x03 9", 2, false, true, true, "Bar", {9, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Printable(c.reply));
        const RecordReply r = ParseRecordReply(c.reply, c.fieldCount);
        EXPECT_EQ(r.complete, c.complete);
        EXPECT_EQ(r.hasText, c.hasText);
        EXPECT_EQ(r.hasEtx, c.hasEtx);
        EXPECT_EQ(r.text, c.text);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(r.fields[i], c.fields[i]) << "field " << i;
    }
}

TEST(PagerToPcReplies, TextLongerThanARecordIsTakenWhole)
{
    // Cutting it to the record is the caller's job; the parse loses nothing.
    const std::string text(40, 'x');
    const RecordReply r = ParseRecordReply(("Pos:0 Ende Text:" + text + "\x03 001").c_str(), 5);
    EXPECT_EQ(r.text, text);
    EXPECT_EQ(r.fields[0], 1);
}

TEST(PagerToPcReplies, RecordKeepsTheReplyTextCutToThePagerLimit)
{
    struct Case {
        std::string reply;
        unsigned maxText;
        std::string text;
        bool fieldsTaken;
    } cases[] = {
        {"Pos:3 Text:Tisch 4\x03 001 002 003 004 255 Ende", 26, "Tisch 4", true},
        {"Pos:3 Text:\x03 001 002 003 004 255 Ende", 26, "", true},
        // Longer than the pager takes: cut to its limit, as the window, a file and "PC -> Pager" agree on.
        {"Pos:0 Ende Text:" + std::string(40, 'x') + "\x03 9", 26, std::string(26, 'x'), true},
        {"Pos:3 Text:" + std::string(26, 'x') + "\x03 001 002 003 004 255 Ende", 18, std::string(18, 'x'), true},
        {"Pos:3 Text:" + std::string(18, 'x') + "\x03 001 002 003 004 255 Ende", 18, std::string(18, 'x'), true},
        // Kept as the pager sends it; a file writes TAB, CR and LF as blanks.
        {"Pos:3 Text:a\tb\rc\nd\x03 001 002 003 004 255 Ende", 18, "a\tb\rc\nd", true},
        // Cleared, no fields.
        {"Pos:3 Text:abc 001 002 003 004 005 Ende", 26, "", false},
        {"Pos:3 Ende 001 002 003 004 005", 26, "", false},
        // Not complete: the record stays as it was.
        {"Text:abc\x03 001 002 003 004 005 Ende", 26, "vorher", false},
        {"Pos:3 Text:abc\x03 001 002 003 004 005", 26, "vorher", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Printable(c.reply));
        char text[TextFieldSize];
        std::memset(text, 'v', sizeof text);
        StoreText(text, "vorher");
        EXPECT_EQ(TakeRecordText(text, ParseRecordReply(c.reply.c_str(), 5), c.maxText), c.fieldsTaken);
        EXPECT_EQ(FieldText(text), c.text);
    }
}

TEST(PcToPagerCommands, RecordCommandsCarryTextAndNumbers)
{
    StationRecord empty = {};
    StationRecord full = {};
    std::strcpy(full.text, "abcdefghijklmnopqrstuvwxyz");
    const unsigned char address[5] = {1, 2, 3, 4, 5};
    std::memcpy(full.address, address, 5);
    StationRecord kitchen = {};
    std::strcpy(kitchen.text, "K\xFC" "che");
    const unsigned char high[5] = {255, 0, 10, 99, 100};
    std::memcpy(kitchen.address, high, 5);

    struct Case {
        unsigned index;
        const StationRecord* station;
        const char* command;
    } cases[] = {
        {0, &empty, ">Setze:0 \x02\x03 000 000 000 000 000 Ende"},
        {5, &full, ">Setze:5 \x02" "abcdefghijklmnopqrstuvwxyz\x03 001 002 003 004 005 Ende"},
        {63, &full, ">Setze:63 \x02" "abcdefghijklmnopqrstuvwxyz\x03 001 002 003 004 005 Ende"},
        {12, &kitchen, ">Setze:12 \x02K\xFC" "che\x03 255 000 010 099 100 Ende"},
    };
    char buffer[96];
    for (const Case& c : cases) {
        FormatStationCommand(buffer, sizeof buffer, c.index, *c.station);
        EXPECT_EQ(Printable(buffer), Printable(c.command));
    }
    // With a 26-character text the command just fits one report from index 10 on.
    FormatStationCommand(buffer, sizeof buffer, 5, full);
    EXPECT_EQ(std::strlen(buffer), 62u);
    FormatStationCommand(buffer, sizeof buffer, 10, full);
    EXPECT_EQ(std::strlen(buffer), 63u);

    GroupCallRecord group = {};
    std::strcpy(group.text, "Station 16");
    group.station = 9;
    group.key = 32;
    FormatGroupCallCommand(buffer, sizeof buffer, 15, group);
    EXPECT_EQ(Printable(buffer), Printable(">Se-Kueche:15 \x02Station 16\x03 009 032 Ende"));
    GroupCallRecord blank = {};
    FormatGroupCallCommand(buffer, sizeof buffer, 0, blank);
    EXPECT_EQ(Printable(buffer), Printable(">Se-Kueche:0 \x02\x03 000 000 Ende"));

    FormatRemoteDeleteTextCommand(buffer, sizeof buffer, "  Fernl\xF6schung  ");
    EXPECT_STREQ(buffer, ">Setze Text_Fernloeschung:  Fernl\xF6schung  ");
    FormatPagerNameCommand(buffer, sizeof buffer, "Pager:A");
    EXPECT_STREQ(buffer, ">Setze Adresstext:Pager:A");
    FormatPagerNameCommand(buffer, sizeof buffer, "");
    EXPECT_STREQ(buffer, ">Setze Adresstext:");
}

TEST(PcToPagerCommands, FormattingStaysInsideItsBuffer)
{
    StationRecord station = {};
    std::memset(station.text, 'x', sizeof station.text);  // no NUL in the whole field
    char buffer[40];
    std::memset(buffer, '#', sizeof buffer);
    FormatStationCommand(buffer, 32, 7, station);
    EXPECT_EQ(std::strlen(buffer), 31u);
    EXPECT_EQ(std::string(buffer, 12), ">Setze:7 \x02xx");
    EXPECT_EQ(std::string(buffer + 32, 8), "########");

    // A field without NUL is taken up to its end, never beyond.
    char wide[96];
    FormatStationCommand(wide, sizeof wide, 7, station);
    EXPECT_EQ(std::string(wide), ">Setze:7 \x02" + std::string(30, 'x') + "\x03 000 000 000 000 000 Ende");

    const std::string longName(200, 'n');
    FormatPagerNameCommand(wide, sizeof wide, longName);
    EXPECT_EQ(std::strlen(wide), sizeof wide - 1);
}

TEST(PcToPagerCommands, SignalValueFollowsTheControlsOfTheModelClass)
{
    struct Case {
        unsigned char flags, model;
        SignalControls controls;
        unsigned char value;
    } cases[] = {
        {0, 20, {false, 1, false, true}, 12},     // quiet, LEDs
        {0, 21, {true, 2, true, false}, 1},       // off; the hidden box does not count
        {8, 20, {false, 0, false, false}, 2},     // loud clears quiet
        {0, 20, {false, -1, false, false}, 2},    // no selection counts as loud
        {0xFF, 31, {false, 2, false, false}, 0xF0},  // bits 4..7 stay
        {8, 1, {true, 1, false, false}, 10},      // bit 3 stays for the check-box classes
        {2, 0, {false, 0, true, true}, 5},        // the choice does not count below class 20
        {0xF7, 2, {false, 1, true, false}, 0xF1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << int(c.flags) << " model " << int(c.model));
        EXPECT_EQ(SignalValue(c.flags, c.model, c.controls), c.value);
    }
}

TEST(PcToPagerCommands, RemoteDeleteModeFromTheBoxes)
{
    struct Case {
        bool deletion, send, receive;
        int bit2;
        int mode;
    } cases[] = {
        {false, true, true, 1, 4}, {false, true, true, 0, 0}, {true, true, false, 0, 1},
        {true, false, true, 0, 2}, {true, true, true, 1, 7},  {true, false, false, 0, 0},
        {true, true, false, 1, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RemoteDeleteMode(c.deletion, c.send, c.receive, c.bit2), c.mode)
            << c.deletion << c.send << c.receive << c.bit2;
}
