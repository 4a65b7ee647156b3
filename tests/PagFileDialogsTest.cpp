// Saving and loading "*.pag" files through the window's two file dialogs.
#include "Harness.h"

#include "../files/PagFile.h"
#include "../mainwindow/Cp1252.h"
#include "../mainwindow/Model.h"
#include "../mainwindow/RavenikFrm.h"
#include "../mainwindow/TextLimit.h"
#include "../pager/Link.h"
#include "simpager.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <thread>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The text and five address bytes that a station of the simulated pager is expected to hold after
// a send.
struct PagerStation {
    std::string text;
    std::array<unsigned char, 5> address;
};

// The box message shown when a save cannot write its file; the tests compare it with the box that
// was shown.
const char* const CannotSave = "Die Datei konnte nicht gespeichert werden.";
const char* const CannotOpen = "Die Datei konnte nicht ge\xC3\xB6" "ffnet werden.";   // UTF-8

// Each test gets a folder of its own under /tmp, made in SetUp and removed with everything in it
// after the window is torn down.
class PagFileDialogs : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // mkdtemp replaces the six X in the array itself, so the pattern must be a writable array.
        // It returns nullptr when no folder could be made.
        char pattern[] = "/tmp/pagfile-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override
    {
        WindowTest::TearDown();
        std::filesystem::remove_all(folder);
    }

    // A window connected to a pager of the given model, with its data
    // handling ready for the user.
    RavenikFrm& Connect(const char* model)
    {
        // Set before Open, so that the window identifies the pager by this text when connecting.
        simpager::pager().modelText = model;
        Open();
        // Waits until the startup exchange has ended and the open button is enabled. The boxes
        // shown so far are then cleared, so later checks count only what the test itself brings
        // up.
        EXPECT_TRUE(WaitUntil([this] { return StartupPending == 0 && frame->WxButtonOeffnen->IsEnabled(); }, LongDeadline));
        Boxes::Clear();
        return *frame;
    }

    // Sends what the window holds with "PC -> Pager": it succeeds, and the
    // pager's first stations hold these.
    void SendExpectingStations(const std::vector<PagerStation>& stations)
    {
        Click(frame->WxButtonPcPager);
        // Exactly one box, captioned "Erfolg", tells that the send succeeded. After that only the
        // first stations.size() stations are compared, their text and all five address bytes.
        ASSERT_EQ(Boxes::Shown().size(), 1u);
        EXPECT_EQ(Boxes::Shown()[0].caption, "Erfolg");
        const simpager::Pager& p = simpager::pager();
        for (std::size_t i = 0; i < stations.size(); ++i) {
            EXPECT_EQ(p.stations[i].text, stations[i].text) << i;
            EXPECT_EQ(std::vector<unsigned char>(p.stations[i].address, p.stations[i].address + 5),
                      std::vector<unsigned char>(stations[i].address.begin(), stations[i].address.end()))
                << i;
        }
    }

    std::string PathOf(const char* name) const { return folder + "/" + name; }

    void WriteFile(const char* name, const std::string& bytes) const
    {
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before any load reads it. Binary mode keeps every CR as written.
        std::ofstream(PathOf(name), std::ios::binary) << bytes;
    }
    std::string ReadFile(const char* name) const
    {
        std::ifstream in(PathOf(name), std::ios::binary);
        // Reads the whole file in binary, so line ends come back byte for byte.
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    void Save(const std::string& path) { ClickAndChoose(frame->WxButtonSpeichern, frame->SaveFileDialog, path); }
    void Load(const std::string& path) { ClickAndChoose(frame->WxButtonOeffnen, frame->OpenFileDialog, path); }
    // The click asks for a file through its own dialog, answered with the path.
    void ClickAndChoose(wxButton* button, const wxFileDialog* dialog, const std::string& path)
    {
        // The answer is set before the click because the dialog opens and is answered inside
        // Click; an empty answer cancels it.
        Boxes::AnswerFileDialogsWith(wxString::FromUTF8(path));
        const size_t asked = Boxes::AskedFileDialogs().size();
        Click(button);
        // The click must ask exactly one dialog, and the expected one, so a save through the open
        // dialog, or the other way round, fails here.
        ASSERT_EQ(Boxes::AskedFileDialogs().size(), asked + 1);
        EXPECT_EQ(Boxes::AskedFileDialogs().back(), dialog);
    }
    void LoadBytes(const std::string& bytes)
    {
        WriteFile("geladen.pag", bytes);
        Load(PathOf("geladen.pag"));
    }

    // Everything a file restores for the current model class, one item a line.
    std::vector<std::string> State() const
    {
        RavenikFrm& f = *frame;
        std::vector<std::string> s;
        // Each item becomes "name=value", so a failing comparison shows which item differs, and
        // the fixed order lets two states be compared line by line.
        auto add = [&s](const std::string& name, const std::string& value) { s.push_back(name + "=" + value); };
        auto box = [&add](wxCheckBox* b) { add(b->GetName().ToStdString(), b->GetValue() ? "1" : "0"); };
        add("PagerName", PagerName);
        add("RemoteDeleteText", RemoteDeleteText);
        add("RemoteDeleteBit2", std::to_string(RemoteDeleteBit2));
        add("SignalFlags", std::to_string(SignalFlags));
        box(f.WxCheckBoxFernloeschung);
        box(f.WxCheckBoxFLSenden);
        box(f.WxCheckBoxFLEmpfangen);
        add("remote deletion boxes shown",
            std::to_string(f.WxCheckBoxFLSenden->IsShown()) + std::to_string(f.WxCheckBoxFLEmpfangen->IsShown()));
        // Classes above 19 restore the buzzer through the choice and the lower classes through the
        // check box, so only the control of the current class is listed.
        if (ModelCode > 19)
            add("WxChoiceSummer", std::to_string(f.WxChoiceSummer->GetSelection()));
        else
            box(f.WxCheckBoxSummer);
        // Class 0 gets none of these four boxes from a file, so they are listed only for the other
        // classes.
        if (ModelCode != 0) {
            box(f.WxCheckBoxVibrationsmotor);
            box(f.WxCheckBoxLEDS);
            box(f.WxCheckBoxLadeEmpfang);
            box(f.WxCheckBoxAnbleiben);
        }
        box(f.WxCheckBoxBatteriespannung);
        box(f.WxCheckBoxGruppenmodus);
        // Only the model's StationCount stations are listed, not the whole table.
        for (std::uint32_t i = 0; i < StationCount; ++i) {
            const unsigned char* a = StationTable[i].address;
            add("station " + std::to_string(i), FieldText(StationTable[i].text) + " " + std::to_string(a[0]) + "." +
                                                    std::to_string(a[1]) + "." + std::to_string(a[2]) + "." +
                                                    std::to_string(a[3]) + "." + std::to_string(a[4]));
        }
        for (int k = 0; k < GroupCallTableSize; ++k)
            add("group " + std::to_string(k), FieldText(GroupCallTable[k].text) + " " +
                                                  std::to_string(GroupCallTable[k].key) + " " +
                                                  std::to_string(GroupCallTable[k].station));
        // The controls are compared too, converted to Windows-1252 bytes like the model. A load
        // that fills the model but does not redraw the controls therefore differs here.
        add("WxEditPagername", ToCp1252(f.WxEditPagername->GetValue()));
        add("WxEditFernloeschtext", ToCp1252(f.WxEditFernloeschtext->GetValue()));
        for (int row = 1; row <= RowsPerBank; ++row) {
            add("station row " + std::to_string(row), ToCp1252(f.StationEdit(row)->GetValue()) + " " +
                                                         ToCp1252(f.StationIdEdit(row)->GetValue()));
            add("group row " + std::to_string(row), ToCp1252(f.GroupEdit(row)->GetValue()) + " " +
                                                       std::to_string(f.GroupKeyChoice(row)->GetSelection()) + " " +
                                                       std::to_string(f.GroupStationChoice(row)->GetSelection()));
        }
        return s;
    }

    // Puts something else into every item that State() lists.
    void Scramble()
    {
        RavenikFrm& f = *frame;
        // After this, State() differs in every line from a saved state, which
        // SavedFileLoadsBackEverything asserts before it loads.
        PagerName = "anders";
        RemoteDeleteText = "auch anders";
        RemoteDeleteBit2 = 0;
        SignalFlags = 0;
        f.WxCheckBoxFernloeschung->SetValue(false);
        f.WxCheckBoxFLSenden->SetValue(false);
        f.WxCheckBoxFLEmpfangen->SetValue(true);
        f.WxCheckBoxFLSenden->Show(false);
        f.WxCheckBoxFLEmpfangen->Show(false);
        // Selection 0 differs from the choices 1 and 2 that the save cases use.
        f.WxChoiceSummer->SetSelection(0);
        // Each box is flipped, so it differs from the saved value whatever that value was.
        for (wxCheckBox* b : {f.WxCheckBoxSummer, f.WxCheckBoxVibrationsmotor, f.WxCheckBoxLEDS, f.WxCheckBoxLadeEmpfang,
                              f.WxCheckBoxAnbleiben, f.WxCheckBoxBatteriespannung, f.WxCheckBoxGruppenmodus})
            b->SetValue(!b->GetValue());
        for (StationRecord& s : StationTable) {
            StoreText(s.text, "alt");
            std::memset(s.address, 9, sizeof s.address);
        }
        for (GroupCallRecord& g : GroupCallTable) {
            StoreText(g.text, "alt");
            g.key = 33;      // outside the choices: no selection
            g.station = 10;
        }
        // Redraws the rows from the scrambled tables, so the controls and the model both differ
        // from the saved state.
        f.TablesToControls();
    }

    std::string folder;
};

// Opens the other end of a FIFO unless the load of it has come back by the
// deadline: a load that waits in the open for a writer then fails the test
// instead of hanging it.
class FifoWriterAtDeadline
{
public:
    // The thread starts in the constructor and waits up to LongDeadline for HadToOpen.
    explicit FifoWriterAtDeadline(const std::string& path)
        : writer([this, path] {
              std::unique_lock<std::mutex> lock(mutex);
              // The predicate becomes true once HadToOpen has set cameBack, so a load that came
              // back in time ends the thread without touching the FIFO. A spurious wake-up cannot
              // end the wait early.
              if (cv.wait_for(lock, std::chrono::milliseconds(LongDeadline), [this] { return cameBack; }))
                  return;
              // Set while the lock is still held and before the open, so HadToOpen reports it even
              // when the open fails.
              opened = true;
              lock.unlock();
              // On Linux, opening a FIFO for reading and writing does not wait for the other end.
              // It also gives a reader blocked in its own open a writer, and closing the FIFO
              // again leaves that reader at end of file.
              const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK);
              if (fd >= 0)
                  ::close(fd);
          })
    {
    }
    // Joins the thread however the scope is left, also when an ASSERT returns early. A second call
    // after HadToOpen finds the thread already joined.
    ~FifoWriterAtDeadline() { HadToOpen(); }
    // Says that the load came back; true when the writer had opened the FIFO
    // before, to let the load go on.
    bool HadToOpen()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Set under the lock, so the waiting thread cannot check its predicate between the set
            // and the notify and miss it.
            cameBack = true;
        }
        cv.notify_all();
        if (writer.joinable())
            writer.join();
        // Read after the join, so the thread's last write is seen.
        return opened;
    }

private:
    std::mutex mutex;
    std::condition_variable cv;
    bool cameBack = false;
    std::atomic<bool> opened{false};
    std::thread writer;
};

// A configuration with something particular in every item.
void FillConfiguration(RavenikFrm& f, unsigned char signalFlags)
{
    // Every station gets its own text, ending in byte 0xF6, and an address made from its index:
    // station 2 holds "Tisch 3 " plus that byte and the address 2, 253, 3, 250, 6.
    for (std::uint32_t i = 0; i < StationCount; ++i) {
        StoreText(StationTable[i].text, "Tisch " + std::to_string(i + 1) + " \xF6");
        const unsigned char address[5] = {static_cast<unsigned char>(i), static_cast<unsigned char>(255 - i), 3, 250,
                                          static_cast<unsigned char>(i * 3)};
        std::memcpy(StationTable[i].address, address, 5);
    }
    for (int k = 0; k < GroupCallTableSize; ++k) {
        StoreText(GroupCallTable[k].text, "Ruf " + std::to_string(k));
        // Keys run down from 32, and stations cycle through 1 to 9.
        GroupCallTable[k].key = static_cast<unsigned char>(32 - k);
        GroupCallTable[k].station = static_cast<unsigned char>(k % 9 + 1);
    }
    RemoteDeleteBit2 = 1;
    SignalFlags = signalFlags;
    f.TablesToControls();

    // Typed and chosen, not yet in the model: saving copies them first.
    ShowText(f.WxEditPagername, "Kasse 3");
    ShowText(f.WxEditFernloeschtext, wxString::FromUTF8("Bar: oben ö"));
    ShowText(f.StationEdit(2), "neu getippt");
    // Row 3 is group index 2. Selection 6 becomes key 7 once saving copies the choice into the
    // table.
    f.GroupKeyChoice(3)->SetSelection(6);

    // Remote deletion is on, with its two sub-boxes shown, sending checked and receiving not.
    f.WxCheckBoxFernloeschung->SetValue(true);
    f.WxCheckBoxFLSenden->SetValue(true);
    f.WxCheckBoxFLEmpfangen->SetValue(false);
    f.WxCheckBoxFLSenden->Show(true);
    f.WxCheckBoxFLEmpfangen->Show(true);
    // Battery and stay-on checked, charge on reception not, and group mode on; these lead to the
    // "Batterie:1", "LEmpfang:2" and "Konfig:4" lines that the save test expects.
    f.WxCheckBoxBatteriespannung->SetValue(true);
    f.WxCheckBoxLadeEmpfang->SetValue(false);
    f.WxCheckBoxAnbleiben->SetValue(true);
    f.WxCheckBoxGruppenmodus->SetValue(true);
}

} // namespace

TEST_F(PagFileDialogs, SavedFileLoadsBackEverything)
{
    struct Case {
        const char* model;
        unsigned char signalFlags;
        bool buzzerBox, vibration, leds;
        int buzzerChoice;
        const char* signalLine;
    } cases[] = {
        {"Pager V1.0", 2, true, false, false, 2, "Summer:2"},     // class 0: the buzzer box alone
        {"Pager V1.3", 7, true, true, true, 2, "Summer:7"},
        {"Pelikon KX-R4 V2.1", 13, false, true, true, 1, "Summer:13"},
    };
    // Each case connects a pager of another class, fills every item and sets the buzzer controls,
    // then saves, scrambles and loads.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        RavenikFrm& f = Connect(c.model);
        FillConfiguration(f, c.signalFlags);
        f.WxCheckBoxSummer->SetValue(c.buzzerBox);
        f.WxCheckBoxVibrationsmotor->SetValue(c.vibration);
        f.WxCheckBoxLEDS->SetValue(c.leds);
        f.WxChoiceSummer->SetSelection(c.buzzerChoice);

        // State is taken after the save because saving copies the typed name, the station text and
        // the group choice into the model, as the next three lines check.
        Save(PathOf("alles.pag"));
        const std::vector<std::string> saved = State();
        EXPECT_EQ(FieldText(StationTable[1].text), "neu getippt");
        EXPECT_EQ(GroupCallTable[2].key, 7);
        EXPECT_EQ(PagerName, "Kasse 3");

        const std::string bytes = ReadFile("alles.pag");
        // The file opens with its settings lines in this order, each ended by CR LF. The Summer
        // line carries the SignalFlags value of the case.
        const std::string settings = std::string("Pagername:Kasse 3\r\nFernloeschung:Bar: oben \xF6\r\nFModus:5\r\n") +
                                     c.signalLine + "\r\nBatterie:1\r\nLEmpfang:2\r\nKonfig:4\r\n";
        EXPECT_EQ(bytes.substr(0, settings.size()), settings);
        std::size_t lineEnds = 0;
        for (std::size_t p = bytes.find("\r\n"); p != std::string::npos; p = bytes.find("\r\n", p + 2))
            ++lineEnds;
        // Seven settings lines, one line per station of the model, and 16 group lines. A count of
        // '\n' equal to the count of CR LF shows that no line ends with a bare LF.
        EXPECT_EQ(lineEnds, 7 + StationCount + 16);
        EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), static_cast<long>(lineEnds));

        Scramble();
        const std::vector<std::string> scrambled = State();
        // Every item must differ before loading, so a load that left any item alone shows in the
        // comparison after it.
        ASSERT_EQ(scrambled.size(), saved.size());
        for (std::size_t i = 0; i < saved.size(); ++i)
            EXPECT_NE(scrambled[i], saved[i]);

        Load(PathOf("alles.pag"));
        EXPECT_EQ(State(), saved);
        // A load that succeeds shows no box.
        EXPECT_TRUE(Boxes::Shown().empty());
        // The next case needs another model, so window and folder are made anew.
        CloseWindow();
        TearDown();
        SetUp();
    }
}

TEST_F(PagFileDialogs, FilesSendNothingToThePager)
{
    // Saving and loading go through the disk only, so the simulated pager's command count stays as
    // it was after connecting.
    RavenikFrm& f = Connect("Pelikon KX-R4 V2.1");
    const std::size_t before = simpager::commands().size();
    Save(PathOf("a.pag"));
    // The load still reaches the model and the controls, so the unchanged count shows that nothing
    // was sent, not that nothing was done.
    LoadBytes("Pagername:Neu\r\nFModus:3\r\nSummer:15\r\nBatterie:1\r\nLEmpfang:3\r\nKonfig:4\r\n");
    EXPECT_EQ(PagerName, "Neu");
    EXPECT_TRUE(f.WxCheckBoxBatteriespannung->GetValue());
    EXPECT_EQ(simpager::commands().size(), before);
}

TEST_F(PagFileDialogs, SettingsLinesSetTheirControlsByModelClass)
{
    struct Case {
        const char* model;
        const char* line;
        int bit2;                 // -1: not looked at
        unsigned char flags;
        std::string boxes;        // Summer box, choice, vibration, LEDs, charge, stay on, group, battery,
                                  // deletion, send, receive, sub-boxes shown
    } cases[] = {
        {"Pelikon KX-R4 V2.0", "Summer:12", -1, 12, "0 1 0 1 0 0 0 0 0 1 1 0"},
        {"Pelikon KX-R4 V2.0", "Summer:10", -1, 10, "0 0 0 0 0 0 0 0 0 1 1 0"},
        {"Pager V1.1", "Summer:7", -1, 7, "1 2 1 1 0 0 0 0 0 1 1 0"},
        {"Pager V1.0", "Summer:7", -1, 7, "0 2 0 0 0 0 0 0 0 1 1 0"},   // class 0: only a leading 2 checks
        {"Pager V1.0", "Summer:2", -1, 2, "1 2 0 0 0 0 0 0 0 1 1 0"},
        {"Pager V1.0", "LEmpfang:3", -1, 0, "0 2 0 0 0 0 0 0 0 1 1 0"},  // accepted, changes nothing
        {"Pager V1.3", "LEmpfang:3", -1, 0, "0 2 0 0 1 1 0 0 0 1 1 0"},
        {"Pager V1.3", "LEmpfang:2", -1, 0, "0 2 0 0 0 1 0 0 0 1 1 0"},
        {"Pager V1.3", "Konfig:9", -1, 0, "0 2 0 0 0 0 1 0 0 1 1 0"},
        {"Pager V1.3", "Batterie:1", -1, 0, "0 2 0 0 0 0 0 1 0 1 1 0"},
        {"Pager V1.3", "FModus:6", 1, 0, "0 2 0 0 0 0 0 0 1 0 1 1"},
        {"Pager V1.3", "FModus:4", 1, 0, "0 2 0 0 0 0 0 0 0 1 1 0"},   // check marks kept while hidden
        {"Pager V1.3", "FModus:3", 0, 0, "0 2 0 0 0 0 0 0 1 1 1 1"},
        {"Pager V1.3", "FModus:8", 0, 0, "0 2 0 0 0 0 0 0 0 1 1 0"},
    };
    // The window is reopened only when the model changes, since the class is fixed when
    // connecting.
    std::string connected;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.line);
        if (connected != c.model) {
            CloseWindow();
            TearDown();
            SetUp();
            Connect(c.model);
            connected = c.model;
        }
        RavenikFrm& f = *frame;
        // A known start: everything off, remote deletion with its sub-boxes checked but hidden.
        for (wxCheckBox* b : {f.WxCheckBoxSummer, f.WxCheckBoxVibrationsmotor, f.WxCheckBoxLEDS,
                              f.WxCheckBoxLadeEmpfang, f.WxCheckBoxAnbleiben, f.WxCheckBoxGruppenmodus,
                              f.WxCheckBoxBatteriespannung, f.WxCheckBoxFernloeschung})
            b->SetValue(false);
        f.WxCheckBoxFLSenden->SetValue(true);
        f.WxCheckBoxFLEmpfangen->SetValue(true);
        f.WxCheckBoxFLSenden->Show(false);
        f.WxCheckBoxFLEmpfangen->Show(false);
        // Choice 2 and flags 0 are the start that the expected strings assume.
        f.WxChoiceSummer->SetSelection(2);
        // Starts opposite to the value expected, 0 before an expected 1 and 1 otherwise, so the
        // check below passes only when the load set it.
        RemoteDeleteBit2 = c.bit2 == 1 ? 0 : 1;
        SignalFlags = 0;

        // A file of this single line, ended by CR LF.
        LoadBytes(std::string(c.line) + "\r\n");
        auto on = [](wxCheckBox* b) { return b->GetValue() ? "1" : "0"; };
        const std::string boxes = std::string(on(f.WxCheckBoxSummer)) + " " +
                                  std::to_string(f.WxChoiceSummer->GetSelection()) + " " +
                                  on(f.WxCheckBoxVibrationsmotor) + " " + on(f.WxCheckBoxLEDS) + " " +
                                  on(f.WxCheckBoxLadeEmpfang) + " " + on(f.WxCheckBoxAnbleiben) + " " +
                                  on(f.WxCheckBoxGruppenmodus) + " " + on(f.WxCheckBoxBatteriespannung) + " " +
                                  on(f.WxCheckBoxFernloeschung) + " " + on(f.WxCheckBoxFLSenden) + " " +
                                  on(f.WxCheckBoxFLEmpfangen) + " " +
                                  (f.WxCheckBoxFLSenden->IsShown() && f.WxCheckBoxFLEmpfangen->IsShown() ? "1" : "0");
        // Compared as one string in the order of the case comment, so a failure shows every
        // control at once.
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_EQ(SignalFlags, c.flags);
        if (c.bit2 >= 0) {
            EXPECT_EQ(RemoteDeleteBit2, c.bit2);
        }
        // Each of these lines is accepted without a box, even one that changes nothing.
        EXPECT_TRUE(Boxes::Shown().empty());
    }
}

// A file that cannot be loaded whole changes nothing, not even what was
// typed and not yet stored, and one box says why.
TEST_F(PagFileDialogs, RefusedFileChangesNothingAndSaysWhy)
{
    const wxString noConfiguration = wxString::FromUTF8("Die Datei enth\xC3\xA4lt keine Konfiguration.");
    const wxString cannotRead = "Die Datei konnte nicht gelesen werden.";
    // The kinds of path a case loads from, each made in the switch below.
    enum class Chosen { File, Fifo, Folder, UnreadableFile };
    struct Case {
        const char* what;
        std::string bytes;
        wxString message;
        Chosen chosen;
    } cases[] = {
        {"no key in the middle", "Pagername:Neu\r\nunsinn\r\nFernloeschung:Danach\r\n", "unsinn\n", Chosen::File},
        {"small letters", "pagername:Klein\r\nPagername:Neu\r\n", "pagername:Klein\n", Chosen::File},
        {"Windows-1252 line", "K\xFC" "che\nPagername:Neu\n", wxString::FromUTF8("Küche\n"), Chosen::File},
        {"line ended by a lone CR", "Pagername:Neu\rTisch\r1\r\n", "Tisch\n", Chosen::File},
        // A long line is shown by its start only.
        {"long line", "Pagername:Neu\r\n" + std::string(600, 'u') + "\r\nFernloeschung:Danach\r\n",
         std::string(511, 'u'), Chosen::File},
        {"address 300", "Pagername:Neu\r\nEintrag:000 Bar\t300 001 001 001 001\r\nEintrag:001 \t000 000 000 000 000\r\n",
         "Eintrag:000 Bar\t300 001 001 001 001\n", Chosen::File},
        {"key -01", "Sonder:000 Alle\t001 001 \r\nSonder:001 Bar\t-01 001 \r\n", "Sonder:001 Bar\t-01 001 \n",
         Chosen::File},
        {"signal 1 2", "Pagername:Neu\r\nSummer:1 2\r\nKonfig:4\r\n", "Summer:1 2\n", Chosen::File},
        {"empty file", "", noConfiguration, Chosen::File},
        {"blank lines only", "\r\n \t\r\n\n\r", noConfiguration, Chosen::File},
        // Opens as a regular file, but every read fails.
        {"read error", "", cannotRead, Chosen::UnreadableFile},
        {"FIFO", "", wxString::FromUTF8(CannotOpen), Chosen::Fifo},
        {"folder", "", wxString::FromUTF8(CannotOpen), Chosen::Folder},
    };
    // One window serves all cases. Each case starts from a scrambled model and types into controls
    // first.
    RavenikFrm& f = Connect("Pelikon KX-R4 V2.1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scramble();
        // Typed and chosen but not stored: a refused load must leave these in the controls and
        // keep them out of the model.
        Type(f.WxEditPagername, "getippt");
        Type(f.StationEdit(1), "Tisch getippt");
        Type(f.GroupEdit(2), "Ruf getippt");
        f.GroupKeyChoice(2)->SetSelection(5);
        const std::vector<std::string> before = State();
        Boxes::Clear();

        std::string path = PathOf("geladen.pag");
        // The previous case may have left a FIFO or a folder at this path, so it is removed
        // whatever it is.
        std::filesystem::remove_all(path);
        switch (c.chosen) {
        case Chosen::File:
            WriteFile("geladen.pag", c.bytes);
            break;
        case Chosen::Fifo:
            ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
            break;
        case Chosen::Folder:
            std::filesystem::create_directory(path);
            break;
        case Chosen::UnreadableFile:
            path = "/proc/self/mem";
            break;
        }
        if (c.chosen == Chosen::Fifo) {
            // If the load does not come back within LongDeadline, the writer opens the FIFO to
            // release it, and the test then fails instead of hanging.
            FifoWriterAtDeadline writer(path);
            Load(path);
            EXPECT_FALSE(writer.HadToOpen()) << "the load waited for a writer";
        } else {
            Load(path);
        }
        std::vector<wxString> boxes;
        for (const RecordedBox& box : Boxes::Shown())
            boxes.push_back(box.caption + ": " + box.message);
        // Exactly one box, captioned "Fehler", with the message of the case. For a refused line
        // that message is the line itself, ended by "\n".
        EXPECT_EQ(boxes, std::vector<wxString>{"Fehler: " + c.message});
        // Nothing changed, including the typed text in the controls.
        EXPECT_EQ(State(), before);
    }
}

// Blank lines, lone CRs as line ends, and record lines whose empty text lost
// its blank: the file loads whole, every record at its own index, and all of
// it reaches the pager.
TEST_F(PagFileDialogs, HandEditedFileLoadsWholeWithEveryRecordAtItsIndex)
{
    // Blank lines and lone CRs appear throughout. There is also a record whose empty text lost its
    // blank ("Eintrag:001\t"), one with no tab at all ("Eintrag:003"), an address with blanks
    // around its last number, and a line holding only a tab.
    const std::string bytes = "\r\n"
                              "Pagername:Neu\r"
                              " \t \r\n"
                              "Fernloeschung:Weg\r"
                              "Summer: 12 \r"
                              "Eintrag:000 erste\t001 001 001 001 001\r"
                              "Eintrag:001\t011 022 033 044 002\r\n"
                              "\n"
                              "Eintrag:002 dritte\t003 003 003 003  7 \r"
                              "Eintrag:003\r"
                              "Eintrag:004 f\xFCnfte\t255 000 000 000 005\r\n"
                              "Sonder:000 Ruf eins\t001 001 \r"
                              "Sonder:001\t004 001 \r"
                              "Sonder:002 Ruf drei\t005 002 \r"
                              "\t\r\n"
                              "Konfig:4\r"
                              "\r\n \r\n";
    simpager::Pager& p = simpager::pager();
    RavenikFrm& f = Connect("KX-R4 V2.1");
    // Every record starts as "alt" with address bytes 9, key 3 and station 2, so a record the file
    // does not reach keeps a recognisable value.
    for (StationRecord& station : StationTable) {
        StoreText(station.text, "alt");
        std::memset(station.address, 9, sizeof station.address);
    }
    for (GroupCallRecord& group : GroupCallTable) {
        StoreText(group.text, "alt");
        group.key = 3;
        group.station = 2;
    }
    f.TablesToControls();
    // Off before the load; the "Konfig:4" line turns it on.
    f.WxCheckBoxGruppenmodus->SetValue(false);

    LoadBytes(bytes);
    ASSERT_TRUE(Boxes::Shown().empty());
    EXPECT_EQ(PagerName, "Neu");
    EXPECT_EQ(RemoteDeleteText, "Weg");
    EXPECT_EQ(SignalFlags, 12);
    EXPECT_TRUE(f.WxCheckBoxGruppenmodus->GetValue());
    // Station row 2 is index 1, whose line had no text before the tab.
    EXPECT_EQ(f.StationEdit(2)->GetValue(), "");
    EXPECT_EQ(f.StationEdit(3)->GetValue(), "dritte");
    EXPECT_EQ(f.GroupEdit(2)->GetValue(), "");
    // "Sonder:001\t004 001" gives key 4, shown as selection 3.
    EXPECT_EQ(f.GroupKeyChoice(2)->GetSelection(), 3);

    // Index 3 had no tab and comes out with an empty text and address 0. Index 5, beyond the file,
    // keeps its "alt" record, and " 7 " is read as 7.
    SendExpectingStations({
        {"erste", {1, 1, 1, 1, 1}},
        {"", {11, 22, 33, 44, 2}},
        {"dritte", {3, 3, 3, 3, 7}},
        {"", {0, 0, 0, 0, 0}},
        {"f\xFCnfte", {255, 0, 0, 0, 5}},
        {"alt", {9, 9, 9, 9, 9}},
    });
    struct ExpectedGroup {
        std::string text;
        unsigned char key, station;
    } groups[] = {{"Ruf eins", 1, 1}, {"", 4, 1}, {"Ruf drei", 5, 2}, {"alt", 3, 2}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(p.groups[k].text, groups[k].text) << k;
        EXPECT_EQ(p.groups[k].key, groups[k].key) << k;
        EXPECT_EQ(p.groups[k].station, groups[k].station) << k;
    }
    EXPECT_EQ(p.pagerName, "Neu");
    EXPECT_EQ(p.remoteDeleteText, "Weg");
}

// "Datei öffnen" lists only "*.pag" files: a name typed without an extension
// gets it, and a file of that name is replaced only when the user says so.
TEST_F(PagFileDialogs, NameWithoutExtensionIsSavedAsPag)
{
    const char* const Replace = "Die Datei \"montag.pag\" existiert bereits. Soll sie ersetzt werden?";
    struct Case {
        const char* what;
        const char* typed;
        std::vector<const char*> existing;   // each holding "alt"; a name ending in '/' is a folder
        int answer;
        const char* saved;                   // nullptr: nothing is saved
        const char* box;                     // the one box shown, if any
    } cases[] = {
        {"bare name", "montag", {}, wxID_NO, "montag.pag", nullptr},
        {"name ending in a dot", "montag.", {}, wxID_NO, "montag.pag", nullptr},
        {"other extension", "montag.txt", {}, wxID_NO, "montag.txt", nullptr},
        {"extension in capitals", "montag.PAG", {}, wxID_NO, "montag.PAG", nullptr},
        {"dot in the folder only", "ablage.d/montag", {"ablage.d/frei"}, wxID_NO, "ablage.d/montag.pag", nullptr},
        {"typed name exists", "montag", {"montag"}, wxID_NO, "montag.pag", nullptr},
        {"completed name exists, kept", "montag", {"montag.pag"}, wxID_NO, nullptr, Replace},
        {"completed name exists, replaced", "montag", {"montag.pag"}, wxID_YES, "montag.pag", Replace},
        {"typed in full over a file", "montag.pag", {"montag.pag"}, wxID_NO, "montag.pag", nullptr},
        {"completed name is a folder", "montag", {"montag.pag/"}, wxID_YES, nullptr, CannotSave},
    };
    RavenikFrm& f = Connect("Pelikon KX-R4 V2.1");
    // The saved files begin "Pagername:Montag\r\n", which tells them apart from the "alt" files
    // further down.
    ShowText(f.WxEditPagername, "Montag");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty folder.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directory(folder);
        std::map<std::string, std::string> expected;
        for (const std::string name : c.existing) {
            // A name ending in '/' is made as a folder and left out of the expected files, because
            // the listing below counts regular files only.
            if (name.back() == '/') {
                std::filesystem::create_directories(PathOf(name.c_str()));
                continue;
            }
            // Parent folders come first, for names such as "ablage.d/frei".
            std::filesystem::create_directories(std::filesystem::path(PathOf(name.c_str())).parent_path());
            WriteFile(name.c_str(), "alt");
            expected[name] = "alt";
        }
        if (c.saved)
            expected[c.saved] = "gespeichert";
        Boxes::Clear();
        // The answer to the replace question, if one is asked.
        Boxes::AnswerQuestionsWith(c.answer);

        Save(PathOf(c.typed));
        // Only a completed name that already exists brings up the question. A name typed in full,
        // or one whose completed form is free, is written without it, and a folder at the
        // completed name ends in the error box.
        if (c.box) {
            ASSERT_EQ(Boxes::Shown().size(), 1u);
            EXPECT_EQ(Boxes::Shown()[0].message, c.box);
            EXPECT_EQ(Boxes::Shown()[0].caption, c.box == Replace ? "Hinweis" : "Fehler");
        } else {
            EXPECT_TRUE(Boxes::Shown().empty());
        }
        // The saved file beside the files that were there, and nothing else.
        std::map<std::string, std::string> found;
        // Every regular file under the folder, by its path relative to it.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            if (!entry.is_regular_file())
                continue;
            const std::string name = std::filesystem::relative(entry.path(), folder).string();
            const std::string bytes = ReadFile(name.c_str());
            // A file that starts with the saved first line counts as the saved one; the others are
            // compared by their bytes.
            found[name] = bytes.rfind("Pagername:Montag\r\n", 0) == 0 ? "gespeichert" : bytes;
        }
        EXPECT_EQ(found, expected);
    }
}

TEST_F(PagFileDialogs, CancelledDialogsChangeNothing)
{
    RavenikFrm& f = Connect("Pelikon KX-R4 V2.1");
    ShowText(f.WxEditPagername, "getippt");
    ShowText(f.StationEdit(4), "Tisch getippt");

    // An empty answer counts as a cancelled dialog.
    Boxes::AnswerFileDialogsWith("");
    Click(f.WxButtonOeffnen);
    // Cancelling the open dialog leaves the model and the typed controls as they were.
    EXPECT_EQ(PagerName, "Pager:A");
    EXPECT_EQ(FieldText(StationTable[3].text), "");
    EXPECT_EQ(f.WxEditPagername->GetValue(), "getippt");
    EXPECT_EQ(f.StationEdit(4)->GetValue(), "Tisch getippt");

    // Saving takes the edits into the model before the dialog, even when cancelled.
    Click(f.WxButtonSpeichern);
    EXPECT_EQ(PagerName, "getippt");
    EXPECT_EQ(FieldText(StationTable[3].text), "Tisch getippt");
    // The cancelled save dialog writes no file and shows no box.
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    EXPECT_TRUE(Boxes::Shown().empty());
}

TEST_F(PagFileDialogs, StationLinesBeyondThePagerArePassedOver)
{
    struct Case {
        const char* model;
        std::uint32_t linesInFile;
        std::uint32_t filled;
    } cases[] = {
        {"Pager V1.1", 64, 32},
        {"Pelikon KX-R4 V2.1", 32, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        Connect(c.model);
        // Local tables, written out by PagFileBytes with default settings: station line i says
        // "Datei i" and has every address byte set to i + 1.
        StationRecord fileStations[StationTableSize];
        GroupCallRecord fileGroups[GroupCallTableSize];
        for (int i = 0; i < StationTableSize; ++i) {
            StoreText(fileStations[i].text, "Datei " + std::to_string(i));
            std::memset(fileStations[i].address, i + 1, 5);
            // The window's table starts with "bleibt" and address 200 everywhere, so stations the
            // file does not fill stay visible.
            StoreText(StationTable[i].text, "bleibt");
            std::memset(StationTable[i].address, 200, 5);
        }
        for (int k = 0; k < GroupCallTableSize; ++k) {
            StoreText(fileGroups[k].text, "Gruppe " + std::to_string(k));
            fileGroups[k].key = static_cast<unsigned char>(k + 3);
            fileGroups[k].station = 4;
        }
        LoadBytes(PagFileBytes(PagSettings(), fileStations, c.linesInFile, fileGroups));

        EXPECT_TRUE(Boxes::Shown().empty());
        for (int i = 0; i < StationTableSize; ++i) {
            const bool filled = static_cast<std::uint32_t>(i) < c.filled;
            EXPECT_EQ(FieldText(StationTable[i].text), filled ? "Datei " + std::to_string(i) : "bleibt") << i;
            // address[2] is i + 1 only where the file filled the station.
            EXPECT_EQ(StationTable[i].address[2], filled ? i + 1 : 200) << i;
        }
        for (int k = 0; k < GroupCallTableSize; ++k) {
            // Group lines load whatever the station counts are.
            EXPECT_EQ(FieldText(GroupCallTable[k].text), "Gruppe " + std::to_string(k));
            EXPECT_EQ(GroupCallTable[k].key, k + 3);
        }
        // Fresh window and folder for the next model.
        CloseWindow();
        TearDown();
        SetUp();
    }
}

TEST_F(PagFileDialogs, TooLongTextIsCutAndLaterStationsKeepTheirPlace)
{
    // Class 0, whose texts hold 18 characters.
    RavenikFrm& f = Connect("Pager V1.0");
    f.WxCheckBoxLadeEmpfang->SetValue(false);
    f.WxCheckBoxGruppenmodus->SetValue(false);
    // The first station line says 007 but fills index 0. The 19-character text loses its last
    // character, and the stations after it stay at indexes 2 and 3.
    LoadBytes("LEmpfang:3\r\nKonfig:4\r\n"
              "Eintrag:007 kurz\t001 001 001 001 001\r\n"
              "Eintrag:001 neunzehn Zeichen ..\t002 002 002 002 002\r\n"
              "Eintrag:002 danach\t003 003 003 003 003\r\n"
              "Eintrag:003 achtzehn Zeichen .\t004 004 004 004 004\r\n");
    EXPECT_TRUE(Boxes::Shown().empty());
    // "LEmpfang:3" is accepted but changes nothing in class 0, while "Konfig:4" sets group mode.
    EXPECT_FALSE(f.WxCheckBoxLadeEmpfang->GetValue());
    EXPECT_TRUE(f.WxCheckBoxGruppenmodus->GetValue());
    EXPECT_EQ(FieldText(StationTable[0].text), "kurz");
    EXPECT_EQ(FieldText(StationTable[1].text), "neunzehn Zeichen .");
    EXPECT_EQ(StationTable[1].address[0], 2);
    EXPECT_EQ(FieldText(StationTable[2].text), "danach");
    EXPECT_EQ(StationTable[2].address[0], 3);
    EXPECT_EQ(FieldText(StationTable[3].text), "achtzehn Zeichen .");
    EXPECT_EQ(f.StationEdit(2)->GetValue(), "neunzehn Zeichen .");
}

// A file written by hand: long lines, control characters, long names and no
// line end at its end. Every record loads at its place, with its address,
// and all of it reaches the pager.
TEST_F(PagFileDialogs, HandWrittenFileReachesThePagerWhole)
{
    const std::string longText(120, 't');
    // Longer than 511 characters, with a key in its tail, and without one.
    const std::string tailWithKey = std::string(520, 'k') + " Eintrag:009 x";
    const std::string tailWithoutKey(600, 'o');
    // Record 001 ends with LF only. Control characters 0x02, 0x03 and 0x7F in record 002 appear as
    // blanks, giving "Bar Theke  ".
    std::string bytes = "Pagername:" + std::string(60, 'N') + "\r\n" +
                        "Fernloeschung:" + std::string(50, 'F') + "\r\n" +
                        "Eintrag:000 " + longText + "\t011 022 033 044 055\r\n" +
                        "Eintrag:001 " + tailWithKey + "\t001 002 003 004 005\n" +
                        "Eintrag:002 Bar\x02Theke\x03\x7F\t002 002 002 002 002\r\n" +
                        "Eintrag:003 " + tailWithoutKey + "\t003 003 003 003 003\r\n" +
                        "Eintrag:004 danach\t004 004 004 004 004\r\n";
    // Groups 0 to 14, each with key 1 and station 1.
    for (int k = 0; k < 15; ++k) {
        char line[48];
        std::snprintf(line, sizeof line, "Sonder:%03d Gruppe %d\t001 001 \r\n", k, k + 1);
        bytes += line;
    }
    // The last group line has no line end at all.
    bytes += "Sonder:015 Gruppe 16\t016 007";

    simpager::Pager& p = simpager::pager();
    RavenikFrm& f = Connect("KX-R4 V2.1");
    LoadBytes(bytes);
    ASSERT_TRUE(Boxes::Shown().empty());
    EXPECT_EQ(f.StationEdit(3)->GetValue(), "Bar Theke  ");
    // The unterminated last line still loads: key 16 shows as selection 15 and station 7 as
    // selection 6.
    EXPECT_EQ(f.GroupKeyChoice(16)->GetSelection(), 15);
    EXPECT_EQ(f.GroupStationChoice(16)->GetSelection(), 6);

    // Every text is cut to the 26 characters this class holds, with the address from its own line.
    // The key inside record 001's long tail did not start a new record.
    SendExpectingStations({
        {longText.substr(0, 26), {11, 22, 33, 44, 55}},
        {tailWithKey.substr(0, 26), {1, 2, 3, 4, 5}},
        {"Bar Theke  ", {2, 2, 2, 2, 2}},
        {tailWithoutKey.substr(0, 26), {3, 3, 3, 3, 3}},
        {"danach", {4, 4, 4, 4, 4}},
    });
    EXPECT_EQ(p.groups[15].text, "Gruppe 16");
    EXPECT_EQ(p.groups[15].key, 16);
    EXPECT_EQ(p.groups[15].station, 7);
    // As long as their commands can carry.
    EXPECT_EQ(p.pagerName, std::string(45, 'N'));
    EXPECT_EQ(p.remoteDeleteText, std::string(37, 'F'));
}

// Pager -> PC, a file, and PC -> Pager into a blank pager: every record comes
// back at its own index, whatever its text holds.
TEST_F(PagFileDialogs, PagerToFileToPagerKeepsEveryRecordAtItsIndex)
{
    // Texts that look like file keys, hold tabs and line ends, or fill a whole field.
    const std::string texts[] = {std::string(26, 'L'), "Summer: an", "Tab\tin\rder\nMitte", "Pagername:X",
                                 "Eintrag:001 Konfig: 5"};
    // The first 24 characters plus the index keep every text distinct: station 12 gets
    // "Tab\tin\rder\nMitte12", and station 0 gets 24 L followed by "0".
    auto stationText = [&texts](int i) { return texts[i % 5].substr(0, 24) + std::to_string(i); };
    auto groupText = [&texts](int k) { return texts[(k + 2) % 5]; };
    // Tab, CR and LF become blanks on the way through the file, so this is the text the second
    // pager is expected to receive.
    auto written = [](std::string text) {
        std::replace_if(text.begin(), text.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
        return text;
    };
    struct Case {
        const char* readFrom;
        const char* writeTo;
        std::size_t maxText;
    } cases[] = {
        {"Pager V1.0", "Pager V1.0", 18},            // the same 18-character pager
        {"KX-R4 V2.1", "Pager V1.0", 18},            // a file of a 26-character pager, loaded with an 18-character one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.readFrom) + " -> " + c.writeTo);
        simpager::Pager& p = simpager::pager();
        // The first pager's stations and groups are set before connecting, so the read finds them.
        for (int i = 0; i < simpager::kStationCount; ++i) {
            p.stations[i].text = stationText(i);
            std::memset(p.stations[i].address, i + 1, 5);
        }
        for (int k = 0; k < simpager::kGroupCount; ++k) {
            p.groups[k].text = groupText(k);
            p.groups[k].key = static_cast<unsigned char>(k + 1);
            p.groups[k].station = static_cast<unsigned char>(k % 9 + 1);
        }
        // A name with a tab that reads like a settings line; it comes back with a blank in place
        // of the tab.
        p.pagerName = "Konfig:\t4";
        p.remoteDeleteText = "Pagername:X";
        RavenikFrm& reader = Connect(c.readFrom);
        // "Pager -> PC" reads everything into the window.
        Click(reader.WxButtonPagerPc);
        // What the window shows, saves and sends is what the pager can hold.
        for (std::uint32_t i = 0; i < StationCount; ++i)
            EXPECT_EQ(FieldText(StationTable[i].text), stationText(static_cast<int>(i)).substr(0, MaxTextLength)) << i;
        // Saved without any box.
        Save(PathOf("runde.pag"));
        ASSERT_TRUE(Boxes::Shown().empty());

        // Another window over a blank model and a blank pager.
        CloseWindow();
        // Only the base SetUp runs here. The fixture's own SetUp would make a new folder and lose
        // the path of runde.pag.
        WindowTest::SetUp();
        simpager::Pager& blank = simpager::pager();
        // "leer" goes into every record, so any record the send does not reach shows.
        for (simpager::Station& s : blank.stations)
            s.text = "leer";
        for (simpager::GroupCall& g : blank.groups)
            g.text = "leer";
        RavenikFrm& writer = Connect(c.writeTo);
        Load(PathOf("runde.pag"));
        Click(writer.WxButtonPcPager);
        ASSERT_EQ(Boxes::Shown().size(), 1u);
        EXPECT_EQ(Boxes::Shown()[0].caption, "Erfolg");

        for (std::uint32_t i = 0; i < StationCount; ++i) {
            // The texts arrive with blanks for tab, CR and LF and are cut to 18 characters. In the
            // second case the file holds up to 26, and the 18-character pager still gets only the
            // first 18.
            EXPECT_EQ(blank.stations[i].text, written(stationText(static_cast<int>(i))).substr(0, c.maxText)) << i;
            // The fifth address byte is i + 1, so each record landed at its own index.
            EXPECT_EQ(blank.stations[i].address[4], i + 1) << i;
        }
        for (int k = 0; k < simpager::kGroupCount; ++k) {
            EXPECT_EQ(blank.groups[k].text, written(groupText(k)).substr(0, c.maxText)) << k;
            EXPECT_EQ(blank.groups[k].key, k + 1) << k;
        }
        // The tab in the name has become a blank.
        EXPECT_EQ(blank.pagerName, "Konfig: 4");
        EXPECT_EQ(blank.remoteDeleteText, "Pagername:X");
        // Fresh model and folder for the next case.
        CloseWindow();
        TearDown();
        SetUp();
    }
}

TEST_F(PagFileDialogs, FileThatCannotBeWrittenOrOpenedIsReported)
{
    RavenikFrm& f = Connect("Pelikon KX-R4 V2.1");
    // A pipe is no file that a configuration could replace; it stays a pipe.
    const std::string pipePath = PathOf("rohr.pag");
    // A FIFO named like the file to be saved.
    ASSERT_EQ(::mkfifo(pipePath.c_str(), 0644), 0);
    Save(pipePath);
    ASSERT_EQ(Boxes::Shown().size(), 1u);
    EXPECT_EQ(Boxes::Shown()[0].message, CannotSave);
    EXPECT_EQ(Boxes::Shown()[0].caption, "Fehler");
    // The save is refused and the FIFO is left as it was.
    EXPECT_TRUE(std::filesystem::is_fifo(pipePath));
    // It is still the folder's only entry, so no other file was left behind either.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
    Boxes::Clear();

    // A socket is there but cannot be opened as a file.
    const std::string socketPath = PathOf("kein.pag");
    // Binding a Unix stream socket to the path creates an entry there that cannot be opened as a
    // file.
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The zeroed address and the length limit keep sun_path ended by a NUL.
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Only typed, so the check at the end shows that the controls were not redrawn from the model.
    ShowText(f.StationEdit(1), "getippt");
    const std::string nameBefore = PagerName;

    Load(socketPath);
    ::close(sock);
    ASSERT_EQ(Boxes::Shown().size(), 1u);
    EXPECT_EQ(Boxes::Shown()[0].message, wxString::FromUTF8(CannotOpen));
    EXPECT_EQ(Boxes::Shown()[0].caption, "Fehler");
    // The model's name is unchanged.
    EXPECT_EQ(PagerName, nameBefore);
    EXPECT_EQ(f.StationEdit(1)->GetValue(), "getippt");   // not redrawn
}

// The dialog and the replace question let the timers run: the pager may be
// lost and found again meanwhile, and the reconnect reads its name and
// settings. The file holds what the window showed when "Speichern unter" was
// clicked.
TEST_F(PagFileDialogs, SaveWritesTheWindowAsItWasAtTheClick)
{
    struct Case {
        const char* what;
        const char* typed;
        bool fileThere;     // the completed name exists: the question is asked
        int reconnectIn;    // the wait that the pager comes back in: 1 the dialog, 2 the question
        const char* model;  // of the pager that comes back
    } cases[] = {
        {"during the dialog", "abend.pag", false, 1, "KX-R4 V2.1"},
        {"during the replace question", "abend", true, 2, "KX-R4 V2.1"},
        {"another model comes back", "abend.pag", false, 1, "Pager V1.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RavenikFrm& f = Connect("KX-R4 V2.1");
        f.WxEditPagername->Clear();
        // Cleared first, so the name is exactly "Kasse 3" at the click.
        Type(f.WxEditPagername, "Kasse 3");
        // Battery is off at the click; the check after the reconnect finds the box on.
        ASSERT_FALSE(f.WxCheckBoxBatteriespannung->GetValue());
        if (c.fileThere)
            WriteFile("abend.pag", "alt");
        Boxes::AnswerQuestionsWith(wxID_YES);

        // Counts the modal waits: the first is the file dialog, and the second is the replace
        // question if one is asked.
        int waits = 0;
        bool reconnected = false;
        // Runs while a dialog or box is open. On the chosen wait, the pager is unplugged and the
        // window is given time to let go of it. The pager then comes back with another name and
        // the case's model.
        Boxes::WhileOpen([&] {
            if (++waits != c.reconnectIn)
                return;
            simpager::unplug();
            // Gives up if the window never drops the device; reconnected then stays false and the
            // ASSERT below fails.
            if (!WaitUntil([] { return DeviceHandle == nullptr; }, LongDeadline))
                return;
            simpager::Pager& p = simpager::pager();
            p.modelText = c.model;
            p.pagerName = "Theke neu";
            p.debug = 1;
            simpager::setAttached(true);
            // Done once the startup exchange is over and the new name has been read.
            reconnected = WaitUntil([] { return StartupPending == 0 && PagerName == "Theke neu"; }, LongDeadline);
        });
        Save(PathOf(c.typed));
        // Removed so that later dialogs in this test run without it.
        Boxes::WhileOpen(nullptr);
        ASSERT_TRUE(reconnected);
        EXPECT_TRUE(f.WxCheckBoxBatteriespannung->GetValue());   // what the pager holds, read meanwhile

        const std::string saved = ReadFile("abend.pag");
        // The file holds the name typed before the click, not the "Theke neu" read meanwhile.
        EXPECT_EQ(saved.rfind("Pagername:Kasse 3\r\n", 0), 0u) << saved;
        // The battery setting is as it was at the click, while the box now shows the pager's.
        EXPECT_NE(saved.find("\r\nBatterie:0\r\n"), std::string::npos) << saved;
        EXPECT_NE(saved.find("\r\nEintrag:063 \t"), std::string::npos) << saved;   // the 64 stations at the click
        // The only box is the replace question, and only when the file was there.
        EXPECT_EQ(Boxes::Shown().size(), c.fileThere ? 1u : 0u);
        CloseWindow();
        TearDown();
        SetUp();
    }
}
