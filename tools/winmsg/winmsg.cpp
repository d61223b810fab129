// winmsg endsession: sends WM_QUERYENDSESSION and then WM_ENDSESSION(TRUE) to every running
//   note window, as Windows does when the user signs out or shuts down, and prints what the
//   note answered ("query 1", "end 0").  Exits 1 when no note window answers.
// winmsg dialog TITLE: prints each visible message box (class #32770) with that title, one line
//   "box LEFT TOP RIGHT BOTTOM" in screen pixels, then one line "child LEFT TOP RIGHT BOTTOM
//   TEXT" per child window that has text (the message, the buttons), in UTF-8.  Exits 1 when
//   there is none.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {
constexpr wchar_t kNoteClass[] = L"QingFengNote";

void PrintUtf8(const std::wstring& text) {
    int size =
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
    for (char& c : bytes)
        if (c == '\r' || c == '\n') c = ' ';
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fputc('\n', stdout);
}

std::wstring TextOf(HWND hwnd) {
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

// The window of a copy that was just killed can outlive its process for a moment.
bool ProcessAlive(HWND hwnd) {
    DWORD processId = 0;
    GetWindowThreadProcessId(hwnd, &processId);
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, processId);
    if (!process) return false;
    bool alive = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return alive;
}

int EndSession() {
    int answered = 0;
    HWND hwnd = nullptr;
    while ((hwnd = FindWindowExW(nullptr, hwnd, kNoteClass, nullptr)) != nullptr) {
        if (!ProcessAlive(hwnd)) continue;
        DWORD_PTR query = 0, end = 0;
        // Windows waits a few seconds for each answer before it offers to end the program.
        if (!SendMessageTimeoutW(hwnd, WM_QUERYENDSESSION, 0, 0, SMTO_NORMAL, 20000, &query)) continue;
        std::printf("query %lu\n", static_cast<unsigned long>(query));
        if (!SendMessageTimeoutW(hwnd, WM_ENDSESSION, TRUE, 0, SMTO_NORMAL, 20000, &end)) continue;
        std::printf("end %lu\n", static_cast<unsigned long>(end));
        ++answered;
    }
    std::fflush(stdout);
    return answered > 0 ? 0 : 1;
}

struct DialogSearch {
    const wchar_t* title;
    int found = 0;
};

BOOL CALLBACK PrintChild(HWND child, LPARAM) {
    std::wstring text = TextOf(child);
    if (!text.empty()) {
        RECT box{};
        GetWindowRect(child, &box);
        std::printf("child %ld %ld %ld %ld ", box.left, box.top, box.right, box.bottom);
        PrintUtf8(text);
    }
    return TRUE;
}

BOOL CALLBACK PrintDialog(HWND hwnd, LPARAM param) {
    auto& search = *reinterpret_cast<DialogSearch*>(param);
    wchar_t className[64] = {};
    GetClassNameW(hwnd, className, 64);
    if (std::wcscmp(className, L"#32770") != 0 || !IsWindowVisible(hwnd) || TextOf(hwnd) != search.title) return TRUE;
    RECT box{};
    GetWindowRect(hwnd, &box);
    std::printf("box %ld %ld %ld %ld\n", box.left, box.top, box.right, box.bottom);
    EnumChildWindows(hwnd, PrintChild, 0);
    ++search.found;
    return TRUE;
}
} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc == 2 && std::wcscmp(argv[1], L"endsession") == 0) return EndSession();
    if (argc == 3 && std::wcscmp(argv[1], L"dialog") == 0) {
        DialogSearch search{argv[2]};
        EnumWindows(PrintDialog, reinterpret_cast<LPARAM>(&search));
        std::fflush(stdout);
        return search.found > 0 ? 0 : 1;
    }
    std::fwprintf(stderr, L"usage: winmsg endsession | winmsg dialog TITLE\n");
    return 2;
}
