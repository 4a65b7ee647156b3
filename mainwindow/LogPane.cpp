#include "LogPane.h"

#include <wx/textbuf.h>

#include <algorithm>

namespace {

// Lines gather in one text object up to about this many characters, then the
// next line begins a paragraph of its own: small enough that adding to a piece
// copies little, large enough that the pieces' bookkeeping is small beside
// their text.
constexpr size_t PieceLength = 4096;

void MoveRangeEnd(wxRichTextObject& object, long count)
{
    const wxRichTextRange range = object.GetRange();
    object.SetRange(wxRichTextRange(range.GetStart(), range.GetEnd() + count));
}

} // namespace

LogPane::LogPane(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size, long style,
                 const wxString& name)
    : wxRichTextCtrl(parent, id, wxEmptyString, position, size, style, wxDefaultValidator, name)
{
    // Nothing in a log is ever undone.
    BeginSuppressUndo();
    parent->Bind(wxEVT_SIZE, &LogPane::OnParentSize, this);
    // Frozen, the control neither lays out nor paints: its pieces hold line
    // ends inside text objects, which only its own appends lay out properly.
    if (!CanBeSeen()) {
        waiting = true;
        Freeze();
    }
}

void LogPane::AppendText(const wxString& text)
{
    if (!waiting) {
        wxRichTextCtrl::AppendText(text);
        return;
    }
    // A CR LF or a lone CR ends a line, and so does an empty text, as in an
    // ordinary append.
    wxString lines = wxTextBuffer::Translate(text, wxTextFileType_Unix);
    if (lines.empty())
        lines = "\n";
    size_t from = 0;
    for (size_t end = lines.find('\n'); end != wxString::npos; end = lines.find('\n', from)) {
        AddToText(TextAtEnd(), lines.substr(from, end - from));
        EndLine();
        from = end + 1;
    }
    AddToText(TextAtEnd(), lines.substr(from));
    GetBuffer().Modify(true);
    SetCaretPosition(GetLastPosition() - 1);
}

void LogPane::ShowPosition(long position)
{
    if (waiting)
        positionToShow = position;
    else
        wxRichTextCtrl::ShowPosition(position);
}

void LogPane::DoSetSize(int x, int y, int width, int height, int sizeFlags)
{
    wxRichTextCtrl::DoSetSize(x, y, width, height, sizeFlags);
    if (waiting && CanBeSeen())
        ComeIntoView();
}

void LogPane::OnParentSize(wxSizeEvent& event)
{
    event.Skip();
    if (waiting && CanBeSeen())
        ComeIntoView();
}

bool LogPane::CanBeSeen() const
{
    return wxRect(GetParent()->GetClientSize()).Intersects(GetRect());
}

void LogPane::ComeIntoView()
{
    waiting = false;
    // The text once more through the control's own append, which gives each
    // line a paragraph (setting the value would drop a last line end).
    const wxString text = GetValue();
    const bool modified = IsModified();
    Clear();
    if (!text.empty())
        wxRichTextCtrl::AppendText(text);
    if (!modified)
        DiscardEdits();
    Thaw();
    if (positionToShow >= 0)
        wxRichTextCtrl::ShowPosition(std::min(positionToShow, GetLastPosition()));
}

wxRichTextPlainText* LogPane::TextAtEnd()
{
    wxRichTextBuffer& buffer = GetBuffer();
    wxRichTextObjectList::compatibility_iterator lastParagraph = buffer.GetChildren().GetLast();
    wxRichTextParagraph* paragraph = lastParagraph ? wxDynamicCast(lastParagraph->GetData(), wxRichTextParagraph) : nullptr;
    if (paragraph) {
        wxRichTextObjectList::compatibility_iterator last = paragraph->GetChildren().GetLast();
        if (last)
            if (auto* text = wxDynamicCast(last->GetData(), wxRichTextPlainText))
                return text;
    } else {
        paragraph = new wxRichTextParagraph(&buffer);
        buffer.AppendChild(paragraph);
    }
    // The buffer ends with something other than text: the text goes after it.
    auto* text = new wxRichTextPlainText(wxEmptyString, paragraph);
    paragraph->AppendChild(text);
    buffer.UpdateRanges();
    return text;
}

// Adds characters to the last text object. The control's own append would
// recount the range of every paragraph and look for the place to insert from
// the start of the text, which costs more the longer the log; at the very end
// only three ranges change: the text object's, its paragraph's and the
// buffer's, and each grows by as many positions.
void LogPane::AddToText(wxRichTextPlainText* text, const wxString& characters)
{
    if (characters.empty())
        return;
    text->SetText(text->GetText() + characters);
    const long count = static_cast<long>(characters.length());
    MoveRangeEnd(*text, count);
    MoveRangeEnd(*text->GetParent(), count);
    wxRichTextRange& all = GetBuffer().GetOwnRange();
    all.SetEnd(all.GetEnd() + count);
}

void LogPane::EndLine()
{
    wxRichTextPlainText* text = TextAtEnd();
    if (text->GetText().length() < PieceLength) {
        AddToText(text, "\n");
        return;
    }
    // The piece is full: its paragraph's end is the line's end.
    wxRichTextBuffer& buffer = GetBuffer();
    const long start = buffer.GetOwnRange().GetEnd() + 1;
    auto* paragraph = new wxRichTextParagraph(wxEmptyString, &buffer);
    buffer.AppendChild(paragraph);
    paragraph->SetRange(wxRichTextRange(start, start));
    paragraph->GetChildren().GetFirst()->GetData()->SetRange(wxRichTextRange(start, start - 1));
    buffer.GetOwnRange().SetEnd(start);
}
