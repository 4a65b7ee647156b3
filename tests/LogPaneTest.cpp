// The log panes: whatever is appended reads back exactly as from an ordinary
// rich text control, however long the log grows, and a pane that comes into
// view lays out its lines and shows its end.
#include "Harness.h"

#include "../mainwindow/LogPane.h"

namespace {

class LogPaneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "logs", wxDefaultPosition, wxSize(980, 616));
        // Both beyond the frame's right edge, where the window places its logs.
        pane = new LogPane(frame, wxID_ANY, wxPoint(984, 16), wxSize(281, 257), wxVSCROLL, "pane");
        ordinary = new wxRichTextCtrl(frame, wxID_ANY, wxEmptyString, wxPoint(984, 280), wxSize(281, 273), wxVSCROLL);
        // So that it does not lay out every line; freezing changes none of its text.
        ordinary->Freeze();
        frame->Show();
        ASSERT_TRUE(pane->IsWaitingToBeSeen());
    }

    void TearDown() override
    {
        frame->Destroy();
        wxTheApp->ProcessPendingEvents();
    }

    void Append(const wxString& text)
    {
        pane->AppendText(text);
        pane->ShowPosition(pane->GetLastPosition());
        ordinary->AppendText(text);
    }

    void ExpectSameText()
    {
        ASSERT_EQ(pane->GetLastPosition(), ordinary->GetLastPosition());
        ASSERT_EQ(pane->GetValue(), ordinary->GetValue());
    }

    // A session as the program logs it: each command and each reply a line,
    // the empty reply too, a reply's own line ends, and the signal digit
    // that "Pager -> PC" adds without a line end.
    void LogSession(int requests)
    {
        for (int i = 0; i < requests; ++i) {
            Append(wxString::Format(">Lese:%d", i % 64));
            Append("\n");
            switch (i % 7) {
            case 0: Append(wxEmptyString); break;
            case 1: Append("Pager Parameter\r\n"); break;
            case 2: Append(wxString(64, wxUniChar('A' + i % 26))); break;
            default: Append(wxString::Format("Pos:%d Text:Station %d\x03 001 002 003 004 %03d Ende", i, i, i % 256));
            }
            Append("\n");
            if (i % 86 == 85)
                Append("v:4");
        }
    }

    wxFrame* frame = nullptr;
    LogPane* pane = nullptr;
    wxRichTextCtrl* ordinary = nullptr;
};

} // namespace

TEST_F(LogPaneTest, EveryAppendReadsAsInAnOrdinaryControl)
{
    const wxString appends[] = {
        wxEmptyString,                     // an empty text ends a line
        "first",     "\n",   "a\nb",       "\n\n", "line\r\n", "cr\rlf", "\r\n\n",
        "tail",      "",     "\x1D\x03",   wxString::FromUTF8("Fernlöschung"), "\n",
    };
    for (const wxString& text : appends) {
        SCOPED_TRACE(text);
        Append(text);
        ExpectSameText();
    }
    pane->Clear();
    ordinary->Clear();
    ExpectSameText();
    Append("after clearing");
    ExpectSameText();
}

TEST_F(LogPaneTest, LongSessionKeepsEveryLineInOrder)
{
    for (int round = 0; round < 3; ++round) {
        LogSession(300);
        ExpectSameText();
    }
    // Pieces of the text anywhere, across the places where the pane split it.
    const long last = pane->GetLastPosition();
    ASSERT_GT(last, 40000);
    for (long from = 0; from < last; from += 997)
        ASSERT_EQ(pane->GetRange(from, from + 300), ordinary->GetRange(from, from + 300)) << from;
}

TEST_F(LogPaneTest, PaneThatComesIntoViewShowsItsLinesAndItsEnd)
{
    struct Way {
        const char* name;
        std::function<void(wxFrame*, LogPane*)> bring;
    } ways[] = {
        {"pane moved into the window", [](wxFrame*, LogPane* p) { p->Move(16, 16); }},
        {"window grown over the pane", [](wxFrame* f, LogPane*) { f->SetSize(1280, 616); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        TearDown();
        SetUp();
        LogSession(200);
        const wxString text = pane->GetValue();

        way.bring(frame, pane);
        ASSERT_TRUE(WaitUntil([&] { return !pane->IsWaitingToBeSeen(); }, LongDeadline));
        EXPECT_FALSE(pane->IsFrozen());
        EXPECT_EQ(pane->GetValue(), text);
        EXPECT_EQ(pane->GetNumberOfLines(), ordinary->GetNumberOfLines());  // a paragraph per line
        EXPECT_GT(pane->GetViewStart().y, 0);
        EXPECT_TRUE(pane->IsPositionVisible(pane->GetLastPosition()));

        // From now on the appends are the control's own, and still end in view.
        LogSession(20);
        ExpectSameText();
        EXPECT_TRUE(pane->IsPositionVisible(pane->GetLastPosition()));
    }
}
