#pragma once
// One-line edits take the focus the way the program's users know it: when a command (or Tab, or a
// shortcut) gives an edit the focus, all of its text is selected, so typing replaces it; a click
// places the caret and selects nothing, and an edit that gets its focus back with its window keeps
// its caret and selection as they were.
namespace editfocus {

// Installs the rule for every QLineEdit of the application; calling it again does nothing.
void selectAllOnCommandFocus();

} // namespace editfocus
