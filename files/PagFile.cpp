#include "PagFile.h"

#include "../pager/Replies.h"
#include "../pager/SettingCommands.h"
#include "../pager/TransferCommands.h"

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

// The three-character field at `start`, as far as the value reaches. A NUL
// earlier in the line must not end the value for the field, so the field is
// read on its own, and a NUL inside it is skipped like a blank.
unsigned char FieldOfValue(const std::string& value, std::size_t start)
{
    std::string field = start < value.size() ? value.substr(start, 3) : std::string();
    std::replace(field.begin(), field.end(), '\0', ' ');
    return ReadField(field.c_str(), 0);
}

// The last address byte is read only when all three of its characters are
// there and field characters.
unsigned char LastAddressByte(const std::string& value, std::size_t start)
{
    if (start + 3 > value.size() || !std::all_of(value.begin() + start, value.begin() + start + 3, IsFieldCharacter))
        return 0;
    return FieldOfValue(value, start);
}

// A line that begins with a key is that key's line, whatever its text holds;
// only in a line that begins with none is a key searched for anywhere, so
// that files with something in front of the key still load.
PagKey KeyOfLine(const std::string& line)
{
    for (const KeyName& k : Keys)
        if (line.compare(0, std::strlen(k.text), k.text) == 0)
            return k.key;
    for (const KeyName& k : Keys)
        if (line.find(k.text) != std::string::npos)
            return k.key;
    return PagKey::Unrecognised;
}

// A TAB, CR or LF inside a text would end the text or its line early, and an
// STX or ETX would end the text inside the command that takes it to the pager.
std::string ControlsAsBlanks(std::string text)
{
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    return text;
}

// A text from the file as the model takes it: no longer than `length`, and
// without control characters.
std::string TextForModel(const std::string& text, std::size_t length)
{
    return ControlsAsBlanks(text.substr(0, length));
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
    line.text = TextForModel(value.substr(blank + 1, textEnd - (blank + 1)), maxTextLength);
    if (tab == std::string::npos)
        return;   // no numbers to read: they stay 0
    // Fields beyond the end of the value read as empty.
    for (int k = 0; k < numberFields; ++k)
        line.fields[k] = FieldOfValue(value, tab + 1 + 4 * k);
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
        "Pagername:" + ControlsAsBlanks(s.pagerName),
        "Fernloeschung:" + ControlsAsBlanks(s.remoteDeleteText),
        "FModus:" + Number(mode),
        "Summer:" + Number(signal),
        "Batterie:" + Number(s.batteryDisplay ? 1 : 0),
        "LEmpfang:" + Number((s.chargeReception ? 1 : 0) + (s.stayOn ? 2 : 0)),
        "Konfig:" + Number(s.groupMode ? 4 : 0),
    };
}

std::string PagStationLine(unsigned index, const StationRecord& station)
{
    std::string line = "Eintrag:" + ThreeDigits(index) + " " + ControlsAsBlanks(FieldText(station.text)) + "\t";
    for (int k = 0; k < 5; ++k)
        line += (k ? " " : "") + ThreeDigits(station.address[k]);
    return line;
}

std::string PagGroupCallLine(unsigned index, const GroupCallRecord& group)
{
    return "Sonder:" + ThreeDigits(index) + " " + ControlsAsBlanks(FieldText(group.text)) + "\t" + ThreeDigits(group.key) +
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
    while (line.size() <= MaxPagLineLength) {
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
    PagLine line;
    if (raw.size() > MaxPagLineLength)
        return line;

    // Only the line feed is no part of the value: a last line may lack it.
    const std::size_t end = !raw.empty() && raw.back() == '\n' ? raw.size() - 1 : raw.size();
    const std::size_t colon = raw.find(':');
    if (colon != std::string::npos && colon < end)
        line.value = raw.substr(colon + 1, end - (colon + 1));

    line.key = KeyOfLine(raw);

    const char first = line.value.empty() ? '\0' : line.value[0];
    switch (line.key) {
    case PagKey::PagerName:
        line.text = TextForModel(line.value, MaxPagerNameLength);
        break;
    case PagKey::RemoteDeleteText:
        line.text = TextForModel(line.value, MaxRemoteDeleteTextLength);
        break;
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
