/*
 * Starts a real note program on a configuration file in a fresh temporary folder for each test,
 * and gives tests short ways into its state. SetUp makes the folder and the file path, and Start
 * then writes any given bytes, registers the transparency support once per process, starts the
 * note and swaps its exit hook for a counter. TearDown destroys the window, drops the program and
 * removes the folder, so case loops call TearDown then SetUp for a clean start.
 */
#pragma once
// Starts the real note window on a configuration file in a folder of its own.
#include "model/config_keys.h"
#include "model/file_system.h"
#include "ui/controls/label.h"
#include "ui/note/note_window.h"
#include "ui/settings/settings_window.h"
#include "ui/controls/png_control.h"

#include "tests/support/file_bytes.h"
#include "tests/win/message_pump.h"
#include "tests/win/temp_folder.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

// "[内容]\r\n内容=...\r\n总页数=...\r\n"
inline std::string PagesFile(const std::string& content, const std::string& count) {
    return "[\xc4\xda\xc8\xdd]\r\n\xc4\xda\xc8\xdd=" + content + "\r\n\xd7\xdc\xd2\xb3\xca\xfd=" + count + "\r\n";
}
// Only the section header is added, so each line passed in must end with its own \r\n.
inline std::string SettingsFile(const std::string& lines) {
    return "[\xd7\xd4\xb6\xa8\xd2\xe5]\r\n" + lines;
}

inline std::wstring WindowText(HWND hwnd) {
    wchar_t buffer[256] = {};
    // The buffer holds 256 characters and longer text comes back cut short.
    GetWindowTextW(hwnd, buffer, 256);
    return buffer;
}

class NoteTest : public ::testing::Test {
public:
    void SetUp() override {
        dir = NewTempFolder(L"note");
        file = ConfigFileIn(dir);
    }
    void TearDown() override {
        // TearDown allows for a program that never started, so case loops can call it before every
        // case.
        if (program) DestroyWindow(program->note.controls.window);
        program.reset();
        RemoveTempFolder(dir);
    }

    void Start(const std::string& contents = {}) {
        // An empty string writes nothing, so the note starts with no file at all.
        if (!contents.empty()) WriteBytes(file, contents);
        // A function-local static is set up once per process, on the first Start.
        static bool initialised = [] {
            InitTransparency();
            return true;
        }();
        (void)initialised;
        program = StartNote(GetModuleHandleW(nullptr), file, RealFileSystem(), MakeSettingsWindowLink());
        ASSERT_TRUE(program);
        program->pages.Flush();
        exitCalls = 0;
        // Close requests are counted here for tests to check, rather than running the program's
        // own exit.
        program->note.exitProgram = [this] { ++exitCalls; };
        // This lets start-up messages and paints run before the test looks at the windows.
        Pump(50);
    }

    NoteState& note() { return program->note; }
    PageBook& book() { return program->book; }
    std::u16string PageText(int page) { return book().Editor(page).Text(); }
    void Press(HWND label) { SendMessageW(label, WM_LBUTTONDOWN, MK_LBUTTON, 0); }

    std::filesystem::path dir;
    std::filesystem::path file;
    std::unique_ptr<RunningNote> program;
    int exitCalls = 0;
};
