// Feeds arbitrary bytes to the page loader as the configuration file: the split, the escape
// decoder and LoadPages must neither crash nor build an inconsistent book, and whatever they
// load must save and load back to the same pages.
#include "model/config_store.h"
#include "model/page_book.h"
#include "model/page_store.h"
#include "model/page_writer.h"
#include "model/text_codec.h"
#include "tests/support/memory_editor.h"
#include "model/text_services.h"

#include <algorithm>
#include <cstdlib>

namespace {
std::vector<std::u16string> Texts(const PageBook& book) {
    std::vector<std::u16string> texts;
    for (int k = 1; k <= book.PageCount(); ++k)
        texts.push_back(book.Editor(k).Text());
    return texts;
}

// One file in memory: the fuzzer explores the parser, not the disk.
class MemoryFiles final : public FileSystem {
public:
    std::string file;
    std::string temp;
    uint64_t version = 0;

    FileError ReadAll(const std::filesystem::path&, std::string& bytes) override {
        bytes = file;
        return FileError::None;
    }
    FileStamp Stamp(const std::filesystem::path&) override {
        return {true, file.size(), static_cast<int64_t>(version), 0};
    }
    FileError CreateTemp(const std::filesystem::path&) override {
        temp.clear();
        return FileError::None;
    }
    FileError Write(std::string_view bytes) override {
        temp += bytes;
        return FileError::None;
    }
    FileError Flush() override { return FileError::None; }
    FileError Close() override { return FileError::None; }
    FileError Replace(const std::filesystem::path&, const std::filesystem::path&) override {
        file = temp;
        ++version;
        return FileError::None;
    }
    void Remove(const std::filesystem::path&) override {}
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    SplitOnSeparator(bytes, "||");
    UnescapePage(bytes, SystemCodec());
    {
        // The exact reading (a file in UTF-8 or UTF-16 keeps every character): the pages it
        // gives, written back in the program's own form, read back the same.
        MemoryFiles exact;
        exact.file = bytes;
        ConfigStore exactStore("config.ini", exact, SystemCodec());
        StoredPages stored;
        ReadStoredPages(exactStore, stored);
        const std::vector<std::u16string> texts = StoredPageTexts(stored, SystemCodec());
        PageBook copy = MakeMemoryBook();
        for (const std::u16string& text : texts) {
            copy.NewPage();
            copy.Editor(copy.PageCount()).SetText(text);
        }
        if (WriteStored(exactStore, EncodePages(copy, SystemCodec()), DigestOf(stored)) == FileError::None) {
            StoredPages back;
            ReadStoredPages(exactStore, back);
            if (back.utf8 || StoredPageTexts(back, SystemCodec()) != texts) std::abort();
        }
    }
    MemoryFiles files;
    files.file = bytes;
    ConfigStore store("config.ini", files, SystemCodec());
    PageStore pages(store, SystemCodec());
    PageBook book = MakeMemoryBook();
    pages.LoadPages(book);
    if (book.PageCount() < 1 || book.CurrentPage() != book.PageCount()) std::abort();
    int visible = 0;
    for (int k = 1; k <= book.PageCount(); ++k)
        visible += static_cast<MemoryEditor&>(book.Editor(k)).visible;
    if (visible != 1) std::abort();

    // What was loaded is what the file now holds (unless the file cannot hold it at all).
    if (pages.SavePages(book, true) == SaveOutcome::Written) {
        PageBook again = MakeMemoryBook();
        PageStore(store, SystemCodec()).LoadPages(again);
        if (Texts(again) != Texts(book)) std::abort();
    }

    // Another program rewrites the file with the second half of the input while a page is
    // typed on here: whatever comes of it, the book stays whole and every typed text stays.
    if (book.PageCount() >= 1) {
        book.Editor(1).SetText(u"typed here");
        files.file = std::string(bytes.substr(bytes.size() / 2));
        ++files.version;
        pages.SavePages(book);
        pages.SavePages(book);
        visible = 0;
        for (int k = 1; k <= book.PageCount(); ++k)
            visible += static_cast<MemoryEditor&>(book.Editor(k)).visible;
        if (book.PageCount() < 1 || book.CurrentPage() < 1 || book.CurrentPage() > book.PageCount() || visible != 1)
            std::abort();
        auto texts = Texts(book);
        if (std::find(texts.begin(), texts.end(), u"typed here") == texts.end()) std::abort();
    }
    return 0;
}
