// The "*.pag" configuration file: one item per line, "Key:value", written
// with CR LF on every platform and read back line by line. Texts are the
// model's Windows-1252 bytes, written and read as they are, except control
// characters: inside a text they are written and read as blanks. A TAB, CR or
// LF would break the line, and STX or ETX the framing of the command that
// takes the text to the pager.
#pragma once

#include "../mainwindow/Model.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// A line is read whole, however long. Only a line longer than this is no line
// of a configuration file (a wrong file picked, or one that never ends a
// line): reading stops inside it and it is taken as unrecognised.
constexpr std::size_t MaxPagLineLength = 1 << 20;
// How much of a line that refuses its file the error box shows.
constexpr std::size_t MaxShownLineLength = 511;

// What the settings lines are made of: model values and the check boxes of
// the "Direkteinstellungen" section that hold settings of their own.
struct PagSettings {
    std::string pagerName;
    std::string remoteDeleteText;
    int remoteDeleteBit2 = 0;
    unsigned char signalFlags = 0;
    unsigned char modelCode = 0;
    bool remoteDelete = false, remoteDeleteSend = false, remoteDeleteReceive = false;
    bool buzzer = false;   // the buzzer check box; only model class 0 saves it
    bool batteryDisplay = false;
    bool chargeReception = false, stayOn = false;
    bool groupMode = false;
};

// The model's part of the settings; the check boxes are left unchecked.
PagSettings PagSettingsOfTheModel();

// The seven settings lines, without line ends.
std::vector<std::string> PagSettingsLines(const PagSettings& settings);
// "Eintrag:" and "Sonder:" lines, without line ends.
std::string PagStationLine(unsigned index, const StationRecord& station);
std::string PagGroupCallLine(unsigned index, const GroupCallRecord& group);

// The whole file: settings, the first `stationCount` stations, the 16 group
// calls, each line ended by CR LF.
std::string PagFileBytes(const PagSettings& settings, const StationRecord* stations,
                         std::uint32_t stationCount, const GroupCallRecord* groups);

// Opens a file for loading, or gives nullptr. Only a regular file is opened:
// a FIFO would hold the program in the open until someone writes to it, and
// a device or a folder is no configuration.
std::FILE* OpenPagFile(const char* path);

// Reads the next line: up to and including its line feed, or to the end of
// the file. CR LF, a lone LF and a lone CR each give one line feed, so that a
// file from any platform's editor keeps its lines. A line longer than
// MaxPagLineLength ends one character beyond it. False at the end of the file
// and on a read error; std::ferror tells the two apart.
bool ReadPagLine(std::FILE* file, std::string& line);

enum class PagKey {
    PagerName,          // "Pagername:"
    RemoteDeleteText,   // "Fernloeschung:"
    RemoteDeleteMode,   // "FModus:"
    Signal,             // "Summer:"
    Battery,            // "Batterie:"
    Charging,           // "LEmpfang:"
    Config,             // "Konfig:"
    Station,            // "Eintrag:"
    GroupCall,          // "Sonder:"
    Blank,              // empty, or blanks and TABs only: passed over
    Unrecognised,
};

// One decoded line. Only the members that belong to its key are meaningful.
struct PagLine {
    PagKey key = PagKey::Unrecognised;
    // After the line's first colon, up to its line feed.
    std::string value;

    // "FModus:": the remote-deletion mode word 0..7 (send 1, receive 2, bit 2
    // as 4); digits other than 0..7 count as 0.
    int remoteDeleteMode = 0;
    // "Summer:": the value, a whole number 0..255 between blanks; an empty or
    // all-blank value reads 0.
    unsigned char signalFlags = 0;
    // "LEmpfang:": reception while charging 1, stay on after charging 2.
    int chargingBits = 0;
    // The one check box some lines set: "Batterie:" the battery display,
    // "Konfig:" group mode, "Summer:" the buzzer box of model class 0.
    bool checked = false;

    // The text that the line gives the model: "Pagername:" and
    // "Fernloeschung:" the value, cut to what its command to the pager
    // carries; "Eintrag:" and "Sonder:" the record's text, cut to the text
    // length of the pager, and empty when no blank comes before the first TAB.
    std::string text;
    // "Eintrag:" and "Sonder:": the numbers after the TAB (five address
    // bytes, or key and station). Each is read from its three characters:
    // blanks only, or nothing where the value ends before it, read 0.
    unsigned char fields[5] = {0, 0, 0, 0, 0};

    // "Summer:" or a field holds something other than a whole number 0..255
    // between blanks, or a field's number runs on into the character behind
    // it. Read any other way it would make "PC -> Pager" program another call
    // button or signal than the file names, so the line refuses the file.
    bool badNumber = false;
};

// Decodes one line as ReadPagLine gives it, all of it. A station or
// group-call text longer than `maxTextLength` is cut to it.
PagLine DecodePagLine(const std::string& line, unsigned maxTextLength);

// A whole file decoded, or why it cannot be loaded. A file is taken whole or
// not at all: half of one, mixed with what the window held before, would be
// a configuration that nobody wrote, ready to be sent to the pager.
struct PagFileContents {
    enum class Problem {
        None,
        RefusedLine,       // unrecognised, or with a bad number
        NoConfiguration,   // not one recognised line
        ReadError,
    };
    Problem problem = Problem::None;
    // The line that refused the file, as read.
    std::string refusedLine;
    // Every recognised line, in the order of the file; blank lines are
    // passed over. Only complete when there is no problem.
    std::vector<PagLine> lines;
};

// Reads and decodes the file to its end, or up to the first line that
// refuses it.
PagFileContents ReadPagFile(std::FILE* file, unsigned maxTextLength);

// The records that the station and group-call lines of one load fill, in
// the order of the lines; the index numbers in the lines are not read.
struct PagRecordFill {
    unsigned stationsRead = 0;
    unsigned groupCallsRead = 0;

    // Fills the next record from a station or group-call line; lines beyond
    // `stationCount` stations or 16 group calls are passed over.
    void Take(const PagLine& line, StationRecord* stations, std::uint32_t stationCount,
              GroupCallRecord* groups);
};
