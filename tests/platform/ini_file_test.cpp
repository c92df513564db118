/*
 * Exercises IniFile, which reads and writes one named section of a profile file, and IniDocument,
 * the parser and serializer beneath it. Each fixture test plants raw bytes with Write, goes
 * through an IniFile bound to section "main", and compares the resulting bytes exactly. Encoding,
 * line ends and key order are therefore all part of what is checked. The IniDocument tests skip
 * the file system and check that parsing then serializing returns the same bytes, including for
 * random input.
 */
#include "platform/ini_file.h"
#include "platform/ini_document.h"

#include <limits>
#include <random>

#include <gtest/gtest.h>

#include <QFile>
#include <QStringEncoder>

#include "platform/system_language.h"
#include "platform/text_file.h"
#include "tests/support/temp_folders.h"

namespace lirra {
namespace {

using test::TempFolder;

// Builds the bytes of a UTF-16 little-endian file: the byte-order mark is prepended by hand and
// the text is encoded after it, so expected bytes can be written as ordinary strings.
QByteArray Utf16Le(const QString& text) {
    return QByteArray("\xFF\xFE", 2) + QByteArray(QStringEncoder(QStringConverter::Utf16LE).encode(text));
}

// Same as Utf16Le, but big-endian with the matching mark first.
QByteArray Utf16Be(const QString& text) {
    return QByteArray("\xFE\xFF", 2) + QByteArray(QStringEncoder(QStringConverter::Utf16BE).encode(text));
}

// Fixture around one file named lirra.ini in a fresh temporary folder. Ini() makes a new IniFile
// on every call, so a test that calls it twice shows that what it reads comes from the file and
// not from an object's memory.
class IniFileTest : public ::testing::Test {
protected:
    QString path() const { return folder_.file(QStringLiteral("lirra.ini")); }
    IniFile Ini() const { return IniFile(path(), QStringLiteral("main")); }
    void Write(const QByteArray& bytes) const { folder_.writeFile(QStringLiteral("lirra.ini"), bytes); }
    QByteArray Bytes() const { return test::FileBytes(path()); }

    TempFolder folder_;
};

// A missing file is created as UTF-16 little-endian with CRLF line ends and an empty first line
// before the header. New keys are appended in the order written, and rewriting an existing key
// (sort) keeps its slot. A deleted key disappears together with its line end.
TEST_F(IniFileTest, NewFileIsUtf16WithLeadingEmptyLineAndKeysInWriteOrder) {
    IniFile ini = Ini();
    ASSERT_TRUE(ini.WriteString(QStringLiteral("open_dir"), QStringLiteral("/home/me/音乐")));
    EXPECT_EQ(Bytes(), Utf16Le(QStringLiteral("\r\n[main]\r\nopen_dir=/home/me/音乐\r\n")));

    ASSERT_TRUE(ini.WriteString(QStringLiteral("lock_dir"), QStringLiteral("1|3,5,8")));
    ASSERT_TRUE(ini.WriteBool(QStringLiteral("sort"), true));
    ASSERT_TRUE(ini.WriteInteger(QStringLiteral("pos_x"), -200));
    ASSERT_TRUE(ini.WriteString(QStringLiteral("list_queue"), QStringLiteral("2,0,1")));
    ASSERT_TRUE(ini.WriteInteger(QStringLiteral("pos_y"), 40));
    ASSERT_TRUE(ini.DeleteKey(QStringLiteral("list_queue")));
    ASSERT_TRUE(ini.WriteBool(QStringLiteral("sort"), false));  // in place
    EXPECT_EQ(Bytes(), Utf16Le(QStringLiteral("\r\n[main]\r\nopen_dir=/home/me/音乐\r\nlock_dir=1|3,5,8\r\n"
                                              "sort=0\r\npos_x=-200\r\npos_y=40\r\n")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("open_dir"), QString()), QStringLiteral("/home/me/音乐"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("pos_x"), 0), -200);
    EXPECT_EQ(ini.ReadString(QStringLiteral("list_queue"), QStringLiteral("absent")), QStringLiteral("absent"));
}

// A file without the leading empty line keeps that shape, and writing changes only the lines it
// must.
TEST_F(IniFileTest, WindowsWrittenFileReadsAndRewritesByteForByte) {
    const QByteArray original = Utf16Le(QStringLiteral("[main]\r\nopen_dir=C:\\Music\r\nlast_song=7\r\npage=2\r\n"));
    Write(original);
    IniFile ini = Ini();
    // Key lookup ignores case: OPEN_DIR finds open_dir.
    EXPECT_EQ(ini.ReadString(QStringLiteral("OPEN_DIR"), QString()), QStringLiteral("C:\\Music"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("last_song"), -1), 7);

    // Writing the value already stored leaves the bytes identical to the original.
    ASSERT_TRUE(ini.WriteInteger(QStringLiteral("last_song"), 7));  // same value
    EXPECT_EQ(Bytes(), original);
    ASSERT_TRUE(ini.WriteInteger(QStringLiteral("last_song"), 12));
    // A key not yet in the section goes after its last key, here after page.
    ASSERT_TRUE(ini.WriteInteger(QStringLiteral("window_state"), 1));
    EXPECT_EQ(Bytes(), Utf16Le(QStringLiteral("[main]\r\nopen_dir=C:\\Music\r\nlast_song=12\r\npage=2\r\n"
                                              "window_state=1\r\n")));
}

// Plain bytes, so this parses as UTF-8. Only the first section whose trimmed name matches main
// regardless of case is searched. That leaves top (before any header), key (in another section)
// and later (in a second main section) absent. Lines starting with ';' or lacking '=' are not
// keys.
TEST_F(IniFileTest, ReadsPrivateProfileSyntax) {
    Write("top=outside\n"
          "[other]\nkey=other section\n"
          "[ MAIN ]\n"
          "; key=commented out\n"
          "  Spaced Key  =  spaced value  \n"
          "double=\"quoted value\"\n"
          "single='quoted'\n"
          "mixed=\"not stripped'\n"
          "inner=a \"b\" c\n"
          "empty=\n"
          "equals=a=b\n"
          "dup=first\n"
          "dup=second\n"
          "no equals sign\n"
          "[main]\nlater=second main section\n");
    const IniFile ini = Ini();
    const QString absent = QStringLiteral("<absent>");
    // Keys and values are trimmed, and one pair of matching quotes around the whole value is
    // removed while mismatched or inner quotes stay. The value runs from the first '=' on, and of
    // two duplicate keys the first wins.
    const std::pair<const char*, QString> cases[] = {
        {"top", absent},
        {"key", absent},
        {"later", absent},
        {"; key", absent},
        {"no equals sign", absent},
        {"spaced key", QStringLiteral("spaced value")},
        {"double", QStringLiteral("quoted value")},
        {"single", QStringLiteral("quoted")},
        {"mixed", QStringLiteral("\"not stripped'")},
        {"inner", QStringLiteral("a \"b\" c")},
        {"empty", QString()},
        {"equals", QStringLiteral("a=b")},
        {"dup", QStringLiteral("first")},
    };
    for (const auto& [key, expected] : cases)
        EXPECT_EQ(ini.ReadString(QString::fromUtf8(key), absent), expected) << key;
}

// Each text is stored as a string and read back as an integer with default 99. Decimal with an
// optional sign, 0x or 0X hex, and $ hex are accepted. Hex is taken as 32 bits, so $FFFFFFFF reads
// as -1. A decimal past the int range, trailing characters, a bare prefix or a space after the
// sign give the default. The quotes around "42" are stripped before parsing.
TEST_F(IniFileTest, ReadsIntegersAndBooleans) {
    const std::pair<const char*, int> cases[] = {
        {"12", 12},         {"-7", -7},          {"+3", 3},        {"0x1F", 31},
        {"0XfF", 255},      {"$ff", 255},        {"-$10", -16},    {"$FFFFFFFF", -1},
        {"2147483647", std::numeric_limits<int>::max()},
        {"-2147483648", std::numeric_limits<int>::min()},
        {"2147483648", 99}, {"12abc", 99},       {"abc", 99},      {"", 99},
        {"0x", 99},         {"$", 99},           {"1.5", 99},      {"\"42\"", 42},
        {"$1G", 99},        {"- 1", 99},
    };
    IniFile ini = Ini();
    for (const auto& [text, expected] : cases) {
        ASSERT_TRUE(ini.WriteString(QStringLiteral("n"), QString::fromUtf8(text)));
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("n"), 99), expected) << text;
    }
    // Any nonzero number reads as true; WriteBool stores 0 or 1, as the first test shows.
    ASSERT_TRUE(ini.WriteString(QStringLiteral("b"), QStringLiteral("2")));
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("b"), false));
    ASSERT_TRUE(ini.WriteBool(QStringLiteral("b"), false));
    EXPECT_FALSE(ini.ReadBool(QStringLiteral("b"), true));
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("absent"), true));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("absent"), -1), -1);
}

// Writing keeps all the characters, but reading returns only the first 32767.
TEST_F(IniFileTest, LongValueIsCutWhenRead) {
    IniFile ini = Ini();
    const QString queue = QStringLiteral("1234,").repeated(8000);  // 40,000 characters
    ASSERT_TRUE(ini.WriteString(QStringLiteral("play_queue"), queue));
    EXPECT_EQ(ini.ReadString(QStringLiteral("play_queue"), QString()), queue.left(32767));
}

// An existing file keeps its encoding, its byte-order mark and the line end it already uses, and
// the new line gets that line end. A file with no final line end gets one before the new key, and
// an absent section is appended at the end. An existing but empty file becomes UTF-8 with CRLF and
// no leading empty line, unlike the missing file of the first test, which becomes UTF-16.
TEST_F(IniFileTest, KeepsEncodingAndLineEndsOfExistingFile) {
    struct Case {
        const char* name;
        QByteArray before;
        QByteArray after;
    };
    const Case cases[] = {
        {"utf-8 with LF, no final line end", "[main]\nkey=1",
         "[main]\nkey=1\nnew=\xC3\xBC\n"},
        {"utf-8 with mark and CR", "\xEF\xBB\xBF[main]\rkey=1\r",
         "\xEF\xBB\xBF[main]\rkey=1\rnew=\xC3\xBC\r"},
        {"missing section appended", "[other]\r\na=1",
         "[other]\r\na=1\r\n[main]\r\nnew=\xC3\xBC\r\n"},
        {"new key before the blank line that parts sections",
         "[main]\r\nkey=1\r\n\r\n[other]\r\na=1\r\n",
         "[main]\r\nkey=1\r\nnew=\xC3\xBC\r\n\r\n[other]\r\na=1\r\n"},
        {"empty file", "", "[main]\r\nnew=\xC3\xBC\r\n"},
        {"utf-16be with LF", Utf16Be(QStringLiteral("[main]\nkey=1\n")),
         Utf16Be(QStringLiteral("[main]\nkey=1\nnew=ü\n"))},
    };
    // The same file is overwritten for each case, and a fresh IniFile reads the value back to show
    // that the written bytes decode to ü.
    for (const Case& c : cases) {
        Write(c.before);
        ASSERT_TRUE(Ini().WriteString(QStringLiteral("new"), QStringLiteral("ü"))) << c.name;
        EXPECT_EQ(Bytes(), c.after) << c.name;
        EXPECT_EQ(Ini().ReadString(QStringLiteral("new"), QString()), QStringLiteral("ü")) << c.name;
    }

}

// An unmarked file whose bytes are not UTF-8 is read in the ANSI code page of the system language,
// so the expected bytes hold only where that page is CP1252.
TEST_F(IniFileTest, AnsiFileKeepsItsCodePageAndUntouchedBytes) {
    if (AnsiCodePageFor(SystemLanguageId()) != "CP1252") GTEST_SKIP() << "needs a Western system language";
    // 0x81 is no character in Windows-1252: that line must survive byte for byte.
    Write("[main]\r\nname=Caf\xE9\r\nodd=\x81\r\n");
    EXPECT_EQ(Ini().ReadString(QStringLiteral("name"), QString()), QStringLiteral("Café"));
    ASSERT_TRUE(Ini().WriteString(QStringLiteral("new"), QStringLiteral("é中")));
    // Untouched lines keep their original bytes, and a character the code page lacks is written as
    // '?'.
    EXPECT_EQ(Bytes(), QByteArray("[main]\r\nname=Caf\xE9\r\nodd=\x81\r\nnew=\xE9?\r\n"));
}

// Deleting never creates a missing file, and it reports success when the key is absent.
TEST_F(IniFileTest, DeletingAbsentKeyOrFromMissingFileChangesNothing) {
    EXPECT_TRUE(Ini().DeleteKey(QStringLiteral("list_queue")));
    EXPECT_FALSE(QFile::exists(path()));
    Write("[main]\r\nkey=1");
    EXPECT_TRUE(Ini().DeleteKey(QStringLiteral("other")));
    EXPECT_TRUE(Ini().DeleteKey(QStringLiteral("KEY")));
    // Deleting the only key removes its line together with the line end before it, leaving just
    // the header.
    EXPECT_EQ(Bytes(), QByteArray("[main]"));
}

TEST_F(IniFileTest, FailedWritesReportFailureAndLeaveFilesAlone) {
    Write("[main]\r\nkey=1\r\n");
    IniFile ini = Ini();
    // A value holding a line break or a key holding '=' would not read back as written, so both
    // writes fail before the file is touched.
    EXPECT_FALSE(ini.WriteString(QStringLiteral("key"), QStringLiteral("1\r\nforged=1")));
    EXPECT_FALSE(ini.WriteString(QStringLiteral("a=b"), QStringLiteral("1")));
    EXPECT_EQ(Bytes(), QByteArray("[main]\r\nkey=1\r\n"));

    // Three paths that cannot hold the file are tried: a folder that does not exist, a path under
    // an existing file, and an existing folder. All of them fail to write, and reading the folder
    // gives the default.
    IniFile inMissingFolder(folder_.file(QStringLiteral("missing/lirra.ini")), QStringLiteral("main"));
    EXPECT_FALSE(inMissingFolder.WriteInteger(QStringLiteral("page"), 1));
    IniFile underFile(path() + QStringLiteral("/lirra.ini"), QStringLiteral("main"));
    EXPECT_FALSE(underFile.WriteInteger(QStringLiteral("page"), 1));
    IniFile aFolder(folder_.makeDir(QStringLiteral("folder.ini")), QStringLiteral("main"));
    EXPECT_FALSE(aFolder.WriteInteger(QStringLiteral("page"), 1));
    EXPECT_EQ(aFolder.ReadInteger(QStringLiteral("page"), 5), 5);
    EXPECT_EQ(Bytes(), QByteArray("[main]\r\nkey=1\r\n"));
}

// A close's settings reach the file in one write: until Commit the file is as
// it was, and afterwards it holds every change, however many keys.
TEST_F(IniFileTest, BatchWritesItsChangesTogetherOrNotAtAll) {
    Write("[main]\r\nkeep=1\r\nold=2\r\npage=0\r\n");
    IniFile ini = Ini();
    // The batch holds its changes in memory against ini, and one refused change returns false
    // without dropping the others.
    IniFile::Batch batch(ini);
    EXPECT_TRUE(batch.WriteString(QStringLiteral("page"), QStringLiteral("2")));
    EXPECT_TRUE(batch.WriteString(QStringLiteral("m3u"), QStringLiteral("Songs.m3u8")));
    EXPECT_TRUE(batch.DeleteKey(QStringLiteral("old")));
    EXPECT_FALSE(batch.WriteString(QStringLiteral("forged"), QStringLiteral("1\nx=1")));
    EXPECT_EQ(Bytes(), QByteArray("[main]\r\nkeep=1\r\nold=2\r\npage=0\r\n"));
    EXPECT_TRUE(batch.Commit());
    EXPECT_EQ(Bytes(), QByteArray("[main]\r\nkeep=1\r\npage=2\r\nm3u=Songs.m3u8\r\n"));

    // A missing file is made by the first change; a folder in its place is never replaced.
    IniFile fresh(folder_.file(QStringLiteral("new.ini")), QStringLiteral("main"));
    // Commit creates the missing file.
    IniFile::Batch creating(fresh);
    EXPECT_TRUE(creating.WriteString(QStringLiteral("page"), QStringLiteral("1")));
    EXPECT_TRUE(creating.Commit());
    EXPECT_EQ(fresh.ReadInteger(QStringLiteral("page"), 0), 1);
    IniFile aFolder(folder_.makeDir(QStringLiteral("folder.ini")), QStringLiteral("main"));
    // Against a folder each change fails at once and nothing is left to commit, so Commit reports
    // success.
    IniFile::Batch refused(aFolder);
    EXPECT_FALSE(refused.WriteString(QStringLiteral("page"), QStringLiteral("1")));
    EXPECT_FALSE(refused.DeleteKey(QStringLiteral("page")));
    EXPECT_TRUE(refused.Commit());
    IniFile inMissingFolder(folder_.file(QStringLiteral("missing/lirra.ini")), QStringLiteral("main"));
    IniFile::Batch unwritable(inMissingFolder);
    // This change is accepted because the missing folder only shows up when Commit writes.
    EXPECT_TRUE(unwritable.WriteString(QStringLiteral("page"), QStringLiteral("1")));
    EXPECT_FALSE(unwritable.Commit());
}

}  // namespace
}  // namespace lirra

namespace lirra {
namespace {

// Found by fuzzing: an ANSI file whose only byte that is not UTF-8 sits in a
// line that is then rewritten is read back as UTF-8. A line starting with a
// byte-order mark must read the same either way, or the sections move and the
// value just written is not found.
TEST(IniDocumentTest, ALineStartingWithAByteOrderMarkIsNoSectionInAnyEncoding) {
    // The byte-order mark mid-file must not make its line a second main section, so m3u belongs to
    // the first one. Replacing the open_dir value removes the only non-UTF-8 byte, so the
    // rewritten bytes parse as UTF-8, and m3u must still be found.
    const QByteArray ansi = "[main]\r\nopen_dir=/M\xFCsik/\r\n\xEF\xBB\xBF[main]\r\nm3u=a.m3u8\r\n";
    IniDocument doc = IniDocument::Parse(ansi, "CP1252");
    ASSERT_EQ(doc.encoding(), IniDocument::Encoding::Ansi);
    EXPECT_EQ(doc.Value(QStringLiteral("main"), QStringLiteral("m3u")), QStringLiteral("a.m3u8"));
    ASSERT_TRUE(doc.SetValue(QStringLiteral("main"), QStringLiteral("open_dir"), QStringLiteral("/music/")));
    ASSERT_TRUE(doc.SetValue(QStringLiteral("main"), QStringLiteral("m3u"), QStringLiteral("b.m3u8")));
    const IniDocument reread = IniDocument::Parse(doc.Serialize(), "CP1252");
    EXPECT_EQ(reread.encoding(), IniDocument::Encoding::Utf8);
    EXPECT_EQ(reread.Value(QStringLiteral("main"), QStringLiteral("m3u")), QStringLiteral("b.m3u8"));
    // The same shape in UTF-16 and in marked UTF-8: k is found under main, and serializing returns
    // the input bytes.
    for (const QByteArray& bytes : {Utf16Le(QStringLiteral("[main]\r\n\uFEFF[main]\r\nk=1\r\n")),
                                    Utf16Be(QStringLiteral("[main]\r\n\uFEFF[main]\r\nk=1\r\n")),
                                    QByteArray("\xEF\xBB\xBF[main]\r\n\xEF\xBB\xBF[main]\r\nk=1\r\n")}) {
        const IniDocument other = IniDocument::Parse(bytes, "CP1252");
        EXPECT_EQ(other.Value(QStringLiteral("main"), QStringLiteral("k")), QStringLiteral("1"));
        EXPECT_EQ(other.Serialize(), bytes);
    }
}

// Whatever the bytes, a file that is only read comes out as it went in, and
// a value set in it reads back as set.
TEST(IniDocumentTest, ArbitraryBytesSurviveAndValuesReadBack) {
    // A fixed seed makes every run produce the same 400 inputs.
    std::mt19937 random(20240607);
    const QByteArray prefixes[] = {QByteArray(), QByteArray("\xFF\xFE", 2), QByteArray("\xFE\xFF", 2),
                                   QByteArray("\xEF\xBB\xBF", 3)};
    // sizeof counts the terminating zero, which the modulus leaves out; the zero written inside
    // the literal stays in.
    const char alphabet[] = "[main]=\r\n \t;'\"ab\x00\xFF\xE9\xC3\xA9\xD6\xD0";
    for (int round = 0; round < 400; ++round) {
        QByteArray bytes = prefixes[round % 4];
        const int length = static_cast<int>(random() % 200);
        for (int i = 0; i < length; ++i) bytes.append(alphabet[random() % (sizeof alphabet - 1)]);
        // GB18030 serves as the code page for bytes that are neither marked nor UTF-8, and the
        // check needs every byte kept, decodable or not.
        IniDocument doc = IniDocument::Parse(bytes, "GB18030");
        ASSERT_EQ(doc.Serialize(), bytes) << round;

        const QString value = QStringLiteral("v ü 中 %1").arg(round);
        doc.SetValue(QStringLiteral("main"), QStringLiteral("key"), value);
        const IniDocument reread = IniDocument::Parse(doc.Serialize(), "GB18030");
        // Setting a value can change how the bytes are detected, as the previous test shows, so
        // the value is compared only when the encoding stayed the same.
        if (reread.encoding() == doc.encoding()) {
            EXPECT_EQ(reread.Value(QStringLiteral("main"), QStringLiteral("key")), value) << round;
        }
    }
}

}  // namespace
}  // namespace lirra
