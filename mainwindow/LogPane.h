// The two log panes: rich text controls that record every command and reply
// for as long as the program runs.
#pragma once

#include <wx/richtext/richtextctrl.h>

// A log pane costs next to nothing while nobody can see it. As long as it lies
// outside its parent's client area, where the window places both logs, it keeps
// its text in a few large pieces, lays nothing out and keeps no undo history:
// an append costs the same at ten lines as at ten thousand, and the pane's
// memory is little more than its text. Its text reads exactly as ordinary
// appends would have left it (GetValue, GetLastPosition, GetRange). Once it
// can be seen, because it was moved or its parent grew, it turns into an
// ordinary pane with one paragraph per line, laid out and scrolled to where it
// was last asked to show, and appends from then on are ordinary ones.
class LogPane : public wxRichTextCtrl
{
public:
    LogPane(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size, long style,
            const wxString& name);

    void AppendText(const wxString& text) override;
    void ShowPosition(long position) override;

    // Whether the pane still waits, unseen, to lay out its text.
    bool IsWaitingToBeSeen() const { return waiting; }

protected:
    void DoSetSize(int x, int y, int width, int height, int sizeFlags) override;

private:
    bool CanBeSeen() const;
    void ComeIntoView();
    void OnParentSize(wxSizeEvent& event);

    // The text object that the next characters go to: the end of the last line.
    wxRichTextPlainText* TextAtEnd();
    void AddToText(wxRichTextPlainText* text, const wxString& characters);
    void EndLine();

    bool waiting = false;
    long positionToShow = -1;
};
