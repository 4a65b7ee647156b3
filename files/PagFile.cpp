#include "PagFile.h"

#include "../pager/Replies.h"
#include "../pager/SettingCommands.h"

#include <algorithm>
#include <cstring>

namespace {

const char* const LineEnd = "\r\n";

std::string ThreeDigits(unsigned value)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%03u", value);
    return digits;
}

std::string Number(int value)
{
    return std::to_string(value);
}

// The keys in the order they are searched for in a line that begins with
// none of them.
struct KeyName {
    const char* text;
    PagKey key;
};
const KeyName Keys[] = {
    {"Pagername:", PagKey::PagerName}, {"Fernloeschung:", PagKey::RemoteDeleteText},
    {"FModus:", PagKey::RemoteDeleteMode}, {"Summer:", PagKey::Signal},
    {"Batterie:", PagKey::Battery},    {"LEmpfang:", PagKey::Charging},
    {"Konfig:", PagKey::Config},       {"Eintrag:", PagKey::Station},
    {"Sonder:", PagKey::GroupCall},
};

// The last address byte is read only when all three of its characters are
// there and field characters.
unsigned char LastAddressByte(const std::string& value, std::size_t start)
{
    if (start + 3 > value.size() || !std::all_of(value.begin() + start, value.begin() + start + 3, IsFieldCharacter))
        return 0;
    return ReadField(value.c_str(), static_cast<int>(start));
}

// A line that begins with a key is that key's line, whatever its text holds;
// only in a line that begins with none is a key searched for anywhere, so
// that files with something in front of the key still load.
PagKey KeyOfLine(const char* text)
{
    for (const KeyName& k : Keys)
        if (std::strncmp(text, k.text, std::strlen(k.text)) == 0)
            return k.key;
    for (const KeyName& k : Keys)
        if (std::strstr(text, k.text))
            return k.key;
    return PagKey::Unrecognised;
}

// A TAB, CR or LF inside a text would end the text or its line early.
std::string OnOneLine(std::string text)
{
    for (char& c : text)
        if (c == '\t' || c == '\r' || c == '\n')
            c = ' ';
    return text;
}

// "<index> <text>\t<numbers>": the text runs from after the first blank to
// the first TAB. A value without a blank, or with its TAB before the blank,
// fills no record. A text longer than the limit is cut to it: passing the
// line over would move every later record up by one.
void DecodeRecordLine(PagLine& line, unsigned maxTextLength, int numberFields)
{
    const std::string& value = line.value;
    const std::size_t blank = value.find(' ');
    const std::size_t tab = value.find('\t');
    if (blank == std::string::npos || (tab != std::string::npos && tab < blank))
        return;
    const std::size_t textEnd = tab == std::string::npos ? value.size() : tab;
    line.fillsRecord = true;
    line.text = value.substr(blank + 1, std::min<std::size_t>(textEnd - (blank + 1), maxTextLength));
    if (tab == std::string::npos)
        return;   // no numbers to read: they stay 0
    // Fields beyond the end of the value read as empty.
    for (int k = 0; k < numberFields; ++k)
        line.fields[k] = ReadField(value.c_str(), static_cast<int>(tab + 1 + 4 * k));
    if (numberFields == 4)
        line.fields[4] = LastAddressByte(value, tab + 17);
}

} // namespace

PagSettings PagSettingsOfTheModel()
{
    PagSettings settings;
    settings.pagerName = PagerName;
    settings.remoteDeleteText = RemoteDeleteText;
    settings.remoteDeleteBit2 = RemoteDeleteBit2;
    settings.signalFlags = SignalFlags;
    settings.modelCode = ModelCode;
    return settings;
}

std::vector<std::string> PagSettingsLines(const PagSettings& s)
{
    const int mode = RemoteDeleteMode(s.remoteDelete, s.remoteDeleteSend, s.remoteDeleteReceive,
                                      s.remoteDeleteBit2 ? 1 : 0);
    // Model class 0 keeps its buzzer in the check box alone.
    const int signal = s.modelCode == 0 ? (s.buzzer ? 2 : 0) : s.signalFlags;
    return {
        "Pagername:" + OnOneLine(s.pagerName),
        "Fernloeschung:" + OnOneLine(s.remoteDeleteText),
        "FModus:" + Number(mode),
        "Summer:" + Number(signal),
        "Batterie:" + Number(s.batteryDisplay ? 1 : 0),
        "LEmpfang:" + Number((s.chargeReception ? 1 : 0) + (s.stayOn ? 2 : 0)),
        "Konfig:" + Number(s.groupMode ? 4 : 0),
    };
}

std::string PagStationLine(unsigned index, const StationRecord& station)
{
    std::string line = "Eintrag:" + ThreeDigits(index) + " " + OnOneLine(FieldText(station.text)) + "\t";
    for (int k = 0; k < 5; ++k)
        line += (k ? " " : "") + ThreeDigits(station.address[k]);
    return line;
}

std::string PagGroupCallLine(unsigned index, const GroupCallRecord& group)
{
    return "Sonder:" + ThreeDigits(index) + " " + OnOneLine(FieldText(group.text)) + "\t" + ThreeDigits(group.key) +
           " " + ThreeDigits(group.station) + " ";
}

std::string PagFileBytes(const PagSettings& settings, const StationRecord* stations, std::uint32_t stationCount,
                         const GroupCallRecord* groups)
{
    std::string bytes;
    for (const std::string& line : PagSettingsLines(settings))
        bytes += line + LineEnd;
    const unsigned count = std::min<std::uint32_t>(stationCount, StationTableSize);
    for (unsigned i = 0; i < count; ++i)
        bytes += PagStationLine(i, stations[i]) + LineEnd;
    for (unsigned k = 0; k < GroupCallTableSize; ++k)
        bytes += PagGroupCallLine(k, groups[k]) + LineEnd;
    return bytes;
}

bool ReadPagLine(std::FILE* file, std::string& line)
{
    line.clear();
    while (line.size() < MaxPagLineLength) {
        int c = std::getc(file);
        if (c == EOF)
            break;
        if (c == '\r') {
            const int next = std::getc(file);
            if (next == '\n')
                c = '\n';
            else if (next != EOF)
                std::ungetc(next, file);
        }
        line += static_cast<char>(c);
        if (c == '\n')
            break;
    }
    // What came before a read error is no line to trust.
    return !line.empty() && !std::ferror(file);
}

PagLine DecodePagLine(const std::string& raw, unsigned maxTextLength)
{
    const char* text = raw.c_str();
    const std::size_t length = std::strlen(text);
    PagLine line;

    const char* colon = std::strchr(text, ':');
    if (colon) {
        const std::size_t start = static_cast<std::size_t>(colon - text) + 1;
        if (start < length)   // the line's last character is never part of the value
            line.value.assign(text + start, std::min(length - 1 - start, MaxPagValueLength));
    }

    line.key = KeyOfLine(text);

    const char first = line.value.empty() ? '\0' : line.value[0];
    switch (line.key) {
    case PagKey::RemoteDeleteMode:
        line.remoteDeleteMode = first >= '0' && first <= '7' ? first - '0' : 0;
        break;
    case PagKey::Signal:
        line.signalFlags = static_cast<unsigned char>(LeadingNumber(line.value.c_str()));
        line.checked = first == '2';
        break;
    case PagKey::Battery:
        line.checked = first == '1';
        break;
    case PagKey::Charging:
        line.chargingBits = first >= '1' && first <= '3' ? first - '0' : 0;
        break;
    case PagKey::Config:
        // Compared as a signed character: bytes from 0x80 up are below '3'.
        line.checked = static_cast<signed char>(first) > '3';
        break;
    case PagKey::Station:
        DecodeRecordLine(line, maxTextLength, 4);
        break;
    case PagKey::GroupCall:
        DecodeRecordLine(line, maxTextLength, 2);
        break;
    default:
        break;
    }
    return line;
}

void PagRecordFill::Take(const PagLine& line, StationRecord* stations, std::uint32_t stationCount,
                         GroupCallRecord* groups)
{
    if (!line.fillsRecord)
        return;
    if (line.key == PagKey::Station && stationsRead < std::min<std::uint32_t>(stationCount, StationTableSize)) {
        StationRecord& station = stations[stationsRead++];
        StoreText(station.text, line.text);
        std::memcpy(station.address, line.fields, sizeof station.address);
    } else if (line.key == PagKey::GroupCall && groupCallsRead < GroupCallTableSize) {
        GroupCallRecord& group = groups[groupCallsRead++];
        StoreText(group.text, line.text);
        group.key = line.fields[0];
        group.station = line.fields[1];
    }
}
