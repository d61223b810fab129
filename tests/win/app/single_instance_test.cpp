// A second copy started from the same folder hands over to the running note and leaves the file alone.
#include "tests/win/note/note_fixture.h"
#include "app/single_instance.h"

#include <vector>

namespace {

// Kills and reaps a copy that is still held when the test ends, waiting up to 5 s. A copy already
// waited on has its info zeroed, so it is skipped.
struct Process {
    PROCESS_INFORMATION info{};
    ~Process() {
        if (info.hProcess) {
            TerminateProcess(info.hProcess, 9);
            WaitForSingleObject(info.hProcess, 5000);
            CloseHandle(info.hProcess);
            CloseHandle(info.hThread);
        }
    }
};

// The path is quoted on the command line, and the copy starts in its own folder, where its
// configuration file lies.
bool Launch(const std::filesystem::path& exe, Process& process) {
    STARTUPINFOW si{};
    si.cb = sizeof si;
    std::wstring command = L"\"" + exe.wstring() + L"\"";
    return CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, exe.parent_path().c_str(),
                          &si, &process.info);
}

// Walks all top-level windows of the note class and returns the one whose property holds the hash
// of this configuration path.
HWND FindNote(uint32_t hash) {
    for (HWND hwnd = nullptr; (hwnd = FindWindowExW(nullptr, hwnd, kNoteWindowClass, nullptr));)
        if (reinterpret_cast<uintptr_t>(GetPropW(hwnd, kConfigHashProperty)) == hash) return hwnd;
    return nullptr;
}

TEST_F(NoteTest, ASecondCopyBringsTheFirstForwardAndLeaves) {
    // A copy of the program in the test folder, so that the folder's configuration is the one it
    // uses.
    std::filesystem::path exe = dir / L"阿禾青枫贴.exe";
    ASSERT_TRUE(CopyFileW(std::filesystem::path(u8"" QF_APP_EXE).c_str(), exe.c_str(), FALSE));
    WriteBytes(file, PagesFile("keep me||", "1"));
    uint32_t hash = ConfigPathHash(dir.wstring() + L"/青枫贴配置.ini");

    Process first;
    ASSERT_TRUE(Launch(exe, first));
    HWND note = nullptr;
    // Polls for up to 200 × 50 ms = 10 s until the first copy's note appears.
    for (int i = 0; i < 200 && !note; ++i, Sleep(50))
        note = FindNote(hash);
    // On failure, lists each note found with its hash, to show which configuration it used.
    if (!note) {
        for (HWND hwnd = nullptr; (hwnd = FindWindowExW(nullptr, hwnd, kNoteWindowClass, nullptr));)
            ADD_FAILURE() << "a note with hash " << reinterpret_cast<uintptr_t>(GetPropW(hwnd, kConfigHashProperty))
                          << " instead of " << hash;
    }
    ASSERT_TRUE(note) << "the first copy shows its note";
    Sleep(300);
    // The file as the first copy left it; the later copies must not change it.
    std::string before = ReadBytes(file);

    // 50 more starts, in batches of one to five started at once.
    int started = 0;
    // Batch sizes cycle 1, 2, 3, 4, 5: three cycles start 45 copies, then 1 and 2 make 48, and the
    // last batch is cut to 50 − 48 = 2.
    for (int batch = 1; started < 50; batch = batch % 5 + 1) {
        std::vector<Process> copies(static_cast<size_t>(std::min(batch, 50 - started)));
        for (Process& copy : copies)
            ASSERT_TRUE(Launch(exe, copy));
        for (Process& copy : copies) {
            // Each copy must exit by itself within 30 s, with exit code 0.
            ASSERT_EQ(WaitForSingleObject(copy.info.hProcess, 30000), WAIT_OBJECT_0);
            DWORD code = 1;
            GetExitCodeProcess(copy.info.hProcess, &code);
            EXPECT_EQ(code, 0u);
            CloseHandle(copy.info.hProcess);
            CloseHandle(copy.info.hThread);
            // Zeroed so that the destructor does not close the handles a second time.
            copy.info = {};
        }
        started += static_cast<int>(copies.size());
    }
    DWORD firstCode = 0;
    GetExitCodeProcess(first.info.hProcess, &firstCode);
    // A zero timeout returns WAIT_TIMEOUT only while the first copy is still running.
    EXPECT_EQ(WaitForSingleObject(first.info.hProcess, 0), static_cast<DWORD>(WAIT_TIMEOUT))
        << "the first copy runs on (exit code " << std::hex << firstCode << ")";
    // The same window survives all 50 starts, and the file is byte for byte as before.
    EXPECT_EQ(FindNote(hash), note);
    EXPECT_EQ(ReadBytes(file), before);
}

} // namespace
