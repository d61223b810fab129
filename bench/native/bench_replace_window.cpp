// How long a change another program makes can still be lost to a page write: the time between
// the write's last look at the file (its stamp) and the move of the new file over it, on a 2 MB
// note, next to the time between the read that the guard checked and the move.  Natively, and
// under Wine with the Win32 file access (bench_replace_window_win); run by `make bench`.
#include "model/config_store.h"
#include "model/file_system.h"
#include "model/page_book.h"
#include "model/page_escaping.h"
#include "model/page_writer.h"
#include "model/text_codec.h"
#include "tests/support/memory_editor.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

// The real file system, noting when the steps of a replace begin and end.
class TimedFiles final : public FileSystem {
public:
    Clock::time_point readStart, stampStart, stampEnd, replaceStart, replaceEnd;

    FileError ReadAll(const std::filesystem::path& p, std::string& b) override {
        readStart = Clock::now();
        return Real().ReadAll(p, b);
    }
    FileStamp Stamp(const std::filesystem::path& p) override {
        stampStart = Clock::now();
        FileStamp stamp = Real().Stamp(p);
        stampEnd = Clock::now();
        return stamp;
    }
    FileError CreateTemp(const std::filesystem::path& p) override { return Real().CreateTemp(p); }
    FileError Write(std::string_view b) override { return Real().Write(b); }
    FileError Flush() override { return Real().Flush(); }
    FileError Close() override { return Real().Close(); }
    FileError Replace(const std::filesystem::path& t, const std::filesystem::path& p) override {
        replaceStart = Clock::now();
        FileError error = Real().Replace(t, p);
        replaceEnd = Clock::now();
        return error;
    }
    void Remove(const std::filesystem::path& p) override { Real().Remove(p); }
    std::filesystem::path FinalPath(const std::filesystem::path& p) override { return Real().FinalPath(p); }

private:
    static FileSystem& Real() { return RealFileSystem(); }
};

double Micro(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

void Report(const char* what, std::vector<double> values) {
    std::sort(values.begin(), values.end());
    std::printf("%-58s median %10.1f us   max %10.1f us\n", what, values[values.size() / 2], values.back());
}
} // namespace

int main() {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("qf-bench-window-" + std::to_string(Clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(dir);
    TimedFiles files;
    ConfigStore store(dir / "config.ini", files, SystemCodec());

    // 380 pages of about 5.5 KB, many lines each (so stored escaped): a 2 MB note.
    PageBook book = MakeMemoryBook();
    std::u16string page;
    while (page.size() < 5000)
        page += u"\u9752\u67ab\u8d34 a line of a long note\r\n";
    book.SetRebuilding(true);
    for (int i = 0; i < 380; ++i) {
        book.NewPage();
        book.Editor(book.PageCount()).SetText(page + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)));
    }
    book.SetRebuilding(false);
    StoredDigest onDisk = DigestOf(StoredPages{});

    std::vector<double> checkToMove, lookToMove, checkToMoved, readToMove;
    for (int round = 0; round < 21; ++round) {
        book.Editor(1).SetText(page + (round % 2 ? u"y" : u"z"));
        StoredPages stored = EncodePages(book, SystemCodec());
        if (WriteStored(store, stored, onDisk) != FileError::None) {
            std::printf("write failed\n");
            return 1;
        }
        onDisk = DigestOf(stored);
        if (round == 0) {
            std::printf("note: %.1f MB\n", std::filesystem::file_size(dir / "config.ini") / 1e6);
            continue; // the first write creates the file
        }
        checkToMove.push_back(Micro(files.replaceStart - files.stampEnd));
        lookToMove.push_back(Micro(files.replaceStart - files.stampStart));
        checkToMoved.push_back(Micro(files.replaceEnd - files.stampStart));
        readToMove.push_back(Micro(files.replaceStart - files.readStart));
    }
    Report("last look (stamp returned) -> move called", checkToMove);
    Report("last look (stamp called) -> move called", lookToMove);
    Report("last look (stamp called) -> move returned (upper bound)", checkToMoved);
    Report("guard's read -> move called (the window without the look)", readToMove);
    std::filesystem::remove_all(dir);
}
