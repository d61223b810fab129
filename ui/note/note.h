#pragma once
// The note's program-wide values: its controls, the page book with its store, the mute text,
// the kept font and the transparency object.  Start-up fills one NoteState; the settings window
// acts on the note through it.
#include "model/config_store.h"
#include "model/page_book.h"
#include "model/page_store.h"
#include "ui/note/page_editor.h"
#include "ui/controls/png_control.h"

#include <windows.h>

#include <array>
#include <functional>
#include <string>

struct SkinEntry;

struct NoteControls {
    HWND window = nullptr;
    HWND sheet = nullptr;          // 图片框1, the background skin; parent of the editors
    HWND templateEditor = nullptr; // 编辑框1
    HWND notice = nullptr;         // 透明标签6, the one-page notice
    HWND saveNotice = nullptr;     // what is wrong with the file: waiting for it, or why a save failed
    HWND bottomStrip = nullptr;    // bar
    HWND nextLabel = nullptr;      // 透明标签1 下一页
    HWND previousLabel = nullptr;  // 透明标签2 上一页
    HWND newLabel = nullptr;       // 透明标签3 新建
    HWND deleteLabel = nullptr;    // 透明标签4 删除
    HWND counterLabel = nullptr;   // 透明标签5
    HWND settingsLabel = nullptr;  // 透明标签7 设置
    HWND barButton = nullptr;      // 图形按钮1
    HWND settingsWindow = nullptr; // created hidden at start-up
};

struct NoteState;

// The note's way to the settings window, handed to it at start-up: the note never includes
// the settings window (which acts on the note through NoteState), so the two libraries keep
// one direction.
struct SettingsWindowLink {
    std::function<HWND(NoteState&, int left, int top)> create; // hidden, at left/top on the screen
    std::function<void(NoteState&)> show;
    std::function<void(NoteState&)> hide;                                 // when it is visible
    std::function<void(NoteState&, bool keepOnTop, bool mute)> tickBoxes; // from stored values
};

struct NoteState {
    NoteControls controls;
    SettingsWindowLink settingsWindow;
    ConfigStore* store = nullptr;
    PageStore* pages = nullptr;
    PageBook* book = nullptr;
    PngControl* transparency = nullptr;
    std::string muteSetting; // the 静音 text; sounds are silent exactly when it is 真
    KeptFont keptFont;
    // Saves the pages now, after 新建 and 删除 (the page book saves nothing itself).
    std::function<void()> savePages;
    // Ends the program with exit code 0 after saving pages typed since the last save; tests
    // put a stand-in here.
    std::function<void()> exitProgram;
    // Asked at exit when the text cannot be written (the reason given, and whether the text
    // went to a recovery file): true to wait and try again, false to exit anyway.  Tests answer it.
    std::function<bool(FileError, bool recovered)> askToWait;
};

// The six toolbar labels in the order the drawer and the skin swatches hide and show them:
// 下一页, counter, 删除, 新建, 上一页, 设置.
inline std::array<HWND, 6> ToolbarLabels(const NoteControls& c) {
    return {c.nextLabel, c.counterLabel, c.deleteLabel, c.newLabel, c.previousLabel, c.settingsLabel};
}

// Gives the sheet picture a background skin / the bar button a bar skin (each keeps its own copy).
void SetSheetSkin(NoteState& note, const SkinEntry& skin);
void SetBarSkin(NoteState& note, const SkinEntry& skin);
// Switches the note window's always-on-top state.
void SetKeepOnTop(NoteState& note, bool onTop);
