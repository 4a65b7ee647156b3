// What one request costs the program itself. The real window sends the
// commands of a "Pager -> PC" run through SendCommand to the simulated pager,
// which answers at once, so nearly all the time is the program's own. Each
// request is split into three shares:
//  - repaint: the whole-window repaint (the frame's Refresh up to the end of
//    its Update), which every request must keep;
//  - log: what the program does between its HID calls and the repaints,
//    that is appending to the two log panes and scrolling them to their end;
//  - rest: everything else (framing, the HID calls themselves).
// Each is the median over the requests, with the panes holding about 0, 5,000
// and 20,000 lines each. Then the heap that 1,000 more requests leave behind.
//
// Run it under a virtual display; PERFORMANCE.md has the command.
#include "../mainwindow/Cp1252.h"
#include "../mainwindow/Model.h"
#include "../mainwindow/RavenikFrm.h"
#include "../pager/LearnMode.h"
#include "../pager/Link.h"
#include "simpager.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

enum class Mark { HidBegin, HidEnd, RefreshBegin, UpdateEnd };

struct Stamp {
    Mark mark;
    Clock::time_point at;
};

bool recording = false;
std::vector<Stamp> stamps;

void Note(Mark mark)
{
    if (recording)
        stamps.push_back({mark, Clock::now()});
}

[[noreturn]] void Fail(const std::string& why)
{
    std::fprintf(stderr, "request_cost: %s\n", why.c_str());
    std::exit(1);
}

// The window as the program builds it; only the frame's own repaint calls
// are marked on their way through.
class MarkedFrame : public RavenikFrm
{
public:
    MarkedFrame() : RavenikFrm(nullptr) {}

    void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override
    {
        Note(Mark::RefreshBegin);
        RavenikFrm::Refresh(eraseBackground, rect);
    }

    void Update() override
    {
        RavenikFrm::Update();
        Note(Mark::UpdateEnd);
    }
};

double Ms(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

struct Shares {
    double repaint = 0;
    double log = 0;
    double rest = 0;
};

// One request's stamps: hid calls, Refresh, Update, hid calls, Refresh,
// Update, and nothing of the pager after that.
Shares Split(Clock::time_point start, Clock::time_point end)
{
    std::vector<std::size_t> refreshes, updates;
    for (std::size_t i = 0; i < stamps.size(); ++i) {
        if (stamps[i].mark == Mark::RefreshBegin)
            refreshes.push_back(i);
        else if (stamps[i].mark == Mark::UpdateEnd)
            updates.push_back(i);
    }
    if (refreshes.size() != 2 || updates.size() != 2 || !(refreshes[0] < updates[0] && updates[0] < refreshes[1] &&
                                                             refreshes[1] < updates[1]))
        Fail("a request did not repaint the window twice (after the command and after the reply)");

    auto lastHidEndBefore = [&](std::size_t limit, std::size_t from) {
        for (std::size_t i = limit; i-- > from;)
            if (stamps[i].mark == Mark::HidEnd)
                return stamps[i].at;
        Fail("no HID call before a repaint");
    };
    auto firstHidBeginAfter = [&](std::size_t from) {
        for (std::size_t i = from; i < stamps.size(); ++i)
            if (stamps[i].mark == Mark::HidBegin)
                return stamps[i].at;
        Fail("no HID call after the first repaint");
    };
    for (std::size_t i = updates[1]; i < stamps.size(); ++i)
        if (stamps[i].mark == Mark::HidBegin)
            Fail("a HID call after the last repaint");

    const auto r1 = stamps[refreshes[0]].at, u1 = stamps[updates[0]].at;
    const auto r2 = stamps[refreshes[1]].at, u2 = stamps[updates[1]].at;
    Shares shares;
    shares.repaint = Ms(r1, u1) + Ms(r2, u2);
    shares.log = Ms(lastHidEndBefore(refreshes[0], 0), r1) + Ms(u1, firstHidBeginAfter(updates[0])) +
                 Ms(lastHidEndBefore(refreshes[1], updates[0]), r2) + Ms(u2, end);
    shares.rest = Ms(start, end) - shares.repaint - shares.log;
    return shares;
}

// The requests of one "Pager -> PC" run, in its order.
std::vector<std::string> PagerToPcCommands()
{
    std::vector<std::string> commands;
    for (unsigned i = 0; i < StationCount; ++i)
        commands.push_back(">Lese:" + std::to_string(i));
    for (unsigned k = 0; k < 16; ++k)
        commands.push_back(">Le-Kueche:" + std::to_string(k));
    for (const char* query : {">List Modus_Fernloeschung", ">List Konfiguration", ">List Text_Fernloeschung",
                              ">List Adresstext", ">List Debug", ">List E_Vibration"})
        commands.push_back(query);
    return commands;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

std::string LoadAverage()
{
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

class Bench
{
public:
    explicit Bench(MarkedFrame& frame) : frame(frame), commands(PagerToPcCommands()) {}

    // Sends the commands once, as a transfer does (the event loop runs
    // before each request), and returns each request's shares.
    std::vector<Shares> Run(std::size_t count)
    {
        std::vector<Shares> all;
        for (std::size_t i = 0; i < count; ++i) {
            const std::string& command = commands[next++ % commands.size()];
            wxYield();
            stamps.clear();
            recording = true;
            const auto start = Clock::now();
            const int ok = frame.SendCommand(command.c_str());
            const auto end = Clock::now();
            recording = false;
            if (!ok)
                Fail("the simulated pager did not answer " + command);
            all.push_back(Split(start, end));
            ++lines;
            if (sentLines.size() < commands.size()) {
                sentLines.push_back(command);
                receivedLines.push_back(FromCp1252(ReplyBuffer));
            }
        }
        return all;
    }

    // Fills both panes up to `target` lines each with lines the program wrote
    // before, in one append: appending them one by one would take hours
    // where each append costs what this benchmark measures.
    void FillTo(std::size_t target)
    {
        if (target <= lines)
            return;
        const std::size_t more = target - lines;
        frame.WxRichTextTX->AppendText(Block(sentLines, more));
        frame.WxRichTextRX->AppendText(Block(receivedLines, more));
        lines = target;
        wxYield();
    }

    std::size_t Lines() const { return lines; }
    std::size_t Requests() const { return commands.size(); }

private:
    static wxString Block(const std::vector<wxString>& source, std::size_t count)
    {
        wxString block;
        for (std::size_t i = 0; i < count; ++i)
            block << source[i % source.size()] << '\n';
        return block;
    }

    MarkedFrame& frame;
    std::vector<std::string> commands;
    std::size_t next = 0;
    std::size_t lines = 0;
    std::vector<wxString> sentLines, receivedLines;
};

class BenchApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};

void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg)
{
    Fail(wxString::Format("wx assert at %s:%d in %s: %s %s", file, line, func, cond, msg).ToStdString());
}

} // namespace

extern "C" {
int __real_hid_read(hid_device* device, unsigned char* data, size_t length);
int __real_hid_write(hid_device* device, const unsigned char* data, size_t length);

int __wrap_hid_read(hid_device* device, unsigned char* data, size_t length)
{
    Note(Mark::HidBegin);
    const int result = __real_hid_read(device, data, length);
    Note(Mark::HidEnd);
    return result;
}

int __wrap_hid_write(hid_device* device, const unsigned char* data, size_t length)
{
    Note(Mark::HidBegin);
    const int result = __real_hid_write(device, data, length);
    Note(Mark::HidEnd);
    return result;
}
}

int main(int argc, char** argv)
{
    // No desktop session under Xvfb: keep GTK from looking for one.
    setenv("GSETTINGS_BACKEND", "memory", 1);
    setenv("NO_AT_BRIDGE", "1", 1);
    wxApp::SetInstance(new BenchApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
        Fail("cannot start the wx application (is there a display?)");
    wxSetAssertHandler(FailOnAssert);
    delete wxLog::SetActiveTarget(new wxLogStderr);

    const std::string loadBefore = LoadAverage();
    simpager::reset();
    ResetConfigurationModel();
    ResetLinkState();
    ResetLearnMode();

    auto* frame = new MarkedFrame;
    frame->Show(true);
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (StartupPending != 0 || !frame->WxButtonPagerPc->IsEnabled()) {
        if (Clock::now() > deadline)
            Fail("the window did not connect to the simulated pager");
        wxYield();
        wxMilliSleep(1);
    }
    frame->WxRichTextTX->Clear();
    frame->WxRichTextRX->Clear();

    Bench bench(*frame);
    std::printf("Median time per request (ms), SendCommand against the simulated pager, %zu requests each:\n\n",
                bench.Requests());
    std::printf("| lines per pane | repaint | log append and scroll | rest | own cost (log + rest) |\n");
    std::printf("|---:|---:|---:|---:|---:|\n");
    double memoryGrowth = 0, memoryText = 0;
    for (std::size_t level : {0, 5000, 20000}) {
        bench.FillTo(level);
        const std::vector<Shares> shares = bench.Run(bench.Requests());
        std::vector<double> repaint, log, rest, own;
        for (const Shares& s : shares) {
            repaint.push_back(s.repaint);
            log.push_back(s.log);
            rest.push_back(s.rest);
            own.push_back(s.log + s.rest);
        }
        std::printf("| %zu | %.3f | %.3f | %.3f | %.3f |\n", level, Median(repaint), Median(log), Median(rest),
                    Median(own));
        std::fflush(stdout);

        if (level == 0) {
            // What the requests leave behind, against the text the panes gain:
            // ten times the median of ten runs of 100 requests, since the
            // toolkit now and then frees a cache of its own in one go.
            bench.Run(100);
            std::vector<double> growth, text;
            for (int run = 0; run < 10; ++run) {
                wxYield();
                const double heapBefore = static_cast<double>(HeapInUse());
                const long textBefore = frame->WxRichTextTX->GetLastPosition() + frame->WxRichTextRX->GetLastPosition();
                bench.Run(100);
                wxYield();
                growth.push_back(static_cast<double>(HeapInUse()) - heapBefore);
                text.push_back(static_cast<double>(frame->WxRichTextTX->GetLastPosition() +
                                                   frame->WxRichTextRX->GetLastPosition() - textBefore) *
                               sizeof(wxChar));
            }
            memoryGrowth = 10 * Median(growth);
            memoryText = 10 * Median(text);
        }
    }
    std::printf("\nHeap per 1,000 requests (ten times the median of ten runs of 100): %.0f KB, of which the panes' text (%zu bytes a character) %.0f KB; "
                "beyond the text %.0f bytes per request.\n",
                memoryGrowth / 1024, sizeof(wxChar), memoryText / 1024, (memoryGrowth - memoryText) / 1000);
    std::printf("Load average before and after: %s / %s\n", loadBefore.c_str(), LoadAverage().c_str());

    frame->Destroy();
    wxTheApp->ProcessPendingEvents();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
