#pragma once

// The window places its controls at fixed, compact sizes; GTK's default theme
// pads them so much that small choices and edits clip their text.
void ApplyCompactLook();
