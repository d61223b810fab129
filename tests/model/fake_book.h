#pragma once
// A page book over fake editors that records what the services were asked to do.
#include "model/page_book.h"
#include "tests/support/memory_editor.h"

#include <memory>
#include <string>
#include <vector>

// A memory editor that also tells which editor got the focus, and in which order, and which
// one has the keyboard now: as with windows, a hidden or destroyed editor loses it.
struct FakeEditor : MemoryEditor {
    FakeEditor(int id, std::vector<FakeEditor*>* focusLog, FakeEditor** keyboard = nullptr)
        : id(id), focusLog(focusLog), keyboard(keyboard ? keyboard : &ownKeyboard) {}
    ~FakeEditor() override {
        if (*keyboard == this) *keyboard = nullptr;
    }
    void Focus() override {
        focusLog->push_back(this);
        *keyboard = this;
    }
    void Hide() override {
        MemoryEditor::Hide();
        ++hides;
        if (*keyboard == this) *keyboard = nullptr;
    }
    void SetText(std::u16string_view t) override {
        MemoryEditor::SetText(t);
        ++texts;
    }
    void TakeInText(std::u16string_view t) override {
        MemoryEditor::SetText(t);
        ++takenIn;
    }
    bool HasFocus() const override { return *keyboard == this; }

    int id;
    std::vector<FakeEditor*>* focusLog;
    FakeEditor** keyboard;
    FakeEditor* ownKeyboard = nullptr; // for an editor in no book
    int hides = 0;
    int texts = 0;   // SetText calls
    int takenIn = 0; // TakeInText calls
};

struct RecordingBook {
    RecordingBook()
        : book(PageBookServices{
              [this] {
                  auto editor = std::make_unique<FakeEditor>(static_cast<int>(created.size()) + 1, &focused, &keyboard);
                  created.push_back(editor.get());
                  editorsAtCreation.push_back(book.EditorCount());
                  return editor;
              },
              [this](const std::string& text) { counter = text; },
              [this](PageSound sound) { sounds.push_back(sound); },
              [this] {
                  ++notices;
                  if (onNotice) onNotice();
              },
          }) {}

    // 新建 and 删除 as the note's toolbar runs them: the operation, then a save.
    void New() {
        book.NewPage();
        Save();
    }
    void Delete() {
        book.DeletePage();
        Save();
    }
    void Save() {
        ++saves;
        if (onSave) onSave();
    }

    // Builds a book with these texts, current page as given, and clears the records.
    void Fill(const std::vector<std::u16string>& texts, int current) {
        for (const auto& t : texts) {
            book.NewPage();
            book.Editor(book.PageCount()).SetText(t);
        }
        while (book.CurrentPage() > current)
            book.PreviousPage();
        Clear();
    }
    void Clear() {
        sounds.clear();
        focused.clear();
        saves = 0;
        notices = 0;
    }
    std::vector<std::u16string> Texts() const {
        std::vector<std::u16string> out;
        for (int k = 1; k <= book.PageCount(); ++k)
            out.push_back(book.Editor(k).Text());
        return out;
    }
    int VisibleCount() const {
        int n = 0;
        for (int k = 1; k <= book.PageCount(); ++k)
            n += static_cast<FakeEditor&>(book.Editor(k)).visible;
        return n;
    }

    std::vector<FakeEditor*> created;      // editors stay alive only while the book holds them
    std::vector<size_t> editorsAtCreation; // what the book held as each editor was made
    std::vector<FakeEditor*> focused;
    FakeEditor* keyboard = nullptr; // the editor with the keyboard, if any
    std::vector<PageSound> sounds;
    std::string counter = "0/0";
    int saves = 0;
    int notices = 0;
    std::function<void()> onNotice;
    std::function<void()> onSave;
    PageBook book;
};
