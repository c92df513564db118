#include "platform/text_file.h"

#include <chrono>
#include <csignal>
#include <functional>
#include <random>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "platform/file_system.h"
#include "platform/pipelined_file_writer.h"
#include "tests/support/temp_folders.h"

namespace lirra {
namespace {

using test::TempFolder;

QByteArray Bytes(const char* text) { return QByteArray(text); }

struct DecodeCase {
    const char* name;
    QByteArray bytes;
    int languageId;
    QString expected;
};

TEST(DecodeTextTest, SelectsEncodingByMarkThenUtf8ThenCodePage) {
    const DecodeCase cases[] = {
        {"utf8 mark", Bytes("\xEF\xBB\xBF" "a\xC3\xA9"), 2052, QStringLiteral("aé")},
        {"utf16le mark", QByteArray("\xFF\xFE" "a\0\x2D\x4E", 6), 1033, QStringLiteral("a中")},
        {"utf16be mark", QByteArray("\xFE\xFF\0a\x4E\x2D", 6), 1033, QStringLiteral("a中")},
        {"utf8 without mark wins over code page", Bytes("\xE4\xB8\xAD\xE6\x96\x87"), 1033,
         QStringLiteral("中文")},
        {"gb18030", Bytes("\xD6\xD0\xCE\xC4 abc"), 2052, QStringLiteral("中文 abc")},
        {"gb18030 four-byte", Bytes("\x90\x30\x81\x30"), 4100, QString::fromUcs4(U"\U00010000", 1)},
        {"big5 for taiwan", Bytes("\xA4\xA4\xA4\xE5"), 1028, QStringLiteral("中文")},
        {"windows-1252", Bytes("Caf\xE9 \x80 \x93q\x94"), 1033, QStringLiteral("Café € “q”")},
        {"windows-1252 undefined byte", Bytes("a\x81" "b"), 1031, QStringLiteral("a\uFFFDb")},
        {"shift-jis", Bytes("\x82\xA0\x82\xA2"), 1041, QStringLiteral("あい")},
        {"windows-1251", Bytes("\xCF\xF0\xE8\xE2\xE5\xF2"), 1049, QStringLiteral("Привет")},
        {"windows-1255 letter held back for a point", Bytes("\xF9"), 1037, QStringLiteral("ש")},
        {"windows-1258 letter held back for a tone", Bytes("Vi\xEA"), 1066, QStringLiteral("Viê")},
        {"truncated gb18030", Bytes("a\xD6"), 2052, QStringLiteral("a\uFFFD")},
        {"empty", QByteArray(), 2052, QString()},
    };
    for (const DecodeCase& c : cases) {
        EXPECT_EQ(DecodeText(c.bytes, c.languageId), c.expected) << c.name;
    }
}

TEST(DecodeTextTest, CodePageOfLanguage) {
    const std::pair<int, const char*> cases[] = {
        {2052, "GB18030"}, {4100, "GB18030"}, {1028, "CP950"}, {3076, "CP950"}, {5124, "CP950"},
        {1041, "CP932"},   {1042, "CP949"},   {1049, "CP1251"}, {1058, "CP1251"}, {3098, "CP1251"},
        {1050, "CP1250"},  {2074, "CP1250"},  {1045, "CP1250"}, {1029, "CP1250"}, {1032, "CP1253"},
        {1055, "CP1254"},  {1091, "CP1254"},  {2115, "CP1251"}, {1037, "CP1255"}, {1025, "CP1256"},
        {1065, "CP1256"},  {1063, "CP1257"},  {1054, "CP874"},  {1066, "CP1258"}, {1033, "CP1252"},
        {1031, "CP1252"},  {3082, "CP1252"},  {0, "CP1252"},
    };
    for (const auto& [id, page] : cases) EXPECT_EQ(AnsiCodePageFor(id), QByteArray(page)) << id;
}

// Damaged or mis-labelled text decodes without losing its place: in a
// single-byte code page every byte gives one character, defined or not.
TEST(DecodeTextTest, RandomBytesDecodeInEveryCodePage) {
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        QByteArray bytes(static_cast<qsizetype>(random() % 300) + 1, Qt::Uninitialized);
        for (char& b : bytes) b = static_cast<char>(random());
        bytes[0] = '\x80';  // never a byte-order mark, never valid UTF-8
        for (int id : {2052, 1028, 1041, 1042, 1049, 1033, 1037, 1054})
            EXPECT_FALSE(DecodeText(bytes, id).isEmpty()) << id;
        for (int id : {1049, 1033, 1032, 1025})
            EXPECT_EQ(DecodeText(bytes, id).size(), bytes.size()) << id;
    }
}

TEST(SplitLinesTest, BreaksAtEveryLineEnd) {
    const std::pair<QString, QStringList> cases[] = {
        {QString(), {}},
        {QStringLiteral("a"), {QStringLiteral("a")}},
        {QStringLiteral("a\r\nb\nc\rd"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}},
        {QStringLiteral("a\n"), {QStringLiteral("a")}},
        {QStringLiteral("a\n\n"), {QStringLiteral("a"), QString()}},
        {QStringLiteral("\r\n"), {QString()}},
        {QStringLiteral("a\r\r\nb"), {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {QStringLiteral("a\n\rb"), {QStringLiteral("a"), QString(), QStringLiteral("b")}},
    };
    for (const auto& [text, lines] : cases) EXPECT_EQ(SplitLines(text), lines) << text.toStdString();
}

TEST(TextFileTest, MissingOrUnreadableFileReadsEmpty) {
    TempFolder folder;
    EXPECT_EQ(ReadTextFile(folder.file(QStringLiteral("missing.txt"))), QString());
    EXPECT_EQ(ReadTextFile(folder.makeDir(QStringLiteral("a folder"))), QString());
    EXPECT_TRUE(ReadTextLines(folder.file(QStringLiteral("missing.txt"))).isEmpty());
}

TEST(TextFileTest, WritesUtf8WithMarkAndCrLfAndReadsItBack) {
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("list.m3u8"));
    const QStringList lines{QStringLiteral("#EXTM3U"), QString(), QStringLiteral("/音乐/a b.flac")};
    ASSERT_TRUE(WriteTextLines(path, lines));
    EXPECT_EQ(test::FileBytes(path), Bytes("\xEF\xBB\xBF#EXTM3U\r\n\r\n/\xE9\x9F\xB3\xE4\xB9\x90/a b.flac\r\n"));
    EXPECT_EQ(ReadTextLines(path, 2052), lines);

    ASSERT_TRUE(WriteTextLines(path, {}));
    EXPECT_EQ(test::FileBytes(path), Bytes("\xEF\xBB\xBF"));
    EXPECT_EQ(ListDirectory(folder.path()).files, QStringList{QStringLiteral("list.m3u8")});
}

TEST(TextFileTest, FailedWriteLeavesOldFileAndReportsWhy) {
    TempFolder folder;
    const QString blocker = folder.writeFile(QStringLiteral("not-a-folder"), "old");
    QString error;
    EXPECT_FALSE(WriteFileAtomically(blocker + QStringLiteral("/x.txt"), "new", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(WriteTextLines(folder.file(QStringLiteral("missing/x.txt")), {QStringLiteral("a")}));
    EXPECT_EQ(test::FileBytes(blocker), Bytes("old"));
}

// Content written while it is made: what the filler writes arrives whole;
// a filler that fails leaves the old file and no temporary file behind.
TEST(TextFileTest, FilledWriteKeepsTheOldFileWhenTheFillerFails) {
    TempFolder folder;
    const QString path = folder.writeFile(QStringLiteral("list.m3u8"), "old");
    EXPECT_FALSE(WriteFileAtomically(path, [](QIODevice& file) {
        file.write("half of it");
        return false;
    }));
    EXPECT_EQ(test::FileBytes(path), Bytes("old"));
    EXPECT_EQ(ListDirectory(folder.path()).files, QStringList{QStringLiteral("list.m3u8")});

    EXPECT_TRUE(WriteFileAtomically(path, [](QIODevice& file) {
        return file.write("new ") == 4 && file.write("content") == 7;
    }));
    EXPECT_EQ(test::FileBytes(path), Bytes("new content"));
}

// A full disk, simulated with the file size limit (which binds root too):
// the new content does not fit, and the target keeps its old content, with
// the flushed single write and the unflushed batch write alike.
TEST(TextFileTest, WriteThatRunsOutOfSpaceLeavesOldFile) {
    TempFolder folder;
    const QString path = folder.writeFile(QStringLiteral("list.m3u8"), "old content");
    const QByteArray tooBig(64 * 1024, 'x');
    const std::function<bool()> writes[] = {
        [&] { return WriteFileAtomically(path, tooBig); },
        [&] { return WriteFileAtomicallyUnflushed(path, tooBig, folder.file(QStringLiteral("batch.tmp"))); },
    };
    for (const auto& write : writes) {
        const bool written = test::WithFileSizeLimit(4096, write);
        EXPECT_FALSE(written);
        EXPECT_EQ(test::FileBytes(path), Bytes("old content"));
        EXPECT_EQ(ListDirectory(folder.path()).files, QStringList{QStringLiteral("list.m3u8")});
    }
    EXPECT_TRUE(WriteFileAtomicallyUnflushed(path, "new", folder.file(QStringLiteral("batch.tmp"))));
    EXPECT_EQ(test::FileBytes(path), Bytes("new"));
    EXPECT_EQ(ListDirectory(folder.path()).files, QStringList{QStringLiteral("list.m3u8")});
}

// A playlist of 100,000 entries (about 5 MB) is written and read back in
// well under the time a user would notice; a quadratic step would not be.
TEST(TextFileTest, LargePlaylistRoundTripIsFast) {
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("big.m3u8"));
    QStringList lines;
    lines.reserve(100000);
    for (int i = 0; i < 100000; ++i)
        lines.append(QStringLiteral("/home/user/Music/Some Artist/Some Album/%1 Track title.flac").arg(i, 5, 10, QLatin1Char('0')));
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(WriteTextLines(path, lines));
    const QStringList read = ReadTextLines(path);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(read, lines);
    EXPECT_GT(QFileInfo(path).size(), 5'000'000);
    EXPECT_LT(ms, 10000);  // room for sanitizers on a busy machine; quadratic work takes minutes
    RecordProperty("round_trip_ms", static_cast<int>(ms));
}

// Content made piece by piece and written by a second thread: every piece
// arrives, in order, and after the first few the maker fills buffers that
// went round (empty, with their capacity) rather than new ones.
// What a write killed before its rename leaves: the target's name and six
// letters or digits. Nothing else of the folder is touched.
TEST(TextFileTest, LeftoverTemporariesOfAtomicWritesAreRecognisedAndRemoved) {
    const QStringList targets{QStringLiteral("*.m3u8"), QStringLiteral("lirra.ini")};
    const struct {
        const char* name;
        bool leftover;
    } cases[] = {
        {"Songs.m3u8.aZ09xY", true},  {"Party.M3U8.QwErTy", true}, {"lirra.ini.123456", true},
        {"LIRRA.INI.abcDEF", true},   {"Songs.m3u8", false},       {"lirra.ini", false},
        {"Songs.m3u8.abc", false},    {"Songs.m3u8.abc_de", false}, {"Songs.m3u8.abcdefg", false},
        {".m3u8.abcdef", false},      {"xlirra.ini.abcdef", false}, {"Songs.m3u.abcdef", false},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        EXPECT_EQ(IsLeftoverTemporary(QLatin1String(c.name), targets), c.leftover) << c.name;
        folder.writeFile(QLatin1String(c.name), "x");
    }
    folder.writeFile(QStringLiteral("lirra-scan.tmp"), "x");
    folder.makeDir(QStringLiteral("Album.m3u8.folder"));
    EXPECT_EQ(RemoveLeftoverTemporaries(folder.path(), targets, {QStringLiteral("lirra-scan.tmp")}), 5);
    for (const auto& c : cases) EXPECT_EQ(QFile::exists(folder.file(QLatin1String(c.name))), !c.leftover) << c.name;
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("lirra-scan.tmp"))));
    EXPECT_TRUE(QFileInfo(folder.file(QStringLiteral("Album.m3u8.folder"))).isDir());
}

TEST(PipelinedWriteTest, PiecesArriveInOrderInBuffersThatGoRound) {
    TempFolder folder;
    const QString path = folder.writeFile(QStringLiteral("list.m3u8"), "old");
    constexpr qsizetype kPiece = 64 * 1024;
    QByteArray expected;
    int spares = 0;
    QString error;
    ASSERT_TRUE(WriteFileAtomicallyPipelined(
        path,
        [&](PieceWriter& out) {
            QByteArray piece;
            for (int k = 0; k < 100; ++k) {
                // Mostly full pieces, some short ones and an empty one.
                const qsizetype size = k == 50 ? 0 : k % 10 == 9 ? k * 7 % 1000 : kPiece;
                piece.resize(size);
                for (qsizetype i = 0; i < size; ++i) piece[i] = static_cast<char>('a' + (k + i / 64) % 26);
                expected.append(QByteArrayView(piece));  // a copy: the buffer goes to the writer
                if (!out.Write(piece)) return false;
                if (piece.isEmpty() && piece.capacity() >= kPiece) ++spares;
            }
            return true;
        },
        &error))
        << error.toStdString();
    EXPECT_EQ(test::FileBytes(path), expected);
    EXPECT_GE(spares, 90);  // all but the first few
    EXPECT_EQ(ListDirectory(folder.path()).files, QStringList{QStringLiteral("list.m3u8")});
}

// Every way the write can fail leaves the old file as it was and no
// temporary file: a disk that fills in the middle of a long write (the maker
// is told to stop) or at its end, a maker that gives up with pieces still
// waiting, a target that cannot be created (the maker is not asked).
TEST(PipelinedWriteTest, FailuresLeaveTheOldFileAndStopTheMaker) {
    constexpr int kPieces = 64;  // 4 MB in all
    struct Case {
        const char* name;
        QString target;  // relative to the folder
        rlim_t sizeLimit;
        int giveUpAfter;  // pieces; kPieces: never
        int handedAtMost;  // a few more than fit: those waiting when a write failed
    };
    const Case cases[] = {
        {"disk full in the middle", QStringLiteral("list.m3u8"), 1024 * 1024, kPieces, 16 + 8},
        // The maker is done before the writer reaches the piece that fails.
        {"disk full at the last piece", QStringLiteral("list.m3u8"), kPieces * 64 * 1024 - 1, kPieces,
         kPieces},
        {"maker gives up", QStringLiteral("list.m3u8"), RLIM_INFINITY, 10, 10},
        {"target folder is a file", QStringLiteral("list.m3u8/x.m3u8"), RLIM_INFINITY, kPieces, 0},
        {"folder missing", QStringLiteral("missing/x.m3u8"), RLIM_INFINITY, kPieces, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const QString old = folder.writeFile(QStringLiteral("list.m3u8"), "old content");
        int handed = 0;
        QString error;
        const auto write = [&] {
            return WriteFileAtomicallyPipelined(
                folder.file(c.target),
                [&](PieceWriter& out) {
                    QByteArray piece;
                    for (int k = 0; k < c.giveUpAfter; ++k) {
                        piece.fill('x', 64 * 1024);
                        if (!out.Write(piece)) return false;
                        ++handed;
                    }
                    return c.giveUpAfter == kPieces;
                },
                &error);
        };
        const bool written = c.sizeLimit == RLIM_INFINITY ? write() : test::WithFileSizeLimit(static_cast<long>(c.sizeLimit), write);
        EXPECT_FALSE(written);
        EXPECT_FALSE(error.isEmpty());
        EXPECT_LE(handed, c.handedAtMost);
        EXPECT_EQ(test::FileBytes(old), Bytes("old content"));
        EXPECT_EQ(ListDirectory(folder.path()).files, QStringList{QStringLiteral("list.m3u8")});
    }
}

}  // namespace
}  // namespace lirra
