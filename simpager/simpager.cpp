/*
 * Simulates the pager behind the hidapi calls. The extern "C" hid_* functions reach one
 * process-wide Device through device() under a single mutex. Each write is answered by respond()
 * or by a fixed override, and the reply is queued as input reports that reads then take in order.
 * The simpager functions let a test change that state, inject faults and read back what was sent.
 * The preload build is steered by environment variables and a control file instead. Open handles
 * are kept in a set, so a call on a closed one is seen and counted.
 */
#include "simpager.h"

// The shared build hides everything except the hid_* set, so the preloaded
// copy neither clashes with nor binds to symbols of the program it lives in.
#pragma GCC visibility push(default)
#include <hidapi.h>
#pragma GCC visibility pop

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <deque>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>
#include <thread>

// The handle that the simulated calls give out. Once marked Unplugged or Rebooted it stays so, and
// a pager plugged in again needs a new open.
struct hid_device_ {
    // Rebooted: the device went to its bootloader. What was already queued
    // can still be read, then reads give 0 and writes fail.
    enum class Link { Live, Unplugged, Rebooted };
    Link link = Link::Live;
    // Set by hid_set_nonblocking. hid_read on a nonblocking handle then polls once instead of
    // waiting.
    bool nonblocking = false;
    // A blocking read on it found nothing for the whole limit: the program
    // would hang here on the device. Told once; later blocking reads return at once.
    bool hung = false;
    int unit = 0;  // 0: the first pager, 1: the second
    // Belongs to the handle. destroyHandle frees it, and hid_get_device_info returns it as is.
    hid_device_info* info = nullptr;
};

namespace simpager {
namespace {

using Clock = std::chrono::steady_clock;
using Report = std::array<unsigned char, kInputReportSize>;

// An input report on its way: it can be read from `due` on, and the reports
// behind it not before it. One sent `afterRead` after the report before it
// was read is due only from that read on.
struct Pending {
    Report report;
    Clock::time_point due;
    // Set while the report waits on the one before it. It is reset once that report is read and
    // due is set from it.
    std::optional<Clock::duration> afterRead;
};
using Input = std::deque<Pending>;

#ifdef SIMPAGER_PRELOAD
// In the preloaded build the environment is applied, trace writes lines, and auto-press starts on.
constexpr bool kPreloadBuild = true;
#else
constexpr bool kPreloadBuild = false;
#endif

constexpr char kStx = '\x02';
constexpr char kEtx = '\x03';
// Bytes behind the NUL of an input report are not cleared on the real
// device either; a recognisable non-zero filler shows parsers that overrun.
constexpr unsigned char kFiller = 0xA5;
// Units 0 and 1 are picked by these paths in hid_open_path and by these serials in hid_open.
constexpr const char* kPaths[2] = {"simpager:0", "simpager:1"};
constexpr const wchar_t* kManufacturer = L"simpager";
constexpr const wchar_t* kProduct = L"Simulated pager";
constexpr const wchar_t* kSerials[2] = {L"SIM-0001", L"SIM-0002"};
// The reply that respond gives to a known command whose argument it rejects.
constexpr const char* kRefused = "Fehler";

// A reply fixed for every command that begins with prefix. An empty prefix matches all commands.
struct Override {
    std::string prefix;
    std::string reply;
};

// The second unit has its own state and input queue but no attach flag. It is listed whenever it
// exists and is not in its bootloader.
struct SecondPager {
    Pager pager;
    Input pending;
};

// All simulated state: the first pager, the faults to inject, the overrides, the records of what
// was sent, and the counters. reset() replaces it whole.
struct Device {
    Pager pager;
    bool attached = true;
    bool openFails = false;
    // While silent, commands are still taken and recorded, but no reply is queued.
    bool silent = false;
    // Each count falls by one per call it fails. While it is above zero, the next write of that
    // kind, or the next read, returns -1.
    int pollWriteFailures = 0;
    int commandWriteFailures = 0;
    int readFailures = 0;
    // Later entries win, because takeOverride searches these from the back.
    std::vector<Override> replies;
    std::deque<Override> repliesOnce;
    Input pending;
    std::optional<SecondPager> second;
    // commands holds every written text except "Poll!". writes holds all of them. traffic holds
    // each write as "-> " and each read as "<- ".
    std::vector<std::string> commands;
    std::vector<std::string> writes;
    std::vector<std::string> traffic;
    int enumerateCount = 0;
    int openCount = 0;
    int readCount = 0;
    int closeCount = 0;
    int staleHandleCalls = 0;
    // known() checks membership here, so a pointer that is not in this set counts as a stale
    // handle.
    std::set<hid_device*> handles;
    // Closed handles stay allocated until the next reset, so that a later
    // open never gets the same address and a call that still uses the old
    // one is seen as a call on a closed handle.
    std::vector<std::unique_ptr<hid_device>> closed;

    // In learn mode, presses a call button by itself autoPressDelay after the session begins, once
    // per session.
    bool autoPress = kPreloadBuild;
    Clock::duration autoPressDelay = std::chrono::seconds(2);
    bool learnSession = false;  // auto-press has seen the current learn session
    bool learnPressed = false;
    Clock::time_point pressDue;
    // The last byte of the next auto-pressed address. It cycles through 1 to 255.
    unsigned char nextAutoAddress = 1;

    std::string controlPath;
    std::string controlWord;   // the last word taken from the control file
    // Called with each written command except a poll, even one whose write is made to fail, after
    // the lock is released.
    CommandHook commandHook = nullptr;
};

// Atomic because hid_error reads it without taking the lock.
std::atomic<const wchar_t*> gLastError{L"Success"};

void reportToStderr(const char* message)
{
    std::fprintf(stderr, "simpager: %s\n", message);
}

// Outlives reset(): it belongs to whoever runs the device, not to its state.
std::atomic<MisuseHandler> gMisuseHandler{reportToStderr};

std::mutex& lock()
{
    // A single mutex guards the whole Device. As a static local, it exists from its first call on.
    static std::mutex m;
    return m;
}

void applyEnvironment(Device& d)
{
    // An empty SIMPAGER_MODEL is ignored, and so is an empty SIMPAGER_CONTROL.
    if (const char* model = std::getenv("SIMPAGER_MODEL"); model && *model)
        d.pager.modelText = model;
    auto flag = [](const char* name, bool& target) {
        const char* v = std::getenv(name);
        // Only "1" and "0" change a flag. Any other value leaves it as it was.
        if (v && std::strcmp(v, "1") == 0)
            target = true;
        else if (v && std::strcmp(v, "0") == 0)
            target = false;
    };
    flag("SIMPAGER_REPEATER", d.pager.hasRepeater);
    // SIMPAGER_ABSENT works on the inverse of attached.
    bool absent = !d.attached;
    flag("SIMPAGER_ABSENT", absent);
    d.attached = !absent;
    if (const char* control = std::getenv("SIMPAGER_CONTROL"); control && *control)
        d.controlPath = control;
}

Device makeInitialDevice()
{
    Device d;
    // Only the preload build reads the environment. Other builds start from the defaults.
    if (kPreloadBuild)
        applyEnvironment(d);
    return d;
}

// Built on first use: a preloaded copy may be called before static
// constructors of the program have run.
Device& device()
{
    // The first call builds the Device, so the preloaded environment is read then.
    static Device d = makeInitialDevice();
    return d;
}

bool listed(const Device& d)
{
    // Listed means found by enumerate and open: plugged in and not in its bootloader.
    return d.attached && !d.pager.inBootloader;
}

bool secondListed(const Device& d)
{
    return d.second && !d.second->pager.inBootloader;
}

Pager& pagerOf(Device& d, const hid_device* h)
{
    // Unit 1 with no second pager falls back to the first pager. inputOf does the same.
    return h->unit == 1 && d.second ? d.second->pager : d.pager;
}

Input& inputOf(Device& d, const hid_device* h)
{
    return h->unit == 1 && d.second ? d.second->pending : d.pending;
}

bool known(const Device& d, hid_device* h)
{
    return h && d.handles.count(h) != 0;
}

hid_device_::Link linkOf(Device& d, const hid_device* h)
{
    // A live handle on a pager that is now in its bootloader counts as Rebooted, even when no
    // killHandles call marked it.
    if (h->link == hid_device_::Link::Live && pagerOf(d, h).inBootloader)
        return hid_device_::Link::Rebooted;
    return h->link;
}

void trace(const std::string& line)
{
    if (!kPreloadBuild)
        return;
    // The path is read once. Each line reopens the file in append mode, and nothing is written
    // when SIMPAGER_TRACE is unset or empty.
    static const char* const path = std::getenv("SIMPAGER_TRACE");
    if (!path || !*path)
        return;
    if (std::FILE* file = std::fopen(path, "a")) {
        std::fprintf(file, "%s\n", line.c_str());
        std::fclose(file);
    }
}

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    va_list again;
    va_copy(again, args);
    // The first vsnprintf only measures the text. The second writes it from a copy of the argument
    // list, because the first pass used up the original. An empty result or a format error gives
    // an empty string.
    const int n = std::vsnprintf(nullptr, 0, fmt, args);
    va_end(args);
    std::string out;
    if (n > 0) {
        std::vector<char> buf(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), fmt, again);
        out.assign(buf.data(), static_cast<std::size_t>(n));
    }
    va_end(again);
    return out;
}

char* copyString(const char* s)
{
    // Allocated with new[], so that freeInfo's delete[] matches it.
    const std::size_t n = std::strlen(s) + 1;
    char* out = new char[n];
    std::memcpy(out, s, n);
    return out;
}

wchar_t* copyWide(const wchar_t* s)
{
    const std::size_t n = std::wcslen(s) + 1;
    wchar_t* out = new wchar_t[n];
    std::wmemcpy(out, s, n);
    return out;
}

hid_device_info* makeInfo(int unit)
{
    // Each call builds a fresh node that the caller frees with freeInfo, directly or through
    // hid_free_enumeration.
    auto* info = new hid_device_info{};
    info->path = copyString(kPaths[unit]);
    info->vendor_id = kVendorId;
    info->product_id = kProductId;
    info->serial_number = copyWide(kSerials[unit]);
    info->release_number = 0x0100;
    info->manufacturer_string = copyWide(kManufacturer);
    info->product_string = copyWide(kProduct);
    info->usage_page = 0xFF00;
    info->usage = 0x0001;
    info->interface_number = 0;
    info->next = nullptr;
    info->bus_type = HID_API_BUS_USB;
    return info;
}

void freeInfo(hid_device_info* info)
{
    // Frees the whole chain from info on. A null info does nothing.
    while (info) {
        hid_device_info* next = info->next;
        delete[] info->path;
        delete[] info->serial_number;
        delete[] info->manufacturer_string;
        delete[] info->product_string;
        delete info;
        info = next;
    }
}

void destroyHandle(Device& d, hid_device* h)
{
    // The info is freed at once, but the handle object is only moved into closed.
    d.handles.erase(h);
    freeInfo(h->info);
    h->info = nullptr;
    d.closed.emplace_back(h);
}

void killHandles(Device& d, int unit, hid_device_::Link why)
{
    for (hid_device* handle : d.handles) {
        if (handle->unit != unit)
            continue;
        // Unplugged overrides any state. Rebooted marks only handles that are still live, so an
        // unplugged handle never turns back into a rebooted one.
        if (handle->link == hid_device_::Link::Live || why == hid_device_::Link::Unplugged)
            handle->link = why;
    }
}

void unplugFirst(Device& d)
{
    d.attached = false;
    // Queued input of the first pager goes with it, so nothing old is read after it is plugged in
    // again.
    d.pending.clear();
    killHandles(d, 0, hid_device_::Link::Unplugged);
}

// The word that the control file holds now, if it holds a new one.
void followControl(Device& d)
{
    if (d.controlPath.empty())
        return;
    std::ifstream in(d.controlPath);
    std::string word;
    // Only the last whitespace-separated word counts: a file holding "mute answer" acts as
    // "answer".
    for (std::string next; in >> next;)
        word = next;
    // Empty: not written yet, or caught between truncating and writing.
    if (word.empty() || word == d.controlWord)
        return;
    // Stored even when the word is unknown, so its warning is given only once until the word
    // changes.
    d.controlWord = word;
    if (word == "mute") {
        d.silent = true;
    } else if (word == "answer") {
        d.silent = false;
    } else if (word == "unplug") {
        unplugFirst(d);
    } else if (word == "plug") {
        // Plugging in also takes the pager out of its bootloader. Handles killed before stay dead.
        d.attached = true;
        d.pager.inBootloader = false;
    } else {
        reportToStderr(("control file: \"" + word + "\" is none of mute, answer, unplug, plug").c_str());
    }
}

void queue(Input& input, std::string_view bytes, std::optional<Clock::duration> afterRead = std::nullopt)
{
    Pending p;
    Report& r = p.report;
    // A text shorter than a report ends with a NUL, and the rest stays filler. A longer one is cut
    // to the report size with no NUL.
    r.fill(kFiller);
    const std::size_t n = std::min(bytes.size(), r.size());
    std::memcpy(r.data(), bytes.data(), n);
    if (n < r.size())
        r[n] = 0;
    // A report that waits on the one before it gets the latest possible due time until that report
    // is read.
    p.due = afterRead ? Clock::time_point::max() : Clock::now();
    p.afterRead = afterRead;
    input.push_back(p);
}

void pressButton(Device& d, const unsigned char a[5])
{
    // The press always goes to the first pager's queue, with each address byte written in decimal.
    queue(d.pending, format("Funkruf empfangen Adresse: %u %u %u %u %u", a[0], a[1], a[2], a[3], a[4]));
}

void checkAutoPress(Device& d)
{
    // A learn session ends whenever learn mode is off or auto-press is turned off. The next call
    // with both on begins a new one and restarts the delay.
    if (!d.autoPress || !d.pager.learnMode) {
        d.learnSession = false;
        return;
    }
    const auto now = Clock::now();
    if (!d.learnSession) {
        d.learnSession = true;
        d.learnPressed = false;
        d.pressDue = now + d.autoPressDelay;
    }
    // If the pager is not listed when the press falls due, the press waits until it is listed
    // again, still only once per session.
    if (!d.learnPressed && now >= d.pressDue && listed(d)) {
        const unsigned char address[5] = {1, 2, 3, 4, d.nextAutoAddress};
        pressButton(d, address);
        // 255 % 255 + 1 is 1, so after address byte 255 the next one is 1.
        d.nextAutoAddress = static_cast<unsigned char>(d.nextAutoAddress % 255 + 1);
        d.learnPressed = true;
    }
}

// --- command parsing ---

bool take(std::string_view& s, std::string_view prefix)
{
    // s loses the prefix only when it matches. Otherwise s is left as it was.
    if (s.substr(0, prefix.size()) != prefix)
        return false;
    s.remove_prefix(prefix.size());
    return true;
}

// Whole text must be decimal digits; the digit limit keeps it clear of overflow.
std::optional<unsigned long> number(std::string_view s, std::size_t maxDigits = 9)
{
    // Nine digits stay below 1e9, which fits an unsigned long. An empty text is not a number.
    if (s.empty() || s.size() > maxDigits)
        return std::nullopt;
    unsigned long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return std::nullopt;
        v = v * 10 + static_cast<unsigned long>(c - '0');
    }
    return v;
}

// Accepts only 0 to count - 1.
std::optional<unsigned long> index(std::string_view s, int count)
{
    auto n = number(s);
    if (!n || *n >= static_cast<unsigned long>(count))
        return std::nullopt;
    return n;
}

struct Record {
    unsigned long index = 0;
    std::string text;
    std::vector<unsigned char> fields;
};

// "<index> <STX>text<ETX> nnn nnn ... Ende" with `fieldCount` byte values.
std::optional<Record> parseRecord(std::string_view s, int count, std::size_t fieldCount)
{
    Record r;
    const std::size_t blank = s.find(' ');
    if (blank == std::string_view::npos)
        return std::nullopt;
    auto idx = index(s.substr(0, blank), count);
    if (!idx)
        return std::nullopt;
    r.index = *idx;
    s.remove_prefix(blank + 1);
    // STX must come directly after the single blank behind the index.
    if (!take(s, std::string_view(&kStx, 1)))
        return std::nullopt;
    const std::size_t etx = s.find(kEtx);
    if (etx == std::string_view::npos)
        return std::nullopt;
    // The text may hold anything but ETX, blanks included, and ends at the first ETX.
    r.text = std::string(s.substr(0, etx));
    s.remove_prefix(etx + 1);
    for (std::size_t i = 0; i < fieldCount; ++i) {
        if (!take(s, " "))
            return std::nullopt;
        std::size_t digits = 0;
        // Digits are counted before number() checks them. "0001" fails as four digits, "256" fails
        // the bound, and no digits at all fails as empty.
        while (digits < s.size() && s[digits] >= '0' && s[digits] <= '9')
            ++digits;
        auto v = number(s.substr(0, digits), 3);
        if (!v || *v > 255)
            return std::nullopt;
        r.fields.push_back(static_cast<unsigned char>(*v));
        s.remove_prefix(digits);
    }
    // Exactly " Ende" must follow the last field. Anything more or less refuses the record.
    if (s != " Ende")
        return std::nullopt;
    return r;
}

std::string listReply(const std::string& text, const std::string& head, unsigned long idx)
{
    // head begins with a blank, so the first field sits two places past the ETX, where
    // ParseRecordReply reads it. Example: index 2, text "A" and head " 001 002" give "Pos:2
    // Text:A<ETX> 001 002 Ende".
    return "Pos:" + std::to_string(idx) + " Text:" + text + kEtx + head + " Ende";
}

// Answers one command the way the pager firmware does, changing its state.
// A second report that the firmware sends some time after the answer goes to
// `followUp`.
std::string respond(Device& d, int unit, std::string_view cmd, std::string& followUp)
{
    Pager& p = unit == 1 && d.second ? d.second->pager : d.pager;
    std::string_view arg = cmd;

    // The model query is answered with modelText alone.
    if (cmd == ">@")
        return p.modelText;
    if (cmd == ">Bootloader") {
        p.inBootloader = true;
        // Every live handle of this unit is marked Rebooted. What is already queued can still be
        // read, but later writes fail.
        killHandles(d, unit, hid_device_::Link::Rebooted);
        return "Bootloader gestartet";
    }

    if (cmd == ">List Modus_Fernloeschung")
        return format("Modus_Fernloeschung:%d", p.remoteDeleteMode);
    // These two List replies end in a carriage return. The numeric ones do not.
    if (cmd == ">List Text_Fernloeschung")
        return "Text_Fernloeschung: " + p.remoteDeleteText + "\r";
    if (cmd == ">List Adresstext")
        return "Adresstext: " + p.pagerName + "\r";
    if (cmd == ">List Debug")
        return format("Debug:%d", p.debug);
    if (cmd == ">List E_Vibration")
        return format("E_Vibration:%03d", p.signal);
    if (cmd == ">List Konfiguration")
        return format("Konfiguration:%d", p.config);

    if (take(arg, ">Setze Debug:")) {
        auto n = number(arg);
        // Debug takes only 0 or 1, and the reply pads it to three digits.
        if (!n || *n > 1)
            return kRefused;
        p.debug = static_cast<int>(*n);
        return format("Setze Debug:%03d uebernommen", p.debug);
    }
    if (take(arg, ">Setze E_Vibration:")) {
        auto n = number(arg);
        if (!n)
            return kRefused;
        // Any number of up to nine digits is taken and cut to its low byte: 300 becomes 44.
        p.signal = static_cast<int>(*n & 0xFF);
        return format("Setze E_Vibration:%03d uebernommen", p.signal);
    }
    if (take(arg, ">Setze Modus_Fernloeschung:")) {
        auto n = number(arg);
        // Mode and configuration each take 0 to 7, three bits.
        if (!n || *n > 7)
            return kRefused;
        p.remoteDeleteMode = static_cast<int>(*n);
        return format("Setze Modus_Fernloeschung:%d uebernommen", p.remoteDeleteMode);
    }
    if (take(arg, ">Setze Konfiguration:")) {
        auto n = number(arg);
        if (!n || *n > 7)
            return kRefused;
        p.config = static_cast<int>(*n);
        return format("Setze Konfiguration:%d uebernommen", p.config);
    }
    if (take(arg, ">Setze Text_Fernloeschung:")) {
        p.remoteDeleteText = std::string(arg);
        // writeReport queues this text so that it falls due kFollowUpDelay after the reply is
        // read.
        followUp = "Text_Fernloeschung: " + p.remoteDeleteText + "\r";
        return "Setze Text_Fernloeschung uebernommen";
    }
    if (take(arg, ">Setze Adresstext:")) {
        // Unlike the remote-deletion text, the name gets no second report.
        p.pagerName = std::string(arg);
        return "Setze Adresstext uebernommen";
    }

    if (take(arg, ">Setze:")) {
        auto r = parseRecord(arg, kStationCount, 5);
        if (!r)
            return kRefused;
        // parseRecord has already bounded the index below kStationCount.
        Station& s = p.stations[r->index];
        s.text = r->text;
        // Exactly five fields were parsed, so the whole address is replaced.
        std::copy(r->fields.begin(), r->fields.end(), s.address);
        return format("Pos:%lu uebernommen", r->index);
    }
    if (take(arg, ">Se-Kueche:")) {
        auto r = parseRecord(arg, kGroupCount, 2);
        if (!r)
            return kRefused;
        GroupCall& g = p.groups[r->index];
        g.text = r->text;
        g.station = r->fields[0];
        g.key = r->fields[1];
        return format("Pos:%lu uebernommen", r->index);
    }
    if (take(arg, ">Lese:")) {
        auto i = index(arg, kStationCount);
        if (!i)
            return kRefused;
        const Station& s = p.stations[*i];
        const unsigned char* a = s.address;
        return listReply(s.text, format(" %03u %03u %03u %03u %03u", a[0], a[1], a[2], a[3], a[4]), *i);
    }
    if (take(arg, ">Le-Kueche:")) {
        auto i = index(arg, kGroupCount);
        if (!i)
            return kRefused;
        const GroupCall& g = p.groups[*i];
        return listReply(g.text, format(" %03u %03u", g.station, g.key), *i);
    }

    if (take(arg, ">Setze Lernmodus:")) {
        if (arg != "0" && arg != "1")
            return kRefused;
        p.learnMode = arg == "1";
        // Only the first pager's auto-press follows learn mode. Setting it again, even to on while
        // already on, restarts the press delay.
        if (unit == 0)
            d.learnSession = false;  // a fresh learn session, also when already on
        return p.learnMode ? "Lernmodus : 1 uebernommen" : "Lernmodus : 0 uebernommen";
    }

    if (take(arg, ">Setze Repeatertest:")) {
        // A pager without a repeater answers the repeater commands with its own "unbekannt" words,
        // not with kRefused.
        if (!p.hasRepeater)
            return "Repeatertest unbekannt";
        // Only the argument "1" is taken.
        return arg == "1" ? "Setze Repeatertest uebernommen" : kRefused;
    }
    if (cmd == ">Lese Repeaterstatus") {
        if (!p.hasRepeater)
            return "Repeaterstatus unbekannt";
        return format("Repeaterstatus aktuell: 01 %02d:%02d", p.repeaterHour, p.repeaterMinute);
    }
    if (take(arg, ">Setze Repeateruhrzeit:")) {
        // The clock text is stored as given, with no check.
        p.lastRepeaterClock = std::string(arg);
        return "Setze Repeateruhrzeit uebernommen";
    }

    // Any command not matched above, the empty one included, gets this reply rather than kRefused.
    return "Unbekannter Befehl";
}

// One-shot overrides come first, in the order they were queued, and each is used once. After them
// come the standing ones, newest first.
std::optional<std::string> takeOverride(Device& d, const std::string& cmd)
{
    auto matches = [&](const Override& o) { return cmd.compare(0, o.prefix.size(), o.prefix) == 0; };
    auto once = std::find_if(d.repliesOnce.begin(), d.repliesOnce.end(), matches);
    if (once != d.repliesOnce.end()) {
        std::string reply = once->reply;
        d.repliesOnce.erase(once);
        return reply;
    }
    auto kept = std::find_if(d.replies.rbegin(), d.replies.rend(), matches);
    if (kept != d.replies.rend())
        return kept->reply;
    return std::nullopt;
}

// Runs under the lock. It checks the handle, its link and the report shape, then records the text,
// applies any injected failure and queues the reply. command receives the text for the hook unless
// the write was a poll.
int writeReport(hid_device* h, const unsigned char* data, std::size_t length, std::string& command)
{
    Device& d = device();
    if (!known(d, h) || !data) {
        gLastError = L"Invalid device or buffer";
        return -1;
    }
    if (linkOf(d, h) != hid_device_::Link::Live) {
        gLastError = L"Device disconnected";
        return -1;
    }
    // The report must be exactly kOutputReportSize long, with report ID 0 first.
    if (length != kOutputReportSize || data[0] != 0) {
        gLastError = L"Invalid output report";
        return -1;
    }

    const char* text = reinterpret_cast<const char*>(data + 1);
    const std::size_t room = length - 1;
    const void* nul = std::memchr(text, 0, room);
    // The text ends at the first NUL. With no NUL it takes the whole rest of the report.
    const std::size_t n = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - text) : room;
    const std::string cmd(text, n);

    d.writes.push_back(cmd);
    d.traffic.push_back("-> " + cmd);
    // A poll is only recorded. It gets no reply and no entry in commands.
    if (cmd == "Poll!") {
        if (d.pollWriteFailures > 0) {
            --d.pollWriteFailures;
            gLastError = L"Write failed";
            return -1;
        }
        return static_cast<int>(length);
    }

    d.commands.push_back(cmd);
    command = cmd;
    trace(cmd);
    if (d.commandWriteFailures > 0) {
        --d.commandWriteFailures;
        gLastError = L"Write failed";
        return -1;
    }
    // Silent: the command was taken but no reply is queued, so the program's next read finds
    // nothing.
    if (d.silent)
        return static_cast<int>(length);

    Input& input = inputOf(d, h);
    // An override replaces respond entirely. The pager's state does not change, and no follow-up
    // or auto-press runs.
    if (auto reply = takeOverride(d, cmd)) {
        queue(input, *reply);
    } else {
        std::string followUp;
        queue(input, respond(d, h->unit, cmd, followUp));
        // The follow-up falls due only after the reply ahead of it has been read, plus the delay.
        if (!followUp.empty())
            queue(input, followUp, std::chrono::duration_cast<Clock::duration>(kFollowUpDelay));
        if (h->unit == 0)
            checkAutoPress(d);
    }
    return static_cast<int>(length);
}

// -1: error, 0: nothing pending, otherwise bytes copied.
int readPending(Device& d, hid_device* h, unsigned char* data, std::size_t length)
{
    if (!known(d, h) || !data) {
        gLastError = L"Invalid device or buffer";
        return -1;
    }
    const auto link = linkOf(d, h);
    // A rebooted handle still reads what is queued. Only an unplugged one fails here.
    if (link == hid_device_::Link::Unplugged) {
        gLastError = L"Device disconnected";
        return -1;
    }
    // An injected read failure is used up even when nothing is queued.
    if (d.readFailures > 0) {
        --d.readFailures;
        gLastError = L"Read failed";
        return -1;
    }
    if (link == hid_device_::Link::Live && h->unit == 0)
        checkAutoPress(d);
    Input& input = inputOf(d, h);
    // Only the front report counts: a later report that is already due waits behind it.
    if (input.empty() || input.front().due > Clock::now())
        return 0;
    const Report r = input.front().report;
    input.pop_front();
    const auto* text = reinterpret_cast<const char*>(r.data());
    // The traffic line stops at the report's NUL.
    d.traffic.push_back("<- " + std::string(text, std::find(text, text + r.size(), '\0')));
    // The follow-up's delay starts now that the report before it has been read.
    if (!input.empty() && input.front().afterRead) {
        input.front().due = Clock::now() + *input.front().afterRead;
        input.front().afterRead.reset();
    }
    // A shorter buffer gets the first length bytes, and the rest of that report is lost.
    const std::size_t n = std::min(length, r.size());
    std::memcpy(data, r.data(), n);
    return static_cast<int>(n);
}

// A timed read waits up to its time. A blocking read waits as the device's
// does, but not for ever: see kBlockingReadLimit.
int readWithTimeout(hid_device* h, unsigned char* data, std::size_t length, int milliseconds)
{
    const bool blocking = milliseconds < 0;
    const auto start = Clock::now();
    const auto deadline = start + (blocking ? std::chrono::duration_cast<Clock::duration>(kBlockingReadLimit)
                                            : std::chrono::milliseconds(milliseconds));
    {
        // The control file and the read count are handled once per call, not on each retry.
        std::lock_guard<std::mutex> guard(lock());
        followControl(device());
        ++device().readCount;
    }
    for (;;) {
        Clock::time_point wakeAt;
        {
            std::lock_guard<std::mutex> guard(lock());
            Device& d = device();
            const int got = readPending(d, h, data, length);
            // A timeout of 0 polls once. A handle found hung before returns at once on any later
            // blocking read.
            if (got != 0 || milliseconds == 0 || (blocking && h->hung))
                return got;
            const auto now = Clock::now();
            if (now >= deadline) {
                if (!blocking)
                    return 0;
                // hung is set under the lock. The loop is then left, so the handler is called
                // without the lock.
                h->hung = true;
                break;
            }
            wakeAt = deadline;
            const Input& input = inputOf(d, h);
            // Wakes early when the front report falls due or an auto-press is due, not only at the
            // deadline.
            if (!input.empty())
                wakeAt = std::min(wakeAt, input.front().due);
            const bool pressComing = h->unit == 0 && linkOf(d, h) == hid_device_::Link::Live && listed(d) &&
                                     d.autoPress && d.pager.learnMode && d.learnSession && !d.learnPressed;
            if (pressComing)
                wakeAt = std::min(wakeAt, d.pressDue);
        }
        const auto wait = wakeAt - Clock::now();
        // Each sleep lasts at most 5 ms, so a report that another thread queues is seen within
        // that time.
        if (wait > Clock::duration::zero())
            std::this_thread::sleep_for(std::min<Clock::duration>(wait, std::chrono::milliseconds(5)));
    }
    // Told outside the lock: the handler may well look at the device.
    const std::string message =
        format("hid_read on a blocking handle found no report in %lld ms; the pager would let it wait for ever "
               "(was hid_set_nonblocking left out?)",
               static_cast<long long>(kBlockingReadLimit.count()));
    // After the handler has run, the read returns 0, as if nothing had come.
    gMisuseHandler.load()(message.c_str());
    return 0;
}

int copyWideOut(wchar_t* out, std::size_t maxlen, const wchar_t* text)
{
    // A null buffer or a zero length gives -1. Otherwise the text is cut to maxlen - 1 characters
    // and terminated.
    if (!out || maxlen == 0)
        return -1;
    const std::size_t n = std::min(std::wcslen(text), maxlen - 1);
    std::wmemcpy(out, text, n);
    out[n] = L'\0';
    return 0;
}

int deviceString(hid_device* h, wchar_t* out, std::size_t maxlen, const wchar_t* text)
{
    std::lock_guard<std::mutex> guard(lock());
    Device& d = device();
    // Strings are given only on a handle that is known and live.
    if (!known(d, h) || linkOf(d, h) != hid_device_::Link::Live) {
        gLastError = L"Device not available";
        return -1;
    }
    return copyWideOut(out, maxlen, text);
}

// Counts a call that was given a handle that is not open.
void noteHandle(hid_device* h)
{
    std::lock_guard<std::mutex> guard(lock());
    Device& d = device();
    // The call is only counted here. It then goes on and fails on its own checks.
    if (!known(d, h)) {
        ++d.staleHandleCalls;
        trace("stale handle");
    }
}

// `unit` -1: no listed pager matched.
hid_device* openHandle(Device& d, int unit)
{
    // Counts every attempt, failed ones included.
    ++d.openCount;
    const bool present = unit == 0 ? listed(d) : unit == 1 && secondListed(d);
    // With openFails set, every open fails, even while a pager is listed.
    if (!present || d.openFails) {
        gLastError = L"Device not found";
        return nullptr;
    }
    auto* h = new hid_device;
    h->unit = unit;
    h->info = makeInfo(unit);
    d.handles.insert(h);
    return h;
}

}  // namespace

Pager::Pager()
{
    // The group calls start as "Station 1" onwards, with keys 1 onwards, all on station 1.
    for (int i = 0; i < kGroupCount; ++i) {
        groups[i].text = "Station " + std::to_string(i + 1);
        groups[i].key = static_cast<unsigned char>(i + 1);
        groups[i].station = 1;
    }
}

Pager& pager()
{
    // The lock is released on return, so the caller uses the reference without holding it.
    std::lock_guard<std::mutex> guard(lock());
    return device().pager;
}

void reset()
{
    // Open handles are destroyed first. Replacing the Device then frees every closed handle too.
    // The new Device takes the defaults without the environment, and the misuse handler is kept.
    std::lock_guard<std::mutex> guard(lock());
    Device& d = device();
    while (!d.handles.empty())
        destroyHandle(d, *d.handles.begin());
    d = Device();
    gLastError = L"Success";
}

void setAttached(bool attached)
{
    // Detaching goes through unplug(), so handles die and queued input is dropped. Attaching
    // leaves the bootloader but does not revive old handles.
    if (!attached) {
        unplug();
        return;
    }
    std::lock_guard<std::mutex> guard(lock());
    device().attached = true;
    device().pager.inBootloader = false;
}

void setOpenFails(bool fails)
{
    std::lock_guard<std::mutex> guard(lock());
    device().openFails = fails;
}

void unplug()
{
    std::lock_guard<std::mutex> guard(lock());
    unplugFirst(device());
}

void followControlFile(const std::string& path)
{
    std::lock_guard<std::mutex> guard(lock());
    Device& d = device();
    d.controlPath = path;
    // Clearing the last word makes the file's current word act at the next call.
    d.controlWord.clear();
}

void setCommandHook(CommandHook hook)
{
    std::lock_guard<std::mutex> guard(lock());
    device().commandHook = hook;
}

void plugSecondPager(const Pager& state)
{
    std::lock_guard<std::mutex> guard(lock());
    Device& d = device();
    // Plugging over an existing second pager kills that pager's handles. The new one starts with
    // an empty queue.
    if (d.second)
        killHandles(d, 1, hid_device_::Link::Unplugged);
    d.second = SecondPager{state, {}};
}

Pager& secondPager()
{
    std::lock_guard<std::mutex> guard(lock());
    Device& d = device();
    // Makes a default second pager on first use, and from then on it is listed.
    if (!d.second)
        d.second = SecondPager{};
    return d.second->pager;
}

void failPollWrites(int count)
{
    std::lock_guard<std::mutex> guard(lock());
    // A negative count becomes 0. failCommandWrites and failReads do the same.
    device().pollWriteFailures = std::max(0, count);
}

void failCommandWrites(int count)
{
    std::lock_guard<std::mutex> guard(lock());
    device().commandWriteFailures = std::max(0, count);
}

void failReads(int count)
{
    std::lock_guard<std::mutex> guard(lock());
    device().readFailures = std::max(0, count);
}

void setMisuseHandler(MisuseHandler handler)
{
    // A null handler puts back the one that writes to stderr.
    gMisuseHandler = handler ? handler : reportToStderr;
}

void setSilent(bool silent)
{
    std::lock_guard<std::mutex> guard(lock());
    device().silent = silent;
}

void setReply(const std::string& commandPrefix, const std::string& replyBytes)
{
    std::lock_guard<std::mutex> guard(lock());
    auto& replies = device().replies;
    // Only an override with the same prefix is replaced. Other prefixes that also match stay, and
    // the one set later wins.
    replies.erase(std::remove_if(replies.begin(), replies.end(),
                                 [&](const Override& o) { return o.prefix == commandPrefix; }),
                  replies.end());
    replies.push_back({commandPrefix, replyBytes});
}

void setReplyOnce(const std::string& commandPrefix, const std::string& replyBytes)
{
    std::lock_guard<std::mutex> guard(lock());
    // One-shot replies with the same prefix queue up and are used in turn.
    device().repliesOnce.push_back({commandPrefix, replyBytes});
}

void clearReplies()
{
    std::lock_guard<std::mutex> guard(lock());
    device().replies.clear();
    device().repliesOnce.clear();
}

void queueReport(const std::string& bytes)
{
    std::lock_guard<std::mutex> guard(lock());
    // The report goes to the first pager's queue and is due at once.
    queue(device().pending, bytes);
}

bool pressCallButton(const unsigned char address[5])
{
    std::lock_guard<std::mutex> guard(lock());
    Device& d = device();
    // A press counts only while the first pager is listed and in learn mode.
    if (!address || !d.pager.learnMode || !listed(d))
        return false;
    pressButton(d, address);
    return true;
}

void configureFromEnvironment()
{
    std::lock_guard<std::mutex> guard(lock());
    Device& d = device();
    const bool wasAttached = d.attached;
    applyEnvironment(d);
    // A change to absent acts as an unplug. A change to present does not take the pager out of its
    // bootloader.
    if (wasAttached && !d.attached) {
        d.pending.clear();
        killHandles(d, 0, hid_device_::Link::Unplugged);
    }
}

void setAutoPress(bool on, std::chrono::milliseconds delay)
{
    std::lock_guard<std::mutex> guard(lock());
    Device& d = device();
    d.autoPress = on;
    // A negative delay becomes zero, and the current learn session restarts.
    d.autoPressDelay = std::max(delay, std::chrono::milliseconds(0));
    d.learnSession = false;
}

const std::vector<std::string>& commands()
{
    std::lock_guard<std::mutex> guard(lock());
    // These lists grow with every write and are emptied only by reset().
    return device().commands;
}

const std::vector<std::string>& writes()
{
    std::lock_guard<std::mutex> guard(lock());
    return device().writes;
}

const std::vector<std::string>& traffic()
{
    std::lock_guard<std::mutex> guard(lock());
    return device().traffic;
}

int enumerateCount()
{
    std::lock_guard<std::mutex> guard(lock());
    return device().enumerateCount;
}

int openCount()
{
    std::lock_guard<std::mutex> guard(lock());
    return device().openCount;
}

int readCount()
{
    std::lock_guard<std::mutex> guard(lock());
    return device().readCount;
}

int closeCount()
{
    std::lock_guard<std::mutex> guard(lock());
    return device().closeCount;
}

int staleHandleCalls()
{
    std::lock_guard<std::mutex> guard(lock());
    return device().staleHandleCalls;
}

bool handleOpen()
{
    std::lock_guard<std::mutex> guard(lock());
    // True while any handle of either unit is open.
    return !device().handles.empty();
}

std::size_t pendingReports()
{
    std::lock_guard<std::mutex> guard(lock());
    // Counts only the first pager's queue.
    return device().pending.size();
}

}  // namespace simpager

// --- the hid_* set of hidapi.h ---

using simpager::device;
using simpager::lock;

extern "C" {

int HID_API_EXPORT HID_API_CALL hid_init(void)
{
    // There is nothing to start or stop, so hid_init and hid_exit both always return 0.
    return 0;
}

int HID_API_EXPORT HID_API_CALL hid_exit(void)
{
    return 0;
}

struct hid_device_info HID_API_EXPORT* HID_API_CALL hid_enumerate(unsigned short vendor_id,
                                                                  unsigned short product_id)
{
    std::lock_guard<std::mutex> guard(lock());
    auto& d = device();
    simpager::followControl(d);
    ++d.enumerateCount;
    // An ID of 0 matches any device. The list holds unit 0 before unit 1, each only while it is
    // listed.
    if ((vendor_id != 0 && vendor_id != simpager::kVendorId) ||
        (product_id != 0 && product_id != simpager::kProductId))
        return nullptr;
    hid_device_info* first = nullptr;
    hid_device_info** tail = &first;
    for (int unit = 0; unit < 2; ++unit) {
        if (unit == 0 ? simpager::listed(d) : simpager::secondListed(d)) {
            *tail = simpager::makeInfo(unit);
            tail = &(*tail)->next;
        }
    }
    return first;
}

void HID_API_EXPORT HID_API_CALL hid_free_enumeration(struct hid_device_info* devs)
{
    simpager::freeInfo(devs);
}

HID_API_EXPORT hid_device* HID_API_CALL hid_open(unsigned short vendor_id, unsigned short product_id,
                                                 const wchar_t* serial_number)
{
    std::lock_guard<std::mutex> guard(lock());
    auto& d = device();
    // As HIDAPI does: the first listed device that matches.
    int unit = -1;
    if ((vendor_id == 0 || vendor_id == simpager::kVendorId) &&
        (product_id == 0 || product_id == simpager::kProductId)) {
        for (int u = 0; u < 2 && unit < 0; ++u) {
            const bool present = u == 0 ? simpager::listed(d) : simpager::secondListed(d);
            // A null serial takes the first listed unit. A given serial picks its unit only while
            // that unit is listed.
            if (present && (!serial_number || std::wcscmp(serial_number, simpager::kSerials[u]) == 0))
                unit = u;
        }
    }
    return simpager::openHandle(d, unit);
}

HID_API_EXPORT hid_device* HID_API_CALL hid_open_path(const char* path)
{
    std::lock_guard<std::mutex> guard(lock());
    auto& d = device();
    int unit = -1;
    // An open by path still fails when that unit is not listed, or when the path names neither
    // unit.
    for (int u = 0; u < 2; ++u)
        if (path && std::strcmp(path, simpager::kPaths[u]) == 0)
            unit = u;
    return simpager::openHandle(d, unit);
}

int HID_API_EXPORT HID_API_CALL hid_write(hid_device* dev, const unsigned char* data, size_t length)
{
    simpager::noteHandle(dev);
    std::string command;
    simpager::CommandHook hook = nullptr;
    int result = -1;
    {
        std::lock_guard<std::mutex> guard(lock());
        auto& d = device();
        simpager::followControl(d);
        result = simpager::writeReport(dev, data, length, command);
        hook = d.commandHook;
    }
    // The hook runs after the lock is released, so it may call back into the simulator.
    if (hook && !command.empty())
        hook(command);
    return result;
}

int HID_API_EXPORT HID_API_CALL hid_read_timeout(hid_device* dev, unsigned char* data, size_t length,
                                                 int milliseconds)
{
    simpager::noteHandle(dev);
    return simpager::readWithTimeout(dev, data, length, milliseconds);
}

int HID_API_EXPORT HID_API_CALL hid_read(hid_device* dev, unsigned char* data, size_t length)
{
    simpager::noteHandle(dev);
    bool nonblocking = false;
    {
        std::lock_guard<std::mutex> guard(lock());
        // An unknown handle reads as blocking, and readPending then fails it with -1.
        if (simpager::known(device(), dev))
            nonblocking = dev->nonblocking;
    }
    return simpager::readWithTimeout(dev, data, length, nonblocking ? 0 : -1);
}

int HID_API_EXPORT HID_API_CALL hid_set_nonblocking(hid_device* dev, int nonblock)
{
    simpager::noteHandle(dev);
    std::lock_guard<std::mutex> guard(lock());
    if (!simpager::known(device(), dev))
        return -1;
    dev->nonblocking = nonblock != 0;
    return 0;
}

// Feature reports and input-report requests always fail.
int HID_API_EXPORT HID_API_CALL hid_send_feature_report(hid_device*, const unsigned char*, size_t)
{
    simpager::gLastError = L"Feature reports not supported";
    return -1;
}

int HID_API_EXPORT HID_API_CALL hid_get_feature_report(hid_device*, unsigned char*, size_t)
{
    simpager::gLastError = L"Feature reports not supported";
    return -1;
}

int HID_API_EXPORT HID_API_CALL hid_get_input_report(hid_device*, unsigned char*, size_t)
{
    simpager::gLastError = L"Input report requests not supported";
    return -1;
}

void HID_API_EXPORT HID_API_CALL hid_close(hid_device* dev)
{
    simpager::noteHandle(dev);
    std::lock_guard<std::mutex> guard(lock());
    auto& d = device();
    // Closing an unknown or already closed handle is only counted as a stale call.
    if (!simpager::known(d, dev))
        return;
    ++d.closeCount;
    simpager::trace("close");
    simpager::destroyHandle(d, dev);
}

int HID_API_EXPORT_CALL hid_get_manufacturer_string(hid_device* dev, wchar_t* string, size_t maxlen)
{
    simpager::noteHandle(dev);
    return simpager::deviceString(dev, string, maxlen, simpager::kManufacturer);
}

int HID_API_EXPORT_CALL hid_get_product_string(hid_device* dev, wchar_t* string, size_t maxlen)
{
    simpager::noteHandle(dev);
    return simpager::deviceString(dev, string, maxlen, simpager::kProduct);
}

int HID_API_EXPORT_CALL hid_get_serial_number_string(hid_device* dev, wchar_t* string, size_t maxlen)
{
    simpager::noteHandle(dev);
    std::unique_lock<std::mutex> guard(lock());
    // An unknown handle falls back to unit 0 here, and deviceString then refuses it.
    const int unit = simpager::known(device(), dev) ? dev->unit : 0;
    guard.unlock();
    return simpager::deviceString(dev, string, maxlen, simpager::kSerials[unit]);
}

struct hid_device_info HID_API_EXPORT* HID_API_CALL hid_get_device_info(hid_device* dev)
{
    simpager::noteHandle(dev);
    std::lock_guard<std::mutex> guard(lock());
    if (!simpager::known(device(), dev))
        return nullptr;
    // Belongs to the handle, and is freed when the handle is closed.
    return dev->info;
}

int HID_API_EXPORT_CALL hid_get_indexed_string(hid_device*, int, wchar_t*, size_t)
{
    simpager::gLastError = L"Indexed strings not supported";
    return -1;
}

HID_API_EXPORT const wchar_t* HID_API_CALL hid_error(hid_device*)
{
    // The last error of any handle. The handle argument is not looked at.
    return simpager::gLastError;
}

HID_API_EXPORT const struct hid_api_version* HID_API_CALL hid_version(void)
{
    static const hid_api_version version = {HID_API_VERSION_MAJOR, HID_API_VERSION_MINOR,
                                            HID_API_VERSION_PATCH};
    return &version;
}

HID_API_EXPORT const char* HID_API_CALL hid_version_str(void)
{
    return HID_API_VERSION_STR;
}

}  // extern "C"
