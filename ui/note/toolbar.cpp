/*
 * Carries out the toolbar label presses and the feedback of the page operations. Previous and next
 * only turn the book's page. New and delete also call the note's page-saving callback when one is
 * set, as they change the set of pages. The display helpers show or hide the labels, play sounds
 * and set the counter.
 */
#include "ui/note/toolbar.h"

#include "assets/click_sound.h"
#include "model/config_keys.h"
#include "platform/window_toolkit.h"
#include "ui/controls/label.h"
#include "ui/note/note.h"

void OnPreviousLabelPress(NoteState& note) {
    note.book->PreviousPage();
}
void OnNewLabelPress(NoteState& note) {
    note.book->NewPage();
    if (note.savePages) note.savePages();
}
void OnDeleteLabelPress(NoteState& note) {
    note.book->DeletePage();
    if (note.savePages) note.savePages();
}
void OnNextLabelPress(NoteState& note) {
    note.book->NextPage();
}
// With no show callback set, the press does nothing.
void OnSettingsLabelPress(NoteState& note) {
    if (note.settingsWindow.show) note.settingsWindow.show(note);
}

void ShowToolbar(const NoteControls& controls, bool visible) {
    for (HWND label : ToolbarLabels(controls))
        ShowLabel(label, visible);
}

void RefreshToolbar(const NoteControls& controls) {
    ShowToolbar(controls, false);
    ShowToolbar(controls, true);
}

void PlayPageSound(const NoteState& note, PageSound sound) {
    if (keys::IsTrue(note.muteSetting)) return;
    PlayClickSound(sound == PageSound::PageTurn ? ClickSound::PageTurn : ClickSound::Delete);
}

void SetCounterText(const NoteState& note, const std::string& text) {
    // Each byte is widened by value, which gives the same characters for ASCII text such as
    // digits.
    SetLabelText(note.controls.counterLabel, std::wstring(text.begin(), text.end()));
}

void ShowOnePageNotice(const NoteState& note) {
    ShowLabel(note.controls.notice, true);
    WaitProcessingEvents(500);
    ShowLabel(note.controls.notice, false);
}
