#include "PagFile.h"

#include "../pager/SettingCommands.h"
#include "../pager/TransferCommands.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Blanks, a whole number 0..255, blanks; all blanks, or nothing, read 0.
// Anything else, a sign or a second number included, is no such number.
bool WholeByte(const std::string& text, unsigned char& number)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        number = 0;
        return true;
    }
    const std::size_t end = text.find_last_not_of(' ') + 1;
    unsigned value = 0;
    for (std::size_t p = first; p < end; ++p) {
        if (text[p] < '0' || text[p] > '9')
            return false;
        value = std::min(value * 10 + static_cast<unsigned>(text[p] - '0'), 256u);
    }
    if (value > 255)
        return false;
    number = static_cast<unsigned char>(value);
    return true;
}

// The three-character field at `start`, as far as the value reaches. A digit
// just behind it belongs to a number that runs on beyond the field, whose
// digits the field would cut: that is no number of this field either.
bool ReadFieldOfValue(const std::string& value, std::size_t start, unsigned char& number)
{
    const std::string field = start < value.size() ? value.substr(start, 3) : std::string();
    const std::size_t behind = start + 3;
    if (behind < value.size() && value[behind] >= '0' && value[behind] <= '9')
        return false;
    return WholeByte(field, number);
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
// the first TAB. A text longer than the limit is cut to it, and a value with
// no blank before its first TAB has an empty text (its blank deleted by
// hand): passing either line over would move every later record up by one.
void DecodeRecordLine(PagLine& line, unsigned maxTextLength, int numberFields)
{
    const std::string& value = line.value;
    const std::size_t blank = value.find(' ');
    const std::size_t tab = value.find('\t');
    if (blank < tab) {
        const std::size_t textEnd = tab == std::string::npos ? value.size() : tab;
        line.text = TextForModel(value.substr(blank + 1, textEnd - (blank + 1)), maxTextLength);
    }
    if (tab == std::string::npos)
        return;   // no numbers to read: they stay 0
    for (int k = 0; k < numberFields; ++k)
        if (!ReadFieldOfValue(value, tab + 1 + 4 * k, line.fields[k]))
            line.badNumber = true;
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

std::FILE* OpenPagFile(const char* path)
{
    // Opening a device can do something (a tape rewinds), so it is not
    // opened at all. Without O_NONBLOCK the open itself would wait for a
    // FIFO's writer, should one have taken the file's place since.
    struct stat before;
    if (::stat(path, &before) != 0 || !S_ISREG(before.st_mode))
        return nullptr;
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat status;
    std::FILE* file = nullptr;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode))
        file = ::fdopen(fd, "rb");
    if (!file)
        ::close(fd);
    return file;
}

bool ReadPagLine(std::FILE* file, std::string& line)
{
    line.clear();
    while (line.size() <= MaxPagLineLength) {
        int c = std::getc(file);
        if (c == EOF)
            break;
        if (c == '\r') {
            c = '\n';
            const int next = std::getc(file);
            if (next != '\n' && next != EOF)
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

    // Blank lines are what hand-editing leaves most often, anywhere in a file.
    const bool blank = raw.find_first_not_of(" \t") >= end;
    line.key = blank ? PagKey::Blank : KeyOfLine(raw);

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
        line.badNumber = !WholeByte(line.value, line.signalFlags);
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
        DecodeRecordLine(line, maxTextLength, 5);
        break;
    case PagKey::GroupCall:
        DecodeRecordLine(line, maxTextLength, 2);
        break;
    default:
        break;
    }
    return line;
}

PagFileContents ReadPagFile(std::FILE* file, unsigned maxTextLength)
{
    PagFileContents contents;
    std::string raw;
    while (ReadPagLine(file, raw)) {
        PagLine line = DecodePagLine(raw, maxTextLength);
        if (line.key == PagKey::Blank)
            continue;
        if (line.key == PagKey::Unrecognised || line.badNumber) {
            contents.problem = PagFileContents::Problem::RefusedLine;
            contents.refusedLine = raw;
            return contents;
        }
        contents.lines.push_back(std::move(line));
    }
    if (std::ferror(file))
        contents.problem = PagFileContents::Problem::ReadError;
    else if (contents.lines.empty())
        contents.problem = PagFileContents::Problem::NoConfiguration;
    return contents;
}

void PagRecordFill::Take(const PagLine& line, StationRecord* stations, std::uint32_t stationCount,
                         GroupCallRecord* groups)
{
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
