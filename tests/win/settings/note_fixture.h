#pragma once
// The real note for the settings window to act on, started as the program starts it, on a
// configuration file in a temp folder, with stand-ins for the two dialogs and for ending the
// program.
#include "model/config_keys.h"
#include "model/config_store.h"
#include "model/page_book.h"
#include "model/text_codec.h"
#include "platform/codepage.h"
#include "ui/controls/label.h"
#include "ui/note/note.h"
#include "ui/note/page_editor.h"
#include "ui/controls/picture_control.h"
#include "ui/controls/png_control.h"
#include "ui/settings/settings_operations.h"
#include "ui/settings/settings_window.h"
#include "ui/note/note_window.h"
#include "assets/click_sound.h"

#include "tests/support/file_bytes.h"
#include "tests/win/message_pump.h"
#include "tests/win/temp_folder.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace settings_test {

inline std::string Ansi(std::wstring_view text) {
    return NarrowToAnsi(text);
}

// The file the note starts from: every setting present, so a test can tell which ones an
// operation rewrote.
inline std::string InitialFile() {
    return Ansi(L"[内容]\r\n内容=甲||乙||丙||\r\n总页数=3\r\n"
                L"[自定义]\r\n背景=blue1\r\n布条=green2\r\n静音=假\r\n保持最前=假\r\n"
                L"字体大小=12\r\n字体名称=宋体\r\n加粗=假\r\n下划线=假\r\n删除线=假\r\n倾斜=假\r\n");
}

// bytes with the line "key=..." replaced by "key=value": what a write of that one key leaves.
inline std::string WithValue(std::string bytes, std::string_view key, std::string_view value) {
    std::string head = "\n" + std::string(key) + "=";
    size_t at = bytes.find(head);
    if (at == std::string::npos) return bytes + "<missing key>";
    size_t start = at + head.size();
    size_t end = bytes.find("\r\n", start);
    return bytes.replace(start, end - start, value);
}

inline LOGFONTW FontOf(HWND editor) {
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(editor, WM_GETFONT, 0, 0)), sizeof font, &font);
    return font;
}

// The font a page shows on screen.  A page whose window was never made is shown for a moment,
// so that what counts is the font its window really gets, not only the values it recorded.
inline LOGFONTW FontOf(PageEditor& page) {
    if (HWND editor = EditorWindow(page)) return FontOf(editor);
    page.Show();
    LOGFONTW font = FontOf(EditorWindow(page));
    page.Hide();
    return font;
}

inline int ScreenDpiY() {
    HDC screen = GetDC(nullptr);
    int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
}

inline bool IsTopmost(HWND hwnd) {
    return (GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

// Counts the sounds played, telling the page-turn sound by its length.  Sounds play on threads
// of their own, so a count is read once no new sound has come for a moment.
struct RecordingSounds : SoundOutput {
    bool Play(const WaveFormat&, std::span<const std::byte> samples) override {
        std::lock_guard lock(mutex);
        played.push_back(samples.size());
        return true;
    }
    void Stop() override {}
    std::vector<size_t> Settled() {
        size_t seen = static_cast<size_t>(-1);
        for (;;) {
            {
                std::lock_guard lock(mutex);
                if (played.size() == seen) return played;
                seen = played.size();
            }
            Sleep(150);
        }
    }
    void Clear() {
        Settled();
        std::lock_guard lock(mutex);
        played.clear();
    }
    std::mutex mutex;
    std::vector<size_t> played; // sizes of the sample data
};
inline constexpr size_t kPageTurnSamples = 21848;

// The real note, started the way the program starts it (StartNote) on a file of its own,
// with the settings window's two dialogs and the end of the program replaced by stand-ins.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(GetACP(), 936u) << "tests expect code page 936";
        exitCalls = 0;
        chooserAnswer.reset();
        presets.clear();
        chooserOwner = nullptr;
        messages.clear();
        static bool initialised = [] {
            InitTransparency();
            return true;
        }();
        (void)initialised;
        SetSoundOutputForTesting(&sounds);

        dir = NewTempFolder(L"settings");
        file = ConfigFileIn(dir);
        Start(InitialFile());
    }

    void TearDown() override {
        Stop();
        SetSoundOutputForTesting(nullptr);
        RemoveTempFolder(dir);
    }

    virtual bool UseRealDialogs() const { return false; }

    SettingsDialogs Dialogs() {
        if (UseRealDialogs()) return SystemSettingsDialogs();
        SettingsDialogs dialogs;
        dialogs.chooseFont = [this](HWND owner, FontChoice& choice) {
            chooserOwner = owner;
            presets.push_back(choice);
            if (!chooserAnswer) return false;
            choice = *chooserAnswer;
            return true;
        };
        dialogs.showMessage = [this](const std::wstring& text, const std::wstring& title) {
            messages.emplace_back(text, title);
        };
        return dialogs;
    }

    void Start(const std::string& contents) {
        Stop();
        WriteBytes(file, contents);
        program = StartNote(GetModuleHandleW(nullptr), file, RealFileSystem(), MakeSettingsWindowLink(Dialogs()));
        ASSERT_TRUE(program);
        program->pages.Flush();
        program->note.exitProgram = [this] { ++exitCalls; };
        book = &program->book;
        settings = program->note.controls.settingsWindow;
        ASSERT_NE(settings, nullptr);
        Pump();
        startFile = FileBytes();
    }

    void Stop() {
        if (!program) return;
        program->pages.Flush();
        DestroyWindow(program->note.controls.window);
        if (settings && IsWindow(settings)) DestroyWindow(settings);
        program.reset();
        settings = nullptr;
        book = nullptr;
    }

    // A note of `count` pages (with the initial file's settings), started as the program
    // starts it and turned to page `current`; the sounds of getting there are forgotten.
    void MakePages(int count, int current) {
        std::string content;
        for (int i = 1; i <= count; ++i)
            content += "p" + std::to_string(i) + "||";
        std::string contents = InitialFile();
        contents = WithValue(contents, Ansi(L"内容"), content);
        contents = WithValue(contents, Ansi(L"总页数"), std::to_string(count));
        Start(contents);
        while (book->CurrentPage() > current)
            book->PreviousPage();
        sounds.Clear();
        Pump();
        startFile = FileBytes();
    }

    NoteState& note() { return program->note; }
    HWND Control(int id) const { return GetDlgItem(settings, id); }
    void Click(int id) { SendMessageW(Control(id), BM_CLICK, 0, 0); }
    void Tick(int id, bool on) { SendMessageW(Control(id), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0); }
    bool Ticked(int id) const { return SendMessageW(Control(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
    std::string FileBytes() {
        program->pages.Flush();
        return ReadBytes(file);
    }
    int PageTurnSounds() {
        std::vector<size_t> played = sounds.Settled();
        return static_cast<int>(std::count(played.begin(), played.end(), kPageTurnSamples));
    }
    std::wstring CounterText() const {
        wchar_t text[32] = {};
        GetWindowTextW(program->note.controls.counterLabel, text, 32);
        return text;
    }

    std::filesystem::path dir;
    std::filesystem::path file;
    std::unique_ptr<RunningNote> program;
    PageBook* book = nullptr;
    HWND settings = nullptr;
    std::string startFile; // the file as the note left it once started

    RecordingSounds sounds;
    int exitCalls = 0;
    std::optional<FontChoice> chooserAnswer; // nullopt: the user cancels
    std::vector<FontChoice> presets;         // what the chooser was opened with
    HWND chooserOwner = nullptr;
    std::vector<std::pair<std::wstring, std::wstring>> messages;
};

} // namespace settings_test
