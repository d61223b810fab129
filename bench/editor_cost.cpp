// Where the time of building 1,000 page editors goes (printed per step), with their windows
// made at once and, as the note makes them, without a window until shown.
#include "platform/unique.h"
#include "ui/controls/label.h"
#include "ui/note/page_editor.h"
#include "ui/controls/picture_control.h"
#include "ui/controls/png_control.h"

#include <cstdio>
#include <vector>

// Milliseconds from the performance counter.
static double Now() {
    LARGE_INTEGER c, f;
    QueryPerformanceCounter(&c);
    QueryPerformanceFrequency(&f);
    return 1000.0 * c.QuadPart / f.QuadPart;
}

int main() {
    InitTransparency();
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = instance;
    wc.lpszClassName = L"CostHost";
    RegisterClassExW(&wc);
    HWND window = CreateWindowExW(0, L"CostHost", L"", WS_POPUP | WS_VISIBLE, 100, 100, 400, 250, nullptr, nullptr,
                                  instance, nullptr);
    HWND sheet = CreateSheetPicture(window, 1, 54, -1, 300, 245);
    HWND tmpl = CreateWindowExW(0, L"EDIT", L"", kEditorStyle, kEditorLeft, kEditorTop, kEditorWidth, kEditorHeight,
                                sheet, nullptr, instance, nullptr);
    PngControl png;
    std::vector<HWND> editors;
    std::vector<std::unique_ptr<PageEditor>> pages;
    // Each phase is timed over all 1,000 editors and the total is divided by 1,000, so a phase
    // that takes 1,200 ms prints 1.20 ms per editor.
    double t0 = Now();
    for (int i = 0; i < 1000; ++i)
        editors.push_back(CreatePageEditor({sheet, tmpl, &png}));
    double t1 = Now();
    // Starts at 1 because editor 0 is the source of the font.
    for (int i = 1; i < 1000; ++i)
        CopyEditorFont(editors[0], editors[i]);
    double t2 = Now();
    for (HWND e : editors)
        pages.push_back(WrapPageEditor(e));
    for (auto& p : pages)
        p->SetText(u"\u9752\u67ab\u8d34 a line of the note\r\nand another line");
    double t3 = Now();
    for (int i = 0; i < 1000; ++i) {
        // Each page is shown and the one before it hidden, so only one editor is visible at a
        // time, as when turning pages.
        pages[i]->Show();
        if (i) pages[i - 1]->Hide();
    }
    double t4 = Now();
    for (auto& p : pages)
        (void)p->Text();
    double t5 = Now();
    std::printf("create %.2f ms/editor, copy font %.2f, set text %.2f, show+hide %.2f, read text %.3f\n",
                (t1 - t0) / 1000, (t2 - t1) / 1000, (t3 - t2) / 1000, (t4 - t3) / 1000, (t5 - t4) / 1000);

    std::vector<std::unique_ptr<PageEditor>> lazy;
    double l0 = Now();
    for (int i = 0; i < 1000; ++i)
        lazy.push_back(MakePageEditor({sheet, tmpl, &png}));
    double l1 = Now();
    for (int i = 1; i < 1000; ++i)
        CopyEditorFont(*lazy[0], *lazy[i]);
    double l2 = Now();
    for (auto& p : lazy)
        p->SetText(u"\u9752\u67ab\u8d34 a line of the note\r\nand another line");
    double l3 = Now();
    for (auto& p : lazy)
        ApplyEditorFont(*p, 12, "Arial", true, false, false, false);
    double l4 = Now();
    // Only one of the editors without a window is shown, and that single show is printed
    // undivided.
    lazy[500]->Show();
    double l5 = Now();
    std::printf("without a window until shown: create %.4f ms/editor, copy font %.4f, set text %.4f, six font values "
                "%.4f; the first show %.2f ms\n",
                (l1 - l0) / 1000, (l2 - l1) / 1000, (l3 - l2) / 1000, (l4 - l3) / 1000, l5 - l4);

    // What a key press costs the page on screen (an erase and a full repaint), without and
    // with a notice on the sheet over it, which the editor then draws into its own paint.
    HWND notice = CreateLabel(sheet, 2, 50, 97, 184, 32, L"\u53ea\u5269\u4e00\u9875\u4e86",
                              LabelStyle{RGB(255, 0, 0), 16, true, L"", false}, false);
    // Raises the notice above the editors, so it covers the page that is on screen.
    SetWindowPos(notice, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    HWND shown = editors.back();
    // Each round erases and repaints the shown editor at once; the average over 300 rounds is
    // returned.
    auto repaint = [shown] {
        constexpr int kRounds = 300;
        double start = Now();
        for (int i = 0; i < kRounds; ++i) {
            InvalidateRect(shown, nullptr, TRUE);
            UpdateWindow(shown);
        }
        return (Now() - start) / kRounds;
    };
    // The first run of each pair is thrown away, so that one-time costs do not count.
    repaint(); // warm up
    double bare = repaint();
    ShowLabel(notice, true);
    // The notice is painted first, so its own pending paint is not part of the timed rounds.
    UpdateWindow(sheet);
    repaint();
    double covered = repaint();
    std::printf("repaint of the page on screen %.3f ms, with a notice over it %.3f ms\n", bare, covered);
}
