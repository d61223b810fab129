// The note's file on two computers whose folders a sync engine keeps alike, other programs'
// copies beside it, and the exit: nothing either side typed disappears.
#include "fake_book.h"
#include "store_fixtures.h"

#include "model/config_keys.h"
#include "model/note_file.h"
#include "model/text_codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace {
namespace fs = std::filesystem;
const fs::path kNoteName = u8"青枫贴配置.ini";

struct FakeClock {
    std::chrono::steady_clock::time_point now{};
    NoteFile::Clock Now() {
        return [this] { return now; };
    }
    NoteFile::Sleep Sleep() {
        return [this](std::chrono::milliseconds wait) { now += wait; };
    }
};

// One computer: its folder, the note's file and the book on screen.
struct Computer {
    Computer(fs::path folder, ComputerId id, FileSystem& files, FakeClock& clock)
        : folder(std::move(folder)), file(this->folder / kNoteName, files, SystemCodec()) {
        file.SetComputer(id);
        file.SetClock(clock.Now(), clock.Sleep());
        fs::create_directories(this->folder);
    }
    void Open() {
        book.book.SeedIds(std::hash<std::string>{}(folder.string()));
        book.onSave = [this] { file.SaveNow(book.book); };
        file.Open(book.book);
    }
    void Tick() { file.Tick(book.book); }
    void Type(int page, std::u16string_view text) {
        PageEditor& editor = book.book.Editor(page);
        editor.SetText(editor.Text() + std::u16string(text));
    }
    std::u16string All() const {
        std::u16string all;
        for (int k = 1; k <= book.book.PageCount(); ++k)
            all += book.book.Editor(k).Text() + u"\n";
        return all;
    }
    std::vector<std::u16string> Texts() const { return book.Texts(); }
    void GoTo(int page) {
        ASSERT_LE(page, book.book.PageCount());
        while (book.book.CurrentPage() > page)
            book.book.PreviousPage();
        while (book.book.CurrentPage() < page)
            book.book.NextPage();
    }

    fs::path folder;
    NoteFile file;
    RecordingBook book;
};

// A sync engine between two folders, as Syncthing behaves: a file changed on one side only is
// copied to the other (a new file moved over the old one); changed on both since the last
// sync, the newer one wins everywhere and the other is kept beside it under a conflict name.
class SyncEngine {
public:
    SyncEngine(fs::path a, fs::path b) : a_(std::move(a)), b_(std::move(b)) {}
    // Which side wins when both changed.
    void Sync(bool aWins = true) {
        const fs::path fa = a_ / kNoteName, fb = b_ / kNoteName;
        const std::string bytesA = Read(fa), bytesB = Read(fb);
        const bool changedA = bytesA != last_, changedB = bytesB != last_;
        if (changedA && changedB && bytesA != bytesB) {
            const std::string& loser = aWins ? bytesB : bytesA;
            const fs::path conflict =
                fs::path(u8"青枫贴配置.sync-conflict-20261212-1936").string() + std::to_string(++conflicts_) + ".ini";
            Put(a_ / conflict, loser);
            Put(b_ / conflict, loser);
            last_ = aWins ? bytesA : bytesB;
        } else if (changedA) {
            last_ = bytesA;
        } else if (changedB) {
            last_ = bytesB;
        } else {
            return;
        }
        if (Read(fa) != last_) Put(fa, last_);
        if (Read(fb) != last_) Put(fb, last_);
    }
    int Conflicts() const { return conflicts_; }

private:
    static std::string Read(const fs::path& path) { return fs::exists(path) ? ReadFile(path) : std::string(); }
    static void Put(const fs::path& path, const std::string& bytes) {
        WriteFile(fs::path(path.string() + ".engine-tmp"), bytes);
        fs::rename(path.string() + ".engine-tmp", path);
    }
    fs::path a_, b_;
    std::string last_;
    int conflicts_ = 0;
};

class TwoComputers : public ::testing::Test {
protected:
    void SetUp() override {
        a.Open();
        engine.Sync();
        b.Open();
        Settle();
    }
    // Ticks both notes and syncs until the two files are alike and nothing moves.
    void Settle(bool aWins = true) {
        for (int round = 0; round < 20; ++round) {
            clock.now += std::chrono::seconds(3);
            a.Tick();
            b.Tick();
            engine.Sync(aWins);
            if (ReadFile(a.folder / kNoteName) == ReadFile(b.folder / kNoteName) && Leftovers(a).empty() &&
                Leftovers(b).empty() && a.Texts() == b.Texts()) {
                return;
            }
        }
        ADD_FAILURE() << "the two notes did not settle";
    }
    static std::vector<fs::path> Leftovers(const Computer& c) {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(c.folder))
            if (entry.path().filename() != kNoteName && entry.is_regular_file()) found.push_back(entry.path());
        return found;
    }
    void ExpectHolds(const std::vector<std::u16string>& words) {
        for (const Computer* c : {&a, &b})
            for (const auto& word : words)
                EXPECT_NE(c->All().find(word), std::u16string::npos)
                    << "lost: " << std::string(word.begin(), word.end()) << " on " << c->folder;
    }

    TempDir dir;
    FakeClock clock;
    FaultyFileSystem files;
    Computer a{dir.path / "a", 0xA, files, clock};
    Computer b{dir.path / "b", 0xB, files, clock};
    SyncEngine engine{dir.path / "a", dir.path / "b"};
};

TEST_F(TwoComputers, BothTypeOnOnePageAtOnceAndBothLinesStayOnce) {
    a.Type(1, u"line from a");
    b.Type(1, u"line from b");
    a.Tick();
    b.Tick();
    engine.Sync(true); // b's save is the conflict copy now
    Settle();
    ExpectHolds({u"line from a", u"line from b"});
    EXPECT_EQ(a.Texts().size(), 2u) << "one page each, nothing more";
    EXPECT_GE(engine.Conflicts(), 1);
    EXPECT_TRUE(fs::exists(a.file.HistoryFolder() / u8"青枫贴配置.sync-conflict-20261212-19361.ini"));
}

// A side that has typed nothing since its last save is no reason to take the other file whole.
TEST_F(TwoComputers, BurstsOnDifferentPagesKeepEveryWord) {
    a.book.book.NewPage();
    a.Tick();
    engine.Sync();
    Settle();
    std::vector<std::u16string> words;
    for (int burst = 0; burst < 60; ++burst) {
        std::u16string wa = u" a" + std::u16string(1, u'a' + burst % 26) + std::u16string(1, u'a' + burst / 26);
        std::u16string wb = u" b" + std::u16string(1, u'a' + burst % 26) + std::u16string(1, u'a' + burst / 26);
        a.Type(1, wa);
        b.Type(2, wb);
        words.push_back(wa);
        words.push_back(wb);
        // The two sides save at different moments; the engine sometimes catches both changed.
        if (burst % 2) a.Tick();
        if (burst % 3) b.Tick();
        engine.Sync(burst % 4 < 2);
        clock.now += std::chrono::seconds(1);
    }
    Settle();
    ExpectHolds(words);
    EXPECT_EQ(a.Texts().size(), 2u);
}

TEST_F(TwoComputers, APageAddedOrDeletedBeforeThePageBeingTypedOnKeepsTheTyping) {
    a.book.book.NewPage();
    a.book.book.NewPage();
    a.Type(3, u"third");
    a.Tick();
    Settle();
    // b types on page 3 while a adds a page before it and then deletes page 1.
    b.GoTo(3);
    b.Type(3, u" typed on b");
    a.GoTo(1);
    a.book.book.NewPage(); // after page 1
    a.Tick();
    engine.Sync();
    b.Tick();
    EXPECT_EQ(b.book.book.Editor(b.book.book.CurrentPage()).Text(), u"third typed on b")
        << "the page being typed on stays on screen";
    b.Type(b.book.book.CurrentPage(), u" and more");
    a.GoTo(1);
    a.book.book.DeletePage();
    Settle();
    ExpectHolds({u"third typed on b and more"});
    EXPECT_EQ(a.Texts(), b.Texts());
}

TEST_F(TwoComputers, ACopyThatIsBehindAfterARestartRevertsNothing) {
    a.Type(1, u"v1");
    Settle();
    // b stops; a goes on for 5,000 saves.
    fs::path bFile = b.folder / kNoteName;
    const std::string old = ReadFile(bFile);
    for (int save = 0; save < 5000; ++save) {
        a.Type(1, save % 100 ? u"" : u".");
        if (save % 100 == 0) a.Tick();
    }
    a.Type(1, u" last");
    a.Tick();
    // b starts again on its old file and writes it back (an edit on page 2 of its own).
    Computer restarted(b.folder, 0xB, files, clock);
    restarted.Open();
    restarted.book.book.NewPage();
    restarted.Type(2, u"b's page");
    restarted.Tick();
    // The engine brings b's older file to a.
    WriteFile(a.folder / kNoteName, ReadFile(bFile));
    clock.now += std::chrono::seconds(3);
    a.Tick();
    EXPECT_NE(a.All().find(u"v1"), std::u16string::npos);
    EXPECT_NE(a.All().find(u" last"), std::u16string::npos) << "a's page is not reverted";
    EXPECT_NE(a.All().find(u"b's page"), std::u16string::npos);
    (void)old;
}

TEST_F(TwoComputers, BothEditingOnePageForEightRoundTripsSettles) {
    for (int round = 0; round < 8; ++round) {
        a.Type(1, u" a" + std::u16string(1, u'0' + round));
        b.Type(1, u" b" + std::u16string(1, u'0' + round));
        a.Tick();
        b.Tick();
        engine.Sync(round % 2 == 0);
        clock.now += std::chrono::seconds(3);
        a.Tick();
        b.Tick();
        engine.Sync(round % 2 == 1);
    }
    Settle();
    const size_t pages = a.Texts().size();
    for (int more = 0; more < 5; ++more)
        Settle();
    EXPECT_EQ(a.Texts().size(), pages) << "round trips add nothing";
    EXPECT_LE(pages, 9u) << "one copy for each round in which both changed the page, no more";
    for (int round = 0; round < 8; ++round)
        ExpectHolds({u" a" + std::u16string(1, u'0' + round), u" b" + std::u16string(1, u'0' + round)});
}

// Every engine's name for a conflict copy is taken in and kept in the history folder; a file
// of another kind beside the note is left alone.
TEST(ConflictCopies, EachEnginesNamingIsMergedAndMovedIntoTheHistory) {
    const char8_t* names[] = {
        u8"青枫贴配置.sync-conflict-20261212-193621-ZWL6LRR.ini",
        u8"青枫贴配置 (某某's conflicted copy 2026-12-12).ini",
        u8"青枫贴配置 (conflicted copy 2026-12-12 193621).ini",
        u8"青枫贴配置-DESKTOP-1234.ini",
        u8"青枫贴配置-conflict-20261212.ini",
        u8"青枫贴配置-NSConflict.ini",
        u8"青枫贴配置 (SFConflict user@example.com 2026-12-12-19-36-21).ini",
        u8"青枫贴配置-副本.ini",
        u8"青枫贴配置.INI.ini",
    };
    for (const char8_t* name : names) {
        SCOPED_TRACE(reinterpret_cast<const char*>(name));
        TempDir dir;
        FakeClock clock;
        FaultyFileSystem files;
        // The copy: the note's pages as another computer changed them.
        Computer other(dir.path / "other", 0xB, files, clock);
        other.Open();
        other.Type(1, u"mine");
        other.book.book.NewPage();
        other.Type(2, u"from the other computer");
        other.Tick();
        Computer here(dir.path / "here", 0xA, files, clock);
        here.Open();
        here.Type(1, u"typed here");
        here.Tick();
        fs::copy_file(other.folder / kNoteName, here.folder / fs::path(name));
        WriteFile(here.folder / u8"青枫贴配置说明.txt", "not a note");
        WriteFile(here.folder / u8"青枫贴配置-旧.ini", "[other]\r\nk=v\r\n");
        clock.now += std::chrono::seconds(3);
        here.Tick();
        EXPECT_NE(here.All().find(u"from the other computer"), std::u16string::npos);
        EXPECT_NE(here.All().find(u"typed here"), std::u16string::npos);
        EXPECT_FALSE(fs::exists(here.folder / fs::path(name)));
        EXPECT_TRUE(fs::exists(here.file.HistoryFolder() / fs::path(name)));
        EXPECT_TRUE(fs::exists(here.folder / u8"青枫贴配置-旧.ini")) << "not a note: left alone";
        EXPECT_NE(ReadFile(here.folder / kNoteName).find("from the other computer"), std::string::npos);
    }
}

class Exits : public ::testing::Test {
protected:
    TempDir dir;
    FakeClock clock;
    FaultyFileSystem files;
    Computer note{dir.path, 0xA, files, clock};
};

TEST_F(Exits, ASaveThatFailsToTheEndIsNotSafeAndTheRecoveryFileBringsTheTextBack) {
    const FileError errors[] = {FileError::Locked, FileError::AccessDenied, FileError::DiskFull};
    for (FileError error : errors) {
        SCOPED_TRACE(static_cast<int>(error));
        fs::remove_all(dir.path);
        fs::create_directories(dir.path);
        files.Heal();
        Computer first(dir.path, 0xA, files, clock);
        first.Open();
        first.Type(1, u"keep me");
        files.FailAt(FileOp::Replace, 1, error, true);
        NoteFile::ExitReport report = first.file.Exit(first.book.book);
        EXPECT_FALSE(report.safe);
        EXPECT_EQ(report.reason, error);
        files.Heal();
        ASSERT_TRUE(first.file.WriteRecovery(first.book.book));
        EXPECT_EQ(ReadFile(dir.path / kNoteName).find("keep me"), std::string::npos);

        Computer next(dir.path, 0xA, files, clock);
        next.Open();
        EXPECT_EQ(next.Texts(), (std::vector<std::u16string>{u"keep me"}));
        EXPECT_NE(ReadFile(dir.path / kNoteName).find("keep me"), std::string::npos);
        EXPECT_FALSE(fs::exists(dir.path / u8"青枫贴恢复.ini")) << "taken in once";
        Computer again(dir.path, 0xA, files, clock);
        again.Open();
        EXPECT_EQ(again.Texts(), (std::vector<std::u16string>{u"keep me"}));
    }
}

TEST_F(Exits, AFolderThatTakesNoRecoveryFileUsesTheNextPlace) {
    note.Open();
    note.Type(1, u"text");
    const fs::path local = dir.path / "local" / u8"青枫贴恢复.ini";
    note.file.SetRecoveryPlaces({dir.path / "missing-folder-that-is-a-file" / u8"青枫贴恢复.ini", local});
    WriteFile(dir.path / "missing-folder-that-is-a-file", "x");
    ASSERT_TRUE(note.file.WriteRecovery(note.book.book));
    EXPECT_NE(ReadFile(local).find("text"), std::string::npos);
}

TEST_F(Exits, AFileChangedOrCutShortAtExitIsMergedFirst) {
    note.Open();
    note.Type(1, u"here");
    note.Tick();
    note.Type(1, u" and more");
    // Another program's change, same size and time as far as a stamp tells, just before exit.
    std::string other = ReadFile(dir.path / kNoteName);
    WriteFile(dir.path / kNoteName,
              "[\xc4\xda\xc8\xdd]\r\n\xc4\xda\xc8\xdd=here||there||\r\n\xd7\xdc\xd2\xb3\xca\xfd=2\r\n");
    NoteFile::ExitReport report = note.file.Exit(note.book.book);
    EXPECT_TRUE(report.safe);
    const std::string saved = ReadFile(dir.path / kNoteName);
    EXPECT_NE(saved.find("here and more"), std::string::npos);
    EXPECT_NE(saved.find("there"), std::string::npos);

    // A file left cut short by an engine that stopped mid-write: not safe within a moment.
    note.Type(1, u" last");
    WriteFile(dir.path / kNoteName, "[\xc4\xda\xc8\xdd]\r\n\xc4\xda\xc8\xdd=here and more||the");
    report = note.file.Exit(note.book.book, std::chrono::milliseconds(1000));
    EXPECT_FALSE(report.safe);
    (void)other;
}
} // namespace
