#pragma once
// The toolbar labels' presses and the feedback the page operations give: click sounds gated by
// the mute text, the counter, the one-page notice.
#include "model/page_book.h"

#include <windows.h>

struct NoteControls;
struct NoteState;

void OnPreviousLabelPress(NoteState& note);
void OnNewLabelPress(NoteState& note);
void OnDeleteLabelPress(NoteState& note);
void OnNextLabelPress(NoteState& note);
void OnSettingsLabelPress(NoteState& note);

// Shows or hides the six toolbar labels (下一页, counter, 删除, 新建, 上一页, 设置, in that order).
void ShowToolbar(const NoteControls& controls, bool visible);
// Hides the labels and shows them again, so that they repaint over a new skin.
void RefreshToolbar(const NoteControls& controls);

// Plays the page-turn or delete sound unless the mute text is exactly 真.
void PlayPageSound(const NoteState& note, PageSound sound);
void SetCounterText(const NoteState& note, const std::string& text);
// Shows 只剩一页了，不能删除！ for 500 ms while events keep being dispatched, then hides it.
void ShowOnePageNotice(const NoteState& note);
