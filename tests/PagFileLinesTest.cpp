// The "*.pag" lines without a window: what is written, how lines are read
// from a file, and what each line decodes to.
#include "../files/PagFile.h"
#include "../mainwindow/Model.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// The key-specific part of a decoded line, in one comparable text.
std::string Details(const PagLine& line)
{
    // The badNumber check comes before the key, so a line whose numbers failed gives one text
    // whatever its key. For example, "Summer:300" gives "bad number" rather than flags, and so
    // does a station line with a field of 256.
    if (line.badNumber)
        return "bad number";
    // snprintf stops at the buffer's size instead of running past it. A station text of 26
    // characters plus five numbers of at most three digits fills well under 160 bytes.
    char text[160];
    // Keys not listed here, such as Blank and Unrecognised, reach the default and give an empty
    // string. That empty string is what the cases expect for them.
    switch (line.key) {
    // Text keys are shown in brackets, so kept leading and trailing blanks are visible, as in "[
    // Fernl\xF6schung  ]".
    case PagKey::PagerName:
    case PagKey::RemoteDeleteText:
        return "[" + line.text + "]";
    // The mode is printed as decoded. The cases expect "FModus:9", "FModus:x" and an empty value
    // all to give mode 0.
    case PagKey::RemoteDeleteMode:
        return "mode " + std::to_string(line.remoteDeleteMode);
    // The flags are followed by " buzzer" only when checked. "Summer:2" is expected to give "flags
    // 2 buzzer", while "Summer:12" gives only "flags 12".
    case PagKey::Signal:
        return "flags " + std::to_string(line.signalFlags) + (line.checked ? " buzzer" : "");
    // Battery and Config lines keep their result only in the checked flag, so both print the same
    // two words.
    case PagKey::Battery:
    case PagKey::Config:
        return line.checked ? "checked" : "unchecked";
    case PagKey::Charging:
        return "bits " + std::to_string(line.chargingBits);
    // Both record kinds print all five fields. Group-call lines fill only the first two, so the
    // cases expect the other three to be 0.
    case PagKey::Station:
    case PagKey::GroupCall:
        std::snprintf(text, sizeof text, "[%s] %u %u %u %u %u", line.text.c_str(), line.fields[0], line.fields[1],
                      line.fields[2], line.fields[3], line.fields[4]);
        return text;
    default:
        return "";
    }
}

// A file holding exactly these bytes, open for reading.
std::FILE* FileWith(const std::string& bytes)
{
    // tmpfile gives a binary file opened for update that is removed when it is closed, so no name
    // is left behind.
    std::FILE* file = std::tmpfile();
    // The bytes are written raw, NUL and CR included, so ReadPagLine meets exactly what the case
    // holds.
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    // rewind moves back to the first byte and clears the stream's error indicator before reading
    // starts.
    std::rewind(file);
    return file;
}

// Every line ReadPagLine yields is collected in order, line end as it gives it. The case
// "a\r\nb\nc" shows a CRLF read back as "\n" and a last line without an end kept as "c".
std::vector<std::string> LinesOf(const std::string& bytes)
{
    std::FILE* file = FileWith(bytes);
    std::vector<std::string> lines;
    std::string line;
    // This stops at the first false, which covers both the end of the file and a failed read.
    while (ReadPagLine(file, line))
        lines.push_back(line);
    std::fclose(file);
    return lines;
}

// Sets every group-call record to the text "Station k+1", key k+1 and station 1. This is what the
// known file's "Sonder:%03d Station %d\t%03d 001 " lines expect; for k = 0 the line is "Sonder:000
// Station 1\t001 001 ".
void SetDefaultGroupCalls()
{
    for (int k = 0; k < GroupCallTableSize; ++k) {
        StoreText(GroupCallTable[k].text, "Station " + std::to_string(k + 1));
        GroupCallTable[k].key = static_cast<unsigned char>(k + 1);
        GroupCallTable[k].station = 1;
    }
}

} // namespace

// Each case gives a raw line, the text limit passed to DecodePagLine, the key expected, the raw
// value after the key's colon, and what Details makes of the decoded line. A line longer than
// MaxPagLineLength is expected as Unrecognised with an empty value.
TEST(PagFileLines, EachLineDecodesByItsKey)
{
    const std::string longName(200, 'n');
    const std::string longText(120, 't');
    struct Case {
        std::string line;
        // The cases show this limit cutting station and group-call texts, where 19 characters with
        // 18 leave 18. Name lines are cut to 45 and 37 whatever the limit is.
        unsigned maxText;
        PagKey key;
        // The value keeps control characters and a CR, as in "Abc\r"; only the line feed is
        // dropped. Blanking is seen only in details.
        std::string value;
        std::string details;
    } cases[] = {
        // The value: after the first colon, up to the line feed.
        {"Pagername:Pager:A\n", 18, PagKey::PagerName, "Pager:A", "[Pager:A]"},
        {"Fernloeschung:  Fernl\xF6schung  \n", 18, PagKey::RemoteDeleteText, "  Fernl\xF6schung  ",
         "[  Fernl\xF6schung  ]"},
        {"Pagername:Abc", 18, PagKey::PagerName, "Abc", "[Abc]"},  // last line without a line end
        {"Pagername:\n", 18, PagKey::PagerName, "", "[]"},
        {"Pagername:", 18, PagKey::PagerName, "", "[]"},
        // The names are cut to what their commands carry in one report.
        {"Pagername:" + longName + "\n", 18, PagKey::PagerName, longName, "[" + longName.substr(0, 45) + "]"},
        {"Fernloeschung:" + longName + "\n", 18, PagKey::RemoteDeleteText, longName,
         "[" + longName.substr(0, 37) + "]"},
        // Control characters in a text are blanks; a NUL ends nothing.
        {std::string("Pagername:ab\0cd\x7F\n", 17), 18, PagKey::PagerName, std::string("ab\0cd\x7F", 6), "[ab cd ]"},
        {"Pagername:Abc\r", 18, PagKey::PagerName, "Abc\r", "[Abc ]"},
        {"Fernloeschung:\x02Weg\x03\x1B\n", 18, PagKey::RemoteDeleteText, "\x02Weg\x03\x1B", "[ Weg  ]"},
        {"Eintrag:003 Bar\x02Theke\x03\t001 002 003 004 005\n", 26, PagKey::Station,
         "003 Bar\x02Theke\x03\t001 002 003 004 005", "[Bar Theke ] 1 2 3 4 5"},
        {std::string("Sonder:001 A\0B\x1F\x7F" "C\t004 002 \n", 27), 26, PagKey::GroupCall,
         std::string("001 A\0B\x1F\x7F" "C\t004 002 ", 19), "[A B  C] 4 2 0 0 0"},
        // However long the text, the numbers are read after its TAB.
        {"Eintrag:001 " + longText + "\t011 022 033 044 055\n", 26, PagKey::Station,
         "001 " + longText + "\t011 022 033 044 055", "[" + longText.substr(0, 26) + "] 11 22 33 44 55"},
        {"Sonder:004 " + longText + "\t016 007 \n", 18, PagKey::GroupCall, "004 " + longText + "\t016 007 ",
         "[" + longText.substr(0, 18) + "] 16 7 0 0 0"},
        // A last line without a line end keeps its last character.
        {"Sonder:015 Gruppe 16\t016 007", 18, PagKey::GroupCall, "015 Gruppe 16\t016 007", "[Gruppe 16] 16 7 0 0 0"},
        {"Eintrag:063 Ende\t001 002 003 004 005", 18, PagKey::Station, "063 Ende\t001 002 003 004 005",
         "[Ende] 1 2 3 4 5"},
        // Longer than any line of a configuration file: not one.
        {"Pagername:" + std::string(MaxPagLineLength, 'n'), 18, PagKey::Unrecognised, "", ""},
        // A line that begins with a key is that key's line, whatever its text holds.
        {"FModus:1 Pagername:x\n", 18, PagKey::RemoteDeleteMode, "1 Pagername:x", "mode 1"},
        {"Eintrag:000 Summer: an\t001 001 001 001 001\n", 26, PagKey::Station,
         "000 Summer: an\t001 001 001 001 001", "[Summer: an] 1 1 1 1 1"},
        {"Fernloeschung:Pagername:X\n", 18, PagKey::RemoteDeleteText, "Pagername:X", "[Pagername:X]"},
        {"Sonder:003 Konfig: 5\t005 001 \n", 18, PagKey::GroupCall, "003 Konfig: 5\t005 001 ", "[Konfig: 5] 5 1 0 0 0"},
        {"Pagername:Eintrag:1\n", 18, PagKey::PagerName, "Eintrag:1", "[Eintrag:1]"},
        // Only a line that begins with none is searched for a key anywhere, in a fixed order.
        {"xx Konfig:5\n", 18, PagKey::Config, "5", "checked"},
        {" Pagername:x\n", 18, PagKey::PagerName, "x", "[x]"},
        {"# Eintrag:000 Summer:2\t001 001 001 001 001\n", 26, PagKey::Signal,
         "000 Summer:2\t001 001 001 001 001", "bad number"},
        // No key: the line refuses the file.
        {"pagername:Pager\n", 18, PagKey::Unrecognised, "Pager", ""},
        {"Tisch 1\n", 18, PagKey::Unrecognised, "", ""},
        // Blank lines are passed over, a last line without its line end too.
        {"\n", 18, PagKey::Blank, "", ""},
        {" \t  \n", 18, PagKey::Blank, "", ""},
        {"\t", 18, PagKey::Blank, "", ""},
        // Settings.
        {"FModus:6\n", 18, PagKey::RemoteDeleteMode, "6", "mode 6"},
        {"FModus:4\n", 18, PagKey::RemoteDeleteMode, "4", "mode 4"},
        {"FModus:9\n", 18, PagKey::RemoteDeleteMode, "9", "mode 0"},
        {"FModus:x\n", 18, PagKey::RemoteDeleteMode, "x", "mode 0"},
        {"FModus:\n", 18, PagKey::RemoteDeleteMode, "", "mode 0"},
        {"Summer:12\n", 18, PagKey::Signal, "12", "flags 12"},
        {"Summer:2\n", 18, PagKey::Signal, "2", "flags 2 buzzer"},
        {"Summer:300\n", 18, PagKey::Signal, "300", "bad number"},
        {"Summer:256\n", 18, PagKey::Signal, "256", "bad number"},
        {"Summer: -1\n", 18, PagKey::Signal, " -1", "bad number"},
        {"Summer:+5\n", 18, PagKey::Signal, "+5", "bad number"},
        {"Summer:1 2\n", 18, PagKey::Signal, "1 2", "bad number"},
        {"Summer:12abc\n", 18, PagKey::Signal, "12abc", "bad number"},
        {"Summer:abc\n", 18, PagKey::Signal, "abc", "bad number"},
        {"Summer:\t5\n", 18, PagKey::Signal, "\t5", "bad number"},
        {"Summer:4294967298\n", 18, PagKey::Signal, "4294967298", "bad number"},   // no wrap-around to 2
        {"Batterie:1\n", 18, PagKey::Battery, "1", "checked"},
        {"Batterie:0\n", 18, PagKey::Battery, "0", "unchecked"},
        {"Batterie:\n", 18, PagKey::Battery, "", "unchecked"},
        {"LEmpfang:3\n", 18, PagKey::Charging, "3", "bits 3"},
        {"LEmpfang:2\n", 18, PagKey::Charging, "2", "bits 2"},
        {"LEmpfang:4\n", 18, PagKey::Charging, "4", "bits 0"},
        {"Konfig:4\n", 18, PagKey::Config, "4", "checked"},
        {"Konfig:3\n", 18, PagKey::Config, "3", "unchecked"},
        {"Konfig:A\n", 18, PagKey::Config, "A", "checked"},
        {"Konfig:\xE4\n", 18, PagKey::Config, "\xE4", "unchecked"},  // signed: below '3'
        {"Konfig:\n", 18, PagKey::Config, "", "unchecked"},
        // Stations: text between the first blank and the first TAB, numbers at
        // fixed places after the TAB.
        {"Eintrag:000 \t000 000 000 000 000\n", 18, PagKey::Station, "000 \t000 000 000 000 000", "[] 0 0 0 0 0"},
        {"Eintrag:005 K\xFC" "che 1\t001 002 003 004 250\n", 18, PagKey::Station,
         "005 K\xFC" "che 1\t001 002 003 004 250", "[K\xFC" "che 1] 1 2 3 4 250"},
        // A field: blanks, a whole number 0..255, blanks; the last one too.
        {"Eintrag:001 a\t255  7  07    9  7 \n", 18, PagKey::Station, "001 a\t255  7  07    9  7 ",
         "[a] 255 7 7 9 7"},
        {"Eintrag:001 a\t001 002 003 004 077\n", 18, PagKey::Station, "001 a\t001 002 003 004 077",
         "[a] 1 2 3 4 77"},
        {"Eintrag:001 a\t300 001 001 001 001\n", 18, PagKey::Station, "001 a\t300 001 001 001 001", "bad number"},
        {"Eintrag:001 a\t001 -01 001 001 001\n", 18, PagKey::Station, "001 a\t001 -01 001 001 001", "bad number"},
        {"Eintrag:001 a\t001 001 +12 001 001\n", 18, PagKey::Station, "001 a\t001 001 +12 001 001", "bad number"},
        {"Eintrag:001 a\t001 001 001 1 2 001\n", 18, PagKey::Station, "001 a\t001 001 001 1 2 001", "bad number"},
        {"Eintrag:001 a\t001 001 001 001 256\n", 18, PagKey::Station, "001 a\t001 001 001 001 256", "bad number"},
        {"Eintrag:001 a\t001 001 001 001 2\xE4" "5\n", 18, PagKey::Station, "001 a\t001 001 001 001 2\xE4" "5",
         "bad number"},
        {"Eintrag:001 a\t001 x4y 001 001 001\n", 18, PagKey::Station, "001 a\t001 x4y 001 001 001", "bad number"},
        {"Eintrag:001 a\t001 001 1\x7F" "5 001 001\n", 18, PagKey::Station, "001 a\t001 001 1\x7F" "5 001 001",
         "bad number"},
        {std::string("Eintrag:002 \0\t0\0" "1 002 003 004 0\0" "5\n", 34), 26, PagKey::Station,
         std::string("002 \0\t0\0" "1 002 003 004 0\0" "5", 25), "bad number"},
        // A digit behind a field: the number runs on beyond it.
        {"Eintrag:001 a\t0011 022 033 044 055\n", 18, PagKey::Station, "001 a\t0011 022 033 044 055",
         "bad number"},
        {"Eintrag:001 a\t011 022 033 044 0555\n", 18, PagKey::Station, "001 a\t011 022 033 044 0555",
         "bad number"},
        {"Eintrag:001 a\t011 022 033 044 0559\n", 18, PagKey::Station, "001 a\t011 022 033 044 0559",
         "bad number"},
        {"Sonder:003 a\t0041 001 \n", 18, PagKey::GroupCall, "003 a\t0041 001 ", "bad number"},
        {"Sonder:003 a\t004 0011\n", 18, PagKey::GroupCall, "003 a\t004 0011", "bad number"},
        // Texts with blanks, as long as the pager takes.
        {"Eintrag:002 Tisch am Fenster links\t001 001 001 001 001\n", 26, PagKey::Station,
         "002 Tisch am Fenster links\t001 001 001 001 001", "[Tisch am Fenster links] 1 1 1 1 1"},
        {"Eintrag:002 " + std::string(18, 'x') + "\t009 000 000 000 001\n", 18, PagKey::Station,
         "002 " + std::string(18, 'x') + "\t009 000 000 000 001", "[" + std::string(18, 'x') + "] 9 0 0 0 1"},
        // A text longer than the pager takes is cut to its limit.
        {"Eintrag:002 " + std::string(19, 'x') + "\t009 000 000 000 001\n", 18, PagKey::Station,
         "002 " + std::string(19, 'x') + "\t009 000 000 000 001", "[" + std::string(18, 'x') + "] 9 0 0 0 1"},
        {"Eintrag:002 " + std::string(29, 'y') + "\t009 000 000 000 001\n", 26, PagKey::Station,
         "002 " + std::string(29, 'y') + "\t009 000 000 000 001", "[" + std::string(26, 'y') + "] 9 0 0 0 1"},
        {"Eintrag:002 " + std::string(19, 'x') + "\t009 000 000 000 001\n", 26, PagKey::Station,
         "002 " + std::string(19, 'x') + "\t009 000 000 000 001", "[" + std::string(19, 'x') + "] 9 0 0 0 1"},
        // No blank before the first TAB: an empty text that still takes its record.
        {"Eintrag:002\t011 022 033 044 002\n", 26, PagKey::Station, "002\t011 022 033 044 002",
         "[] 11 22 33 44 2"},
        {"Eintrag:002\tab 001 002 003 004\n", 26, PagKey::Station, "002\tab 001 002 003 004", "bad number"},
        {"Eintrag:002\tTisch 3\t001 002 003 004 005\n", 26, PagKey::Station,
         "002\tTisch 3\t001 002 003 004 005", "bad number"},
        {"Eintrag:\n", 26, PagKey::Station, "", "[] 0 0 0 0 0"},
        {"Sonder:003\t004 001 \n", 18, PagKey::GroupCall, "003\t004 001 ", "[] 4 1 0 0 0"},
        {"Sonder:015\n", 18, PagKey::GroupCall, "015", "[] 0 0 0 0 0"},
        // Shortened lines: numbers beyond the value read as 0.
        {"Eintrag:003 Tisch\n", 26, PagKey::Station, "003 Tisch", "[Tisch] 0 0 0 0 0"},
        {"Eintrag:003 T\t12\n", 26, PagKey::Station, "003 T\t12", "[T] 12 0 0 0 0"},
        {"Eintrag:003 T\t001 002 003 004 25\n", 26, PagKey::Station, "003 T\t001 002 003 004 25",
         "[T] 1 2 3 4 25"},
        // Group calls.
        {"Sonder:000 Station 1\t001 001 \n", 18, PagKey::GroupCall, "000 Station 1\t001 001 ", "[Station 1] 1 1 0 0 0"},
        {"Sonder:015 Alle\t032 009\n", 18, PagKey::GroupCall, "015 Alle\t032 009", "[Alle] 32 9 0 0 0"},
        {"Sonder:015 Alle\t 7 \n", 18, PagKey::GroupCall, "015 Alle\t 7 ", "[Alle] 7 0 0 0 0"},
        {"Sonder:015 Gruppe neunzehn Zeichen\t001 001 \n", 18, PagKey::GroupCall,
         "015 Gruppe neunzehn Zeichen\t001 001 ", "[Gruppe neunzehn Ze] 1 1 0 0 0"},
    };
    for (const Case& c : cases) {
        // Only the first 80 characters are traced, since some lines run to hundreds of characters.
        SCOPED_TRACE(c.line.substr(0, 80));
        const PagLine line = DecodePagLine(c.line, c.maxText);
        EXPECT_EQ(line.key, c.key);
        EXPECT_EQ(line.value, c.value);
        EXPECT_EQ(Details(line), c.details);
    }
}

// CRLF, LF and a lone CR each end a line and come back as "\n". A last line without an end comes
// back as it is, and empty input gives no lines.
TEST(PagFileLines, ReadingSplitsLinesAtEveryLineEnd)
{
    // The x511 lines, even 1030 characters with "Eintrag:" inside, are each expected back as one
    // line. tooLong, one past MaxPagLineLength, comes back without a line end, and "yz\n" follows
    // it as the next line.
    const std::string x511(511, 'x'), tooLong(MaxPagLineLength + 1, 'x');
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"a\r\nb\nc", {"a\n", "b\n", "c"}},
        // A lone CR ends a line too, as editors of old Macs write them.
        {"a\rb\r\n", {"a\n", "b\n"}},
        {"x\r", {"x\n"}},
        {"a\r\rb\r\r\n\n", {"a\n", "\n", "b\n", "\n", "\n"}},
        {"\r\n\r\n", {"\n", "\n"}},
        {"", {}},
        {x511 + "\r\nnext\n", {x511 + "\n", "next\n"}},
        {x511 + "Eintrag:" + x511 + "\n", {x511 + "Eintrag:" + x511 + "\n"}},
        // Reading stops inside a line that is too long to be one.
        {tooLong + "yz\n", {tooLong, "yz\n"}},
        {std::string("a\0b\n", 4), {std::string("a\0b\n", 4)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.substr(0, 20));
        const std::vector<std::string> lines = LinesOf(c.bytes);
        // Sizes are compared first, then only up to the shorter list, so a wrong count still shows
        // which lines differ.
        EXPECT_EQ(lines.size(), c.lines.size());
        for (std::size_t i = 0; i < std::min(lines.size(), c.lines.size()); ++i)
            EXPECT_TRUE(lines[i] == c.lines[i]) << "line " << i << " has " << lines[i].size() << " characters: "
                                                << lines[i].substr(0, 40);
    }

    // A folder opens, but reading it fails: that ends reading, and the file
    // tells it from the end.
    std::FILE* folder = std::fopen("/tmp", "rb");
    // On Linux, fopen of a folder for reading succeeds; only the read that follows fails.
    ASSERT_NE(folder, nullptr);
    // The call must return false; what it leaves in line is not checked.
    std::string line = "old";
    EXPECT_FALSE(ReadPagLine(folder, line));
    // ferror being set is what tells a failed read apart from the end of the file.
    EXPECT_TRUE(std::ferror(folder));
    std::fclose(folder);
}

// After a reset with the default group calls, the writer must give 7 settings lines, one Eintrag
// line per station counted and 16 Sonder lines, each ending in CRLF: 7 + 32 + 16 = 55 lines.
TEST(PagFileLines, DefaultModelGivesTheKnownFile)
{
    // StationTable and GroupCallTable are shared by the tests that follow, so each test that reads
    // them resets them first.
    ResetConfigurationModel();
    SetDefaultGroupCalls();

    std::string expected = "Pagername:Pager:A\r\n"
                           "Fernloeschung:  Fernl\xF6schung  \r\n"
                           "FModus:0\r\nSummer:0\r\nBatterie:0\r\nLEmpfang:0\r\nKonfig:0\r\n";
    // Station lines are numbered from 000; each holds an empty text followed by its blank, then a
    // TAB and five zero fields.
    for (int i = 0; i < 32; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "Eintrag:%03d \t000 000 000 000 000\r\n", i);
        expected += line;
    }
    // The group-call number is k-1, the key printed is k and the station is 001, each followed by
    // a trailing blank.
    for (int k = 1; k <= 16; ++k) {
        char line[64];
        std::snprintf(line, sizeof line, "Sonder:%03d Station %d\t%03d 001 \r\n", k - 1, k, k);
        expected += line;
    }
    // The count 32 limits how many station lines are written, though the table holds more.
    const std::string bytes = PagFileBytes(PagSettingsOfTheModel(), StationTable, 32, GroupCallTable);
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(LinesOf(bytes).size(), 55u);

    // With 64 stations: 7 + 64 + 16 = 87 lines. Index 7 is the first Eintrag, 7 + 63 = 70 is the
    // last, and 71 is the first Sonder. Reading back leaves only "\n".
    const std::vector<std::string> wide = LinesOf(PagFileBytes(PagSettingsOfTheModel(), StationTable, 64, GroupCallTable));
    ASSERT_EQ(wide.size(), 87u);
    EXPECT_EQ(wide[7], "Eintrag:000 \t000 000 000 000 000\n");
    EXPECT_EQ(wide[70], "Eintrag:063 \t000 000 000 000 000\n");
    EXPECT_EQ(wide[71], "Sonder:000 Station 1\t001 001 \n");
}

// PagSettingsLines gives the seven settings lines without line ends. The cases expect FModus 4, 6,
// 1 and 0 for the box combinations shown, and Summer to ignore the flags under model code 0,
// giving 2 or 0 from the buzzer, but to write them under codes 20 and 1. They also expect LEmpfang
// 3 from charge reception with stay-on, 2 from stay-on alone, and Konfig 4 from group mode.
TEST(PagFileLines, SettingsLinesFollowModelAndBoxes)
{
    struct Case {
        const char* what;
        // The case lambdas capture nothing, so they convert to this plain function pointer.
        void (*change)(PagSettings&);
        std::vector<std::string> lines;
    } cases[] = {
        {"bit 2 alone", [](PagSettings& s) { s.remoteDeleteBit2 = 1; s.remoteDeleteSend = s.remoteDeleteReceive = true; },
         {"FModus:4", "Summer:0", "Batterie:0", "LEmpfang:0", "Konfig:0"}},
        {"receive and bit 2", [](PagSettings& s) { s.remoteDeleteBit2 = 1; s.remoteDelete = s.remoteDeleteReceive = true; },
         {"FModus:6", "Summer:0", "Batterie:0", "LEmpfang:0", "Konfig:0"}},
        {"send alone", [](PagSettings& s) { s.remoteDelete = s.remoteDeleteSend = true; },
         {"FModus:1", "Summer:0", "Batterie:0", "LEmpfang:0", "Konfig:0"}},
        {"checked without send or receive", [](PagSettings& s) { s.remoteDelete = true; },
         {"FModus:0", "Summer:0", "Batterie:0", "LEmpfang:0", "Konfig:0"}},
        {"class 0 buzzer box", [](PagSettings& s) { s.signalFlags = 13; s.buzzer = true; },
         {"FModus:0", "Summer:2", "Batterie:0", "LEmpfang:0", "Konfig:0"}},
        {"class 0 without buzzer", [](PagSettings& s) { s.signalFlags = 2; },
         {"FModus:0", "Summer:0", "Batterie:0", "LEmpfang:0", "Konfig:0"}},
        {"class 20 flags", [](PagSettings& s) { s.modelCode = 20; s.signalFlags = 12; s.buzzer = true; },
         {"FModus:0", "Summer:12", "Batterie:0", "LEmpfang:0", "Konfig:0"}},
        {"class 1 all bits", [](PagSettings& s) { s.modelCode = 1; s.signalFlags = 255; },
         {"FModus:0", "Summer:255", "Batterie:0", "LEmpfang:0", "Konfig:0"}},
        {"battery, charging, group",
         [](PagSettings& s) { s.batteryDisplay = s.chargeReception = s.stayOn = s.groupMode = true; },
         {"FModus:0", "Summer:0", "Batterie:1", "LEmpfang:3", "Konfig:4"}},
        {"stay on alone", [](PagSettings& s) { s.stayOn = true; },
         {"FModus:0", "Summer:0", "Batterie:0", "LEmpfang:2", "Konfig:0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PagSettings settings;
        // The colon in "Weg: jetzt" is expected to stay in the written text.
        settings.pagerName = "Bar";
        settings.remoteDeleteText = "Weg: jetzt";
        c.change(settings);
        std::vector<std::string> expected = {"Pagername:Bar", "Fernloeschung:Weg: jetzt"};
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        EXPECT_EQ(PagSettingsLines(settings), expected);
    }

    // A TAB, CR or LF inside a text would end its line early; no control
    // character is written.
    PagSettings broken;
    // Each control character, DEL included, becomes one blank and none is dropped, so
    // "Bar\tTheke\n2\x02\x7F" is written as "Bar Theke 2  ".
    broken.pagerName = "Bar\tTheke\n2\x02\x7F";
    broken.remoteDeleteText = "\r\nWeg\t\x03\x01";
    const std::vector<std::string> lines = PagSettingsLines(broken);
    EXPECT_EQ(lines[0], "Pagername:Bar Theke 2  ");
    EXPECT_EQ(lines[1], "Fernloeschung:  Weg   ");
}

// The same text is written as station record 5 and group-call record 15. Decoding each with a
// limit of 26 must give back the text, with control characters as blanks, and the same numbers.
TEST(PagFileLines, RecordLinesDecodeToWhatWasWritten)
{
    struct Case {
        const char* text;
        unsigned char address[5];
        unsigned char key, station;
        const char* stationLine;
        // For texts holding control characters this is the blanked form, which both lines write
        // and decoding returns.
        const char* readBack;   // as written and read back; nullptr: the text itself
    } cases[] = {
        {"Tisch 5 am Fenster", {1, 2, 3, 4, 250}, 1, 9, "Eintrag:005 Tisch 5 am Fenster\t001 002 003 004 250", nullptr},
        {"", {0, 0, 0, 0, 0}, 0, 0, "Eintrag:005 \t000 000 000 000 000", nullptr},
        {"  K\xFC" "che \xF6 ", {255, 128, 10, 99, 100}, 32, 255, "Eintrag:005   K\xFC" "che \xF6 \t255 128 010 099 100",
         nullptr},
        {"26 Zeichen passen hier gut", {7, 7, 7, 7, 7}, 200, 1,
         "Eintrag:005 26 Zeichen passen hier gut\t007 007 007 007 007", nullptr},
        // Key words stay text; control characters are written as blanks.
        {"Summer: an", {1, 1, 1, 1, 1}, 2, 3, "Eintrag:005 Summer: an\t001 001 001 001 001", nullptr},
        {"Konfig: 5 Sonder:", {5, 0, 0, 0, 0}, 4, 2, "Eintrag:005 Konfig: 5 Sonder:\t005 000 000 000 000", nullptr},
        {"Tab\there\rCR\nLF", {9, 8, 7, 6, 5}, 3, 1, "Eintrag:005 Tab here CR LF\t009 008 007 006 005",
         "Tab here CR LF"},
        {"\x02STX ETX\x03\x1B\x7F", {9, 8, 7, 6, 5}, 3, 1, "Eintrag:005  STX ETX   \t009 008 007 006 005",
         " STX ETX   "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Value-initialising the record leaves every field not set below at zero.
        StationRecord station{};
        StoreText(station.text, c.text);
        std::memcpy(station.address, c.address, 5);
        // The index 5 passed here appears as "Eintrag:005"; the five address bytes follow as %03u
        // fields.
        EXPECT_EQ(PagStationLine(5, station), c.stationLine);

        // "\n" is added because lines from ReadPagLine end with one. A limit of 26 keeps even the
        // 26-character text whole.
        const PagLine s = DecodePagLine(PagStationLine(5, station) + "\n", 26);
        ASSERT_EQ(s.key, PagKey::Station);
        ASSERT_FALSE(s.badNumber);
        const std::string readBack = c.readBack ? c.readBack : c.text;
        EXPECT_EQ(s.text, readBack);
        EXPECT_EQ(std::vector<unsigned char>(s.fields, s.fields + 5),
                  std::vector<unsigned char>(c.address, c.address + 5));

        GroupCallRecord group{};
        StoreText(group.text, c.text);
        group.key = c.key;
        group.station = c.station;
        // The text as the station line writes it, then key and station.
        char numbers[16];
        // For key 200 and station 1 this makes "\t200 001 ". Three digits suffice for any unsigned
        // char, so 16 bytes are enough.
        std::snprintf(numbers, sizeof numbers, "\t%03u %03u ", c.key, c.station);
        const std::string groupLine = PagGroupCallLine(15, group);
        EXPECT_EQ(groupLine, "Sonder:015 " + readBack + numbers);
        const PagLine g = DecodePagLine(groupLine + "\n", 26);
        ASSERT_EQ(g.key, PagKey::GroupCall);
        ASSERT_FALSE(g.badNumber);
        EXPECT_EQ(g.text, readBack);
        // Only the first two fields carry a group call's numbers.
        EXPECT_EQ(g.fields[0], c.key);
        EXPECT_EQ(g.fields[1], c.station);
    }
}

// PagRecordFill fills records in the order lines arrive, not by the number they carry:
// "Eintrag:007" fills record 0. It stops at the station count given, here 4, and at the 16 group
// calls the test expects.
TEST(PagFileLines, RecordsFillInLineOrderUpToTheirCounts)
{
    // Records 2 and 4 are seeded so the result shows that record 2 is overwritten with an empty
    // text and record 4, beyond the count, is left alone.
    ResetConfigurationModel();
    StoreText(StationTable[2].text, "alt");
    StoreText(StationTable[4].text, "bleibt");
    StationTable[4].address[0] = 42;

    PagRecordFill fill;
    // Each line is decoded with its line end added, then handed to the fill with a station count
    // of 4.
    auto take = [&fill](const std::string& line, unsigned maxText) {
        fill.Take(DecodePagLine(line + "\n", maxText), StationTable, 4, GroupCallTable);
    };
    take("Eintrag:007 erste\t001 000 000 000 001", 18);             // numbered 7, fills record 0
    take("Eintrag:001 " + std::string(19, 'z') + "\t002 000 000 000 002", 18);  // too long: cut, still record 1
    take("Eintrag:002\t009 009 009 009 009", 18);                   // no blank: empty text, record 2
    take("Eintrag:003 vierte\t004 000 000 000 004", 18);
    take("Eintrag:004 f\xFCnfte\t005 000 000 000 005", 18);         // beyond the station count
    // Seventeen group-call lines, one more than the 16 expected to be read; the last record must
    // then hold "Ruf 15".
    for (int k = 0; k < 17; ++k)
        take("Sonder:000 Ruf " + std::to_string(k) + "\t005 006 ", 18);

    // The fifth station line is passed over once four have been read.
    EXPECT_EQ(fill.stationsRead, 4u);
    EXPECT_EQ(FieldText(StationTable[0].text), "erste");
    EXPECT_EQ(StationTable[0].address[4], 1);
    EXPECT_EQ(FieldText(StationTable[1].text), std::string(18, 'z'));
    EXPECT_EQ(StationTable[1].address[0], 2);
    EXPECT_EQ(FieldText(StationTable[2].text), "");
    EXPECT_EQ(StationTable[2].address[4], 9);
    EXPECT_EQ(FieldText(StationTable[3].text), "vierte");
    EXPECT_EQ(StationTable[3].address[0], 4);
    EXPECT_EQ(FieldText(StationTable[4].text), "bleibt");
    EXPECT_EQ(StationTable[4].address[0], 42);

    EXPECT_EQ(fill.groupCallsRead, 16u);
    EXPECT_EQ(FieldText(GroupCallTable[15].text), "Ruf 15");
    EXPECT_EQ(GroupCallTable[15].key, 5);
    EXPECT_EQ(GroupCallTable[15].station, 6);
}

// A whole file of awkward texts is written, read and decoded line by line, then filled into the
// shared tables. Every record i must then hold the written text cut to the loading limit, and its
// own numbers.
TEST(PagFileLines, EveryRecordOfAFileLoadsAtItsIndex)
{
    // Texts as a pager of either kind may hold them: long, with key words,
    // with TAB, CR and LF.
    StationRecord saved[StationTableSize] = {};
    GroupCallRecord savedGroups[GroupCallTableSize] = {};
    // These texts fill a 26-character field, carry key words, or hold TAB, CR and LF.
    const std::string texts[] = {std::string(26, 'L'), "Summer: an", "Tab\tin\rder\nMitte", "Pagername:X",
                                 "Eintrag:001 Konfig: 5"};
    // This is the text as the writer puts it, with TAB, CR and LF each turned into one blank. The
    // texts above hold no other control characters.
    auto written = [](const std::string& text) {
        std::string line = text;
        std::replace_if(line.begin(), line.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
        return line;
    };
    for (int i = 0; i < StationTableSize; ++i) {
        StoreText(saved[i].text, texts[i % 5] + std::to_string(i));
        // Every address byte of record i is i+1, so records 0..63 give 1..64, which address[4]
        // checks.
        std::memset(saved[i].address, i + 1, 5);
    }
    for (int k = 0; k < GroupCallTableSize; ++k) {
        StoreText(savedGroups[k].text, texts[(k + 2) % 5]);
        savedGroups[k].key = static_cast<unsigned char>(k + 1);
        savedGroups[k].station = static_cast<unsigned char>(k % 9 + 1);
    }

    struct Case {
        const char* what;
        // A file saved with 64 stations may be loaded into a model of 32; the fill stops at the
        // loading count, yet every extra Eintrag line must still decode.
        std::uint32_t savedStations, loadingStations;
        unsigned maxText;
    } cases[] = {
        {"same model, 26 characters", 64, 64, 26},
        {"from a 26-character pager to an 18-character one", 64, 32, 18},
        {"same model, 18 characters", 32, 32, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetConfigurationModel();
        PagRecordFill fill;
        for (const std::string& line : LinesOf(PagFileBytes(PagSettings(), saved, c.savedStations, savedGroups))) {
            const PagLine decoded = DecodePagLine(line, c.maxText);
            // Every written line, texts with key words included, must decode to a known key.
            ASSERT_NE(decoded.key, PagKey::Unrecognised) << line;
            fill.Take(decoded, StationTable, c.loadingStations, GroupCallTable);
        }
        EXPECT_EQ(fill.stationsRead, c.loadingStations);
        for (std::uint32_t i = 0; i < c.loadingStations; ++i) {
            // The expected text comes from what StoreText kept, blanked as written, then cut to
            // the loading limit; 26 characters loaded at 18 keep 18.
            EXPECT_EQ(FieldText(StationTable[i].text), written(FieldText(saved[i].text)).substr(0, c.maxText)) << i;
            EXPECT_EQ(StationTable[i].address[4], i + 1) << i;
        }
        // The 16 group-call lines are all read in each case, whatever the station counts.
        EXPECT_EQ(fill.groupCallsRead, 16u);
        for (int k = 0; k < GroupCallTableSize; ++k) {
            EXPECT_EQ(FieldText(GroupCallTable[k].text), written(FieldText(savedGroups[k].text)).substr(0, c.maxText));
            EXPECT_EQ(GroupCallTable[k].key, k + 1) << k;
        }
    }
}
