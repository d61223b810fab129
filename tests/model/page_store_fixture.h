#pragma once
// A page store over a real file in a folder of its own, with a file system that can be told to
// fail, and the stored form of a few books.
#include "fake_book.h"
#include "store_fixtures.h"

#include "model/config_store.h"
#include "model/page_store.h"
#include "model/text_codec.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

inline const std::string kHead = "[\xc4\xda\xc8\xdd]\r\n";       // [内容]
inline const std::string kContent = "\xc4\xda\xc8\xdd=";         // 内容=
inline const std::string kCount = "\xd7\xdc\xd2\xb3\xca\xfd=";   // 总页数=
inline const std::string kEscaped = "\xd7\xaa\xd2\xe5\xd2\xb3="; // 转义页=

inline std::string PlainFile(const std::string& content, const std::string& count) {
    return kHead + kContent + content + "\r\n" + kCount + count + "\r\n";
}

class PageStoreTest : public ::testing::Test {
protected:
    std::filesystem::path File() const {
        return dir.path / "\xe9\x9d\x92\xe6\x9e\xab\xe8\xb4\xb4\xe9\x85\x8d\xe7\xbd\xae.ini";
    }

    // Starts a note the way the program does: an empty book rebuilt from the file.
    std::unique_ptr<RecordingBook> Start() {
        auto note = std::make_unique<RecordingBook>();
        note->onSave = [this, n = note.get()] { pages.SavePages(n->book, true); };
        pages.LoadPages(note->book);
        note->Clear();
        return note;
    }

    TempDir dir;
    FaultyFileSystem files;
    ConfigStore store{File(), files, SystemCodec()};
    PageStore pages{store, SystemCodec()};
};
