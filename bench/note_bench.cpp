// The running note under Wine next to a minimal Win32 window (the floor): start-up to the
// painted note, private memory, the CPU an idle focused note costs (itself and wineserver),
// the time from a press on 新建, 删除, 上一页 or 下一页 to the painted page, and a start with
// 10,000 pages whose every page is reached, edited and saved.  Run by bench/run.sh; prints tables.
//   note_bench NOTE_EXE MINIMAL_EXE [WINESERVER_PID] [--no-10000]
#include "model/file_system.h"
#include "platform/unique.h"

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;

// The note's control ids (ui/note/note_window.cpp).
constexpr int kSheetId = 100;
constexpr int kNextLabelId = 201;
constexpr int kPreviousLabelId = 202;
constexpr int kNewLabelId = 203;
constexpr int kDeleteLabelId = 204;

struct Running {
    PROCESS_INFORMATION info{};
    ~Running() {
        if (!info.hProcess) return;
        TerminateProcess(info.hProcess, 0);
        WaitForSingleObject(info.hProcess, 5000);
        CloseHandle(info.hProcess);
        CloseHandle(info.hThread);
    }
};

double Now() {
    LARGE_INTEGER c, f;
    QueryPerformanceCounter(&c);
    QueryPerformanceFrequency(&f);
    return 1000.0 * static_cast<double>(c.QuadPart) / static_cast<double>(f.QuadPart);
}

double Median(std::vector<double> values) {
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

HWND VisibleWindowOf(DWORD processId, const wchar_t* cls) {
    for (HWND hwnd = nullptr; (hwnd = FindWindowExW(nullptr, hwnd, cls, nullptr));) {
        DWORD owner = 0;
        GetWindowThreadProcessId(hwnd, &owner);
        if (owner == processId && IsWindowVisible(hwnd)) return hwnd;
    }
    return nullptr;
}

// Whether the window or any visible window inside it still waits for a paint.
bool PaintPending(HWND hwnd) {
    if (GetUpdateRect(hwnd, nullptr, FALSE)) return true;
    for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (IsWindowVisible(child) && PaintPending(child)) return true;
    return false;
}

// The page editor on screen: the visible edit control on the sheet.
HWND ShownEditor(HWND note) {
    HWND sheet = GetDlgItem(note, kSheetId);
    for (HWND child = GetWindow(sheet, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t cls[16] = {};
        GetClassNameW(child, cls, 16);
        if (lstrcmpiW(cls, L"Edit") == 0 && IsWindowVisible(child)) return child;
    }
    return nullptr;
}

int EditControls(HWND note) {
    int count = 0;
    HWND sheet = GetDlgItem(note, kSheetId);
    for (HWND child = GetWindow(sheet, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t cls[16] = {};
        GetClassNameW(child, cls, 16);
        count += lstrcmpiW(cls, L"Edit") == 0;
    }
    return count;
}

// Waits until the window shows its page and nothing waits for a paint; the milliseconds since start.
double WaitPainted(HWND hwnd, double start, double limitMs, bool needsEditor) {
    for (;;) {
        if ((!needsEditor || ShownEditor(hwnd)) && !PaintPending(hwnd)) return Now() - start;
        if (Now() - start > limitMs) return -1;
        Sleep(1);
    }
}

// Starts the program; the milliseconds until its window is visible and painted.
double StartAndWait(const fs::path& exe, const wchar_t* cls, bool note, Running& running, HWND& window,
                    double limitMs = 120000) {
    STARTUPINFOW si{};
    si.cb = sizeof si;
    std::wstring command = L"\"" + exe.wstring() + L"\"";
    double start = Now();
    if (!CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, exe.parent_path().c_str(),
                        &si, &running.info))
        return -1;
    for (;;) {
        if ((window = VisibleWindowOf(running.info.dwProcessId, cls))) return WaitPainted(window, start, limitMs, note);
        if (Now() - start > limitMs) return -1;
        Sleep(1);
    }
}

// Private bytes (Wine fills PagefileUsage, the committed private memory, but not PrivateUsage).
double PrivateMegabytes(HANDLE process) {
    PROCESS_MEMORY_COUNTERS_EX counters{};
    GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters);
    SIZE_T bytes = counters.PrivateUsage ? counters.PrivateUsage : counters.PagefileUsage;
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

// CPU time of a Linux process (the note, wineserver) in ms, from the scheduler's nanosecond
// figures of all its threads; -1 when unknown.  (Wine reports no times of another process.)
double LinuxCpuMilliseconds(int pid) {
    if (pid <= 0) return -1;
    const std::wstring tasks = L"Z:\\proc\\" + std::to_wstring(pid) + L"\\task\\";
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((tasks + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return -1;
    double ns = 0;
    do {
        if (!iswdigit(found.cFileName[0])) continue;
        UniqueHandle file(CreateFileW((tasks + found.cFileName + L"\\schedstat").c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
        if (!file) continue;
        char buffer[128] = {};
        DWORD read = 0;
        ReadFile(file.get(), buffer, sizeof buffer - 1, &read, nullptr);
        ns += std::atof(buffer); // the first field: nanoseconds on a CPU
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return ns / 1e6;
}

// The Linux process whose command line holds `needle` (a Wine process names its exe there).
int LinuxPidOf(const std::string& needle) {
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(L"Z:\\proc\\*", &found);
    if (search == INVALID_HANDLE_VALUE) return 0;
    int pid = 0;
    do {
        if (!iswdigit(found.cFileName[0])) continue;
        std::wstring path = L"Z:\\proc\\" + std::wstring(found.cFileName) + L"\\cmdline";
        UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, 0, nullptr));
        if (!file) continue;
        char buffer[4096] = {};
        DWORD read = 0;
        ReadFile(file.get(), buffer, sizeof buffer - 1, &read, nullptr);
        if (std::string(buffer, read).find(needle) != std::string::npos) pid = _wtoi(found.cFileName);
    } while (!pid && FindNextFileW(search, &found));
    FindClose(search);
    return pid;
}

fs::path Folder(const std::wstring& name) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    fs::path dir = fs::path(temp) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Writes a muted note of `pages` pages of `chars` bytes each (GBK), every page lines of text
// (stored escaped, as the note stores line breaks).
void WriteNote(const fs::path& dir, int pages, size_t chars) {
    std::string page;
    while (page.size() < chars)
        page += "\xc7\xe0\xb7\xe3\xcc\xf9 a line of the note\\n";
    page.resize(chars);
    while (!page.empty() && (page.back() == '\\' || static_cast<unsigned char>(page.back()) >= 0x80))
        page.pop_back();
    std::string content, escaped;
    for (int i = 0; i < pages; ++i) {
        content += page + "||";
        if (i) escaped += ',';
        escaped += std::to_string(i + 1);
    }
    std::ofstream out(dir / L"青枫贴配置.ini", std::ios::binary);
    out << "[\xc4\xda\xc8\xdd]\r\n\xc4\xda\xc8\xdd=" << content << "\r\n\xd7\xdc\xd2\xb3\xca\xfd=" << pages
        << "\r\n\xd7\xaa\xd2\xe5\xd2\xb3=" << escaped
        << "\r\n[\xd7\xd4\xb6\xa8\xd2\xe5]\r\n\xbe\xb2\xd2\xf4=\xd5\xe6\r\n";
}

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Copy {
    fs::path dir;
    fs::path exe;
};

Copy Prepare(const fs::path& source, const std::wstring& folder, int pages, size_t chars) {
    Copy copy{Folder(folder), {}};
    copy.exe = copy.dir / source.filename();
    CopyFileW(source.c_str(), copy.exe.c_str(), FALSE);
    if (pages > 0) WriteNote(copy.dir, pages, chars);
    return copy;
}

struct StartFigures {
    double startMs = -1;
    double privateMb = -1;
    int editControls = 0;
};

StartFigures MeasureStarts(const fs::path& source, const std::wstring& folder, const wchar_t* cls, bool note, int pages,
                           size_t chars, int repeat) {
    std::vector<double> starts, memory;
    int edits = 0;
    for (int i = 0; i < repeat; ++i) {
        Copy copy = Prepare(source, folder, pages, chars);
        Running running;
        HWND window = nullptr;
        starts.push_back(StartAndWait(copy.exe, cls, note, running, window));
        Sleep(300);
        memory.push_back(PrivateMegabytes(running.info.hProcess));
        if (std::getenv("QF_BENCH_VERBOSE"))
            std::printf("  %ls: %.0f ms, %.2f MB\n", folder.c_str(), starts.back(), memory.back());
        if (note && window) edits = EditControls(window);
    }
    return {Median(starts), Median(memory), edits};
}

struct IdleFigures {
    double noteMs = -1;
    double serverMs = -1;
    int writes = 0; // of the configuration file
};

// An idle note that has the focus (so its autosave ticks every 100 ms), over 10 seconds.
IdleFigures MeasureIdle(const fs::path& source, int pages, int serverPid) {
    Copy copy = Prepare(source, L"qf-bench-idle", pages, 500);
    Running running;
    HWND window = nullptr;
    StartAndWait(copy.exe, L"QingFengNote", true, running, window);
    SetForegroundWindow(window);
    Sleep(2000);
    // Wine reports no CPU times of another process; Linux does, for the process that runs the note.
    const int notePid = LinuxPidOf("qf-bench-idle\\");
    double note = LinuxCpuMilliseconds(notePid);
    double server = LinuxCpuMilliseconds(serverPid);
    IdleFigures figures;
    const fs::path file = copy.dir / L"青枫贴配置.ini";
    FileStamp last = RealFileSystem().Stamp(file);
    for (int i = 0; i < 200; ++i) {
        Sleep(50);
        FileStamp now = RealFileSystem().Stamp(file);
        if (!(now == last)) ++figures.writes;
        last = now;
    }
    if (note >= 0) figures.noteMs = LinuxCpuMilliseconds(notePid) - note;
    if (server >= 0) figures.serverMs = LinuxCpuMilliseconds(serverPid) - server;
    if (GetForegroundWindow() != window) std::printf("(the idle note was not the foreground window)\n");
    return figures;
}

// Has the note paint what the press left to paint, now: the paint the note's own message loop
// would make next, without polling a thousand hidden windows of another process for it.
void PaintNow(HWND note) {
    RedrawWindow(note, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// Milliseconds from a press on a label (handled when SendMessage returns) to the painted page.
double Press(HWND note, int label) {
    double start = Now();
    SendMessageW(GetDlgItem(note, label), WM_LBUTTONDOWN, MK_LBUTTON, 0);
    PaintNow(note);
    return Now() - start;
}

void PressUntimed(HWND note, int label, int times) {
    for (int i = 0; i < times; ++i)
        SendMessageW(GetDlgItem(note, label), WM_LBUTTONDOWN, MK_LBUTTON, 0);
    PaintNow(note);
}

struct OperationFigures {
    double previousToNewWindow = -1; // 上一页 right after start: the page shown for the first time
    double next = -1;
    double newPage = -1;
    double deletePage = -1;
};

OperationFigures MeasureOperations(const fs::path& source, int pages) {
    Copy copy = Prepare(source, L"qf-bench-ops", pages, 500);
    Running running;
    HWND note = nullptr;
    StartAndWait(copy.exe, L"QingFengNote", true, running, note);
    Sleep(500);
    OperationFigures figures;
    figures.previousToNewWindow = Press(note, kPreviousLabelId);
    PressUntimed(note, kPreviousLabelId, pages); // to page 1
    std::vector<double> next, created, deleted;
    for (int i = 0; i < 5; ++i)
        next.push_back(Press(note, kNextLabelId));
    PressUntimed(note, kPreviousLabelId, 5);
    for (int i = 0; i < 3; ++i) {
        Sleep(300);                                  // the previous save is written
        created.push_back(Press(note, kNewLabelId)); // page 2, empty, after page 1
        PressUntimed(note, kPreviousLabelId, 1);
        Sleep(300);
        deleted.push_back(Press(note, kDeleteLabelId)); // page 1 goes
    }
    if (std::getenv("QF_BENCH_VERBOSE")) {
        for (auto [name, samples] : {std::pair{"下一页", &next}, {"新建", &created}, {"删除", &deleted}}) {
            std::printf("  %s:", name);
            for (double ms : *samples)
                std::printf(" %.0f", ms);
            std::printf(" ms\n");
        }
    }
    figures.next = Median(next);
    figures.newPage = Median(created);
    figures.deletePage = Median(deleted);
    return figures;
}

// 10,000 pages: the start, then every page turned to from the last to the first, three pages
// typed on, and the file checked for the typing.
void MeasureTenThousand(const fs::path& source) {
    constexpr int kPages = 10000;
    Copy copy = Prepare(source, L"qf-bench-10000", kPages, 500);
    Running running;
    HWND note = nullptr;
    double start = StartAndWait(copy.exe, L"QingFengNote", true, running, note, 600000);
    std::printf("10,000 pages: painted after %.0f ms, %d edit controls\n", start, note ? EditControls(note) : -1);
    if (start < 0) return;
    SetForegroundWindow(note);
    const char* marks[] = {"TYPED-ON-10000", "TYPED-ON-5000", "TYPED-ON-1"};
    auto type = [&](const char* mark) {
        HWND editor = ShownEditor(note);
        SendMessageW(editor, EM_SETSEL, 0, 0);
        for (const char* c = mark; *c; ++c)
            SendMessageW(editor, WM_CHAR, static_cast<WPARAM>(*c), 1);
    };
    double walk = Now();
    int reached = 1;
    type(marks[0]);
    for (int page = kPages - 1; page >= 1; --page) {
        SendMessageW(GetDlgItem(note, kPreviousLabelId), WM_LBUTTONDOWN, MK_LBUTTON, 0);
        reached += ShownEditor(note) != nullptr;
        if (page == 5000) type(marks[1]);
    }
    type(marks[2]);
    PaintNow(note);
    double walked = Now() - walk;
    Sleep(3000); // autosave
    std::string file = ReadAll(copy.dir / L"青枫贴配置.ini");
    bool saved = true;
    for (const char* mark : marks)
        saved = saved && file.find(mark) != std::string::npos;
    std::printf("10,000 pages: %d of %d pages shown an editor walking back (%.0f ms, %d edit controls), "
                "typing on pages 1, 5,000 and 10,000 %s in the file\n",
                reached, kPages, walked, EditControls(note), saved ? "is" : "is NOT");
}
} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        std::printf("usage: note_bench NOTE_EXE MINIMAL_EXE [WINESERVER_PID] [--no-10000]\n");
        return 2;
    }
    fs::path note = argv[1];
    fs::path minimal = argv[2];
    int serverPid = argc > 3 ? _wtoi(argv[3]) : 0;
    bool tenThousand = !(argc > 4 && std::wstring(argv[4]) == L"--no-10000");

    // QF_BENCH_ONLY=idle measures only the idle cost (it needs more rounds than the rest to settle),
    // QF_BENCH_ONLY=ops only the page operations.
    const std::string only = std::getenv("QF_BENCH_ONLY") ? std::getenv("QF_BENCH_ONLY") : "";
    const bool onlyIdle = only == "idle";
    const bool onlyOps = only == "ops";
    if (only.empty()) {
        StartFigures floor = MeasureStarts(minimal, L"qf-bench-minimal", L"QingFengMinimalWindow", false, 0, 0, 5);
        StartFigures one = MeasureStarts(note, L"qf-bench-1", L"QingFengNote", true, 1, 500, 5);
        StartFigures thousand = MeasureStarts(note, L"qf-bench-1000", L"QingFengNote", true, 1000, 500, 5);
        StartFigures big = MeasureStarts(note, L"qf-bench-1mb", L"QingFengNote", true, 1, 1000000, 3);
        std::printf("start to the painted window, medians of 5 starts; private memory 300 ms later\n");
        std::printf("%-34s %10s %10s %12s %8s\n", "program", "start ms", "x floor", "private MB", "edits");
        auto row = [&](const char* name, const StartFigures& f) {
            std::printf("%-34s %10.0f %10.1f %12.1f %8d\n", name, f.startMs, f.startMs / floor.startMs, f.privateMb,
                        f.editControls);
        };
        row("minimal Win32 window (floor)", floor);
        row("note, 1 page of 500 chars", one);
        row("note, 1,000 pages of 500 chars", thousand);
        row("note, one 1 MB page of many lines", big);
        std::printf("1,000 pages / 1 page: start %.2f, private memory %.2f\n", thousand.startMs / one.startMs,
                    thousand.privateMb / one.privateMb);
    }

    // Medians of five runs each (QF_BENCH_IDLE_ROUNDS), the two notes taking turns.
    const int rounds = onlyOps                               ? 0
                       : std::getenv("QF_BENCH_IDLE_ROUNDS") ? std::atoi(std::getenv("QF_BENCH_IDLE_ROUNDS"))
                                                             : 5;
    std::vector<double> noteOne, serverOne, noteThousand, serverThousand;
    int writes = 0;
    for (int i = 0; i < rounds; ++i) {
        IdleFigures one = MeasureIdle(note, 1, serverPid);
        IdleFigures thousand = MeasureIdle(note, 1000, serverPid);
        noteOne.push_back(one.noteMs);
        serverOne.push_back(one.serverMs);
        noteThousand.push_back(thousand.noteMs);
        serverThousand.push_back(thousand.serverMs);
        writes += one.writes + thousand.writes;
        if (std::getenv("QF_BENCH_VERBOSE"))
            std::printf("  idle: 1 page %.0f / %.0f ms, 1,000 pages %.0f / %.0f ms\n", one.noteMs, one.serverMs,
                        thousand.noteMs, thousand.serverMs);
    }
    if (rounds > 0)
        std::printf("idle and focused for 10 s, medians of %d: 1 page %.0f ms CPU (wineserver %.0f ms); 1,000 pages "
                    "%.0f ms CPU (wineserver %.0f ms); file written %d times in all\n",
                    rounds, Median(noteOne), Median(serverOne), Median(noteThousand), Median(serverThousand), writes);

    if (onlyIdle) return 0;
    OperationFigures ops = MeasureOperations(note, 1000);
    std::printf("press to painted page, 1,000 pages: 新建 on page 1 %.0f ms, 删除 on page 1 %.0f ms, 下一页 %.0f ms, "
                "上一页 to a page not shown before %.0f ms\n",
                ops.newPage, ops.deletePage, ops.next, ops.previousToNewWindow);

    if (tenThousand && !onlyOps) MeasureTenThousand(note);
    return 0;
}
