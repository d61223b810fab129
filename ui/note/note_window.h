#pragma once
// The note window and the whole start-up: the program's long-lived objects, created once.
#include "model/config_store.h"
#include "model/note_file.h"
#include "model/page_book.h"
#include "model/page_store.h"
#include "ui/note/note.h"
#include "ui/controls/png_control.h"
#include "ui/note/timer.h"

#include <windows.h>

#include <filesystem>
#include <memory>
#include <string>

struct RunningNote {
    RunningNote(const std::filesystem::path& configPath, FileSystem& files);

    NoteFile file;
    ConfigStore& store; // the file's
    PageStore& pages;   // the file's
    PngControl transparency;
    EditorWindows editorWindows; // before the book, whose editors use it to the end
    PageBook book;
    NoteState note;
    TimerSlot slideOut;
    TimerSlot slideBack;
    TimerSlot autosave;
    TimerSlot watch; // looks at the file every second; twice a second while it cannot be used
    bool hadFocus = false;
    std::wstring fileNotice; // what the save notice says; hidden while empty
};

// Runs the program start after InitTransparency: creates the note window (its creation
// handler places it, creates the hidden settings window through the link, applies the stored
// settings and rebuilds the pages) and shows it.  The returned note must outlive the window.
std::unique_ptr<RunningNote> StartNote(HINSTANCE instance, const std::filesystem::path& configPath, FileSystem& files,
                                       SettingsWindowLink settingsWindow);

// The window class of the note (a second copy looks for it).
inline constexpr wchar_t kNoteWindowClass[] = L"QingFengNote";
// Sent by a second copy: bring the note to the front.
UINT ShowNoteMessage();

// The last save, at exit (asking allowed) or at the end of the Windows session (no question):
// what cannot be written is merged and retried for a moment; then it goes to a recovery file,
// which the next start takes in, and the user is asked whether to wait for the file.  Returns
// when the program may end.
void LeaveNote(RunningNote& program, bool mayAsk);
