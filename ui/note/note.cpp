// What the settings window and the start-up change on the note: skins and keep-on-top.
#include "ui/note/note.h"

#include "assets/skin_bitmap.h"
#include "ui/controls/picture_control.h"
#include "ui/note/page_editor.h"

void SetSheetSkin(NoteState& note, const SkinEntry& skin) {
    SetControlPicture(note.controls.sheet, LoadSkinBitmap(skin), skin.colourName);
    RedrawWindow(note.controls.sheet, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    // The page editors' backgrounds are snapshots of the sheet, retaken at their frame paint.
    // An editor without a window yet takes its first one when it is shown.
    if (!note.book) return;
    note.book->ForEachPage([](PageEditor& page) {
        if (HWND editor = EditorWindow(page))
            RedrawWindow(editor, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE);
    });
}

void SetBarSkin(NoteState& note, const SkinEntry& skin) {
    SetControlPicture(note.controls.barButton, LoadSkinBitmap(skin), skin.colourName);
}

void SetKeepOnTop(NoteState& note, bool onTop) {
    SetWindowPos(note.controls.window, onTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}
