/*
 * Exercises the path and file helpers against real files in a temporary folder: delimiters,
 * existence checks that tell files from folders, directory listing that follows links,
 * case-insensitive wildcard matching, creating, moving and deleting, and the executable's folder.
 * Each test builds its own TempFolder, so the tests share no state. Sorted makes results
 * comparable wherever the helper's order is not what is being tested.
 */
#include "platform/file_system.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include "tests/support/temp_folders.h"

namespace lirra {
namespace {

using test::TempFolder;

// Takes the list by value and returns a sorted copy, so the caller's list keeps its own order.
QStringList Sorted(QStringList list) {
    list.sort();
    return list;
}

TEST(PathTest, DelimitersAreThePlatformsOwn) {
    EXPECT_EQ(PathDelim(), QStringLiteral("/"));
    EXPECT_TRUE(IsPathDelimiter(u'/'));
    EXPECT_FALSE(IsPathDelimiter(u'\\'));
    EXPECT_FALSE(IsPathDelimiter(u':'));
    // LastPathDelimiter gives the index of the last '/' or -1. For example, '/a/b.flac' gives 2
    // and a lone '/' gives 0, while backslashes count as no delimiter here.
    const std::pair<QString, qsizetype> last[] = {
        {QStringLiteral("/a/b.flac"), 2}, {QStringLiteral("b.flac"), -1},
        {QStringLiteral("C:\\a\\b"), -1}, {QStringLiteral("/"), 0}, {QString(), -1},
    };
    for (const auto& [path, at] : last) EXPECT_EQ(LastPathDelimiter(path), at) << path.toStdString();
    // WithTrailingDelim leaves exactly one trailing delimiter: '/a' gains one, '/a//' collapses to
    // '/a/', and the root stays '/'.
    const std::pair<QString, QString> trailing[] = {
        {QStringLiteral("/a"), QStringLiteral("/a/")},
        {QStringLiteral("/a/"), QStringLiteral("/a/")},
        {QStringLiteral("/a//"), QStringLiteral("/a/")},
        {QStringLiteral("/"), QStringLiteral("/")},
    };
    for (const auto& [path, expected] : trailing) EXPECT_EQ(WithTrailingDelim(path), expected);
}

TEST(FileSystemTest, ExistenceTellsFilesFromFolders) {
    TempFolder folder;
    const QString file = folder.writeFile(QStringLiteral("a.flac"), "x");
    const QString dir = folder.makeDir(QStringLiteral("d"));
    EXPECT_TRUE(FileExists(file));
    EXPECT_FALSE(FileExists(dir));
    EXPECT_TRUE(DirectoryExists(dir));
    EXPECT_FALSE(DirectoryExists(file));
    // An empty path is neither a file nor a folder.
    EXPECT_FALSE(FileExists(QString()));
    EXPECT_FALSE(DirectoryExists(QString()));
    EXPECT_FALSE(FileExists(folder.file(QStringLiteral("missing"))));
}

TEST(FileSystemTest, ListsFilesAndFoldersApartFollowingLinks) {
    TempFolder folder;
    folder.writeFile(QStringLiteral("b.mp3"), "x");
    folder.writeFile(QStringLiteral("A song.FLAC"), "x");
    folder.writeFile(QStringLiteral(".hidden"), "x");
    folder.makeDir(QStringLiteral("Album"));
    folder.makeDir(QStringLiteral("Album/inner"));
    // Three links: one to a file, one to a folder, and one whose target 'gone' never exists.
    ASSERT_TRUE(QFile::link(folder.file(QStringLiteral("b.mp3")), folder.file(QStringLiteral("link.mp3"))));
    ASSERT_TRUE(QFile::link(folder.file(QStringLiteral("Album")), folder.file(QStringLiteral("link dir"))));
    ASSERT_TRUE(QFile::link(folder.file(QStringLiteral("gone")), folder.file(QStringLiteral("broken"))));

    const DirectoryListing listing = ListDirectory(folder.path());
    EXPECT_TRUE(listing.ok);
    // Hidden files are listed, the file link counts as a file and the folder link as a folder. The
    // dangling link is in neither list, and Album/inner is absent because the listing does not
    // descend.
    EXPECT_EQ(Sorted(listing.files), (QStringList{QStringLiteral(".hidden"), QStringLiteral("A song.FLAC"),
                                                  QStringLiteral("b.mp3"), QStringLiteral("link.mp3")}));
    EXPECT_EQ(Sorted(listing.directories), (QStringList{QStringLiteral("Album"), QStringLiteral("link dir")}));

    // Not sorted: the order is the one the file system gives any reader.
    QStringList fileSystemOrder;
    // These filters yield the same file entries the listing must give, in the order the directory
    // hands them out.
    for (QDirIterator it(folder.path(), QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot); it.hasNext();)
        fileSystemOrder.append(QFileInfo(it.next()).fileName());
    EXPECT_EQ(listing.files, fileSystemOrder);

    // A missing path and a path to a file both fail. An existing empty folder succeeds with two
    // empty lists, so ok tells failure apart from emptiness.
    EXPECT_FALSE(ListDirectory(folder.file(QStringLiteral("missing"))).ok);
    EXPECT_FALSE(ListDirectory(folder.file(QStringLiteral("b.mp3"))).ok);
    const DirectoryListing empty = ListDirectory(folder.file(QStringLiteral("Album/inner")));
    EXPECT_TRUE(empty.ok);
    EXPECT_TRUE(empty.files.isEmpty() && empty.directories.isEmpty());
}

TEST(FileSystemTest, MatchesWildcardsWithoutRegardToCase) {
    TempFolder folder;
    for (const char* name : {"Song.LRC", "song.lrc~", "x.lrc", "noext", "ab.txt", "a[1].txt", "Ärger.mp3"})
        folder.writeFile(QString::fromUtf8(name), "x");
    folder.makeDir(QStringLiteral("sub.lrc"));
    // Matching ignores case, includes folders such as sub.lrc, and treats the brackets in 'a[1].*'
    // as plain characters. '*.*' also takes 'noext', so a dot in the pattern does not demand one
    // in the name. 'ä*' finds the name that starts with the capital.
    const std::pair<const char*, QStringList> cases[] = {
        {"*.lrc", {QStringLiteral("Song.LRC"), QStringLiteral("sub.lrc"), QStringLiteral("x.lrc")}},
        {"song.*", {QStringLiteral("Song.LRC"), QStringLiteral("song.lrc~")}},
        {"?b.txt", {QStringLiteral("ab.txt")}},
        {"a[1].*", {QStringLiteral("a[1].txt")}},
        {"ä*", {QStringLiteral("Ärger.mp3")}},
        {"*.*", {QStringLiteral("Song.LRC"), QStringLiteral("a[1].txt"), QStringLiteral("ab.txt"), QStringLiteral("noext"),
                 QStringLiteral("song.lrc~"), QStringLiteral("sub.lrc"), QStringLiteral("x.lrc"), QStringLiteral("Ärger.mp3")}},
        {"nothing*", {}},
    };
    for (const auto& [pattern, expected] : cases)
        EXPECT_EQ(Sorted(ListMatching(folder.path(), QString::fromUtf8(pattern))), Sorted(expected)) << pattern;
    // A missing folder gives an empty list rather than an error.
    EXPECT_TRUE(ListMatching(folder.file(QStringLiteral("missing")), QStringLiteral("*")).isEmpty());
}

TEST(FileSystemTest, CreatesMovesAndDeletes) {
    TempFolder folder;
    // CreateDirectories builds the whole chain and succeeds again when it already exists. It fails
    // when a file stands where a folder must be.
    EXPECT_TRUE(CreateDirectories(folder.file(QStringLiteral("a/b/c"))));
    EXPECT_TRUE(CreateDirectories(folder.file(QStringLiteral("a/b/c"))));
    const QString file = folder.writeFile(QStringLiteral("old.m3u"), "old");
    EXPECT_FALSE(CreateDirectories(file + QStringLiteral("/x")));

    const QString taken = folder.writeFile(QStringLiteral("taken.m3u8"), "taken");
    // MoveFile does not overwrite an existing target, and the source stays in place after the
    // refusal.
    EXPECT_FALSE(MoveFile(file, taken));
    EXPECT_TRUE(FileExists(file));
    EXPECT_TRUE(MoveFile(file, folder.file(QStringLiteral("old.m3u8"))));
    EXPECT_FALSE(FileExists(file));
    EXPECT_TRUE(FileExists(folder.file(QStringLiteral("old.m3u8"))));
    // The source is gone after the move, so moving it again fails.
    EXPECT_FALSE(MoveFile(file, folder.file(QStringLiteral("again.m3u8"))));

    // DeleteFile refuses a folder and leaves it there. On a file it succeeds once and then fails
    // because nothing is left.
    EXPECT_FALSE(DeleteFile(folder.file(QStringLiteral("a"))));
    EXPECT_TRUE(DirectoryExists(folder.file(QStringLiteral("a"))));
    EXPECT_TRUE(DeleteFile(taken));
    EXPECT_FALSE(FileExists(taken));
    EXPECT_FALSE(DeleteFile(taken));
}

TEST(FileSystemTest, ExecutableDirIsTheApplicationsFolder) {
    // ExecutableDir is the application's folder with one trailing delimiter added.
    EXPECT_EQ(ExecutableDir(), QCoreApplication::applicationDirPath() + u'/');
    EXPECT_TRUE(DirectoryExists(ExecutableDir()));
}

}  // namespace
}  // namespace lirra
