/*
 * Tests WalkFolderTree directly, together with the MediaPatterns and ExcludedFolders helpers it
 * takes. RunWalk collects each folder's delivery as sorted root-relative names and reports whether
 * the walk finished. The sink's return value decides whether the walk goes on, and an atomic flag
 * lets a test request a stop. The cases cover extension and exclusion matching, folder order,
 * links that loop, folders that vanish mid-walk, names that do not decode, a missing root, and
 * stopping versus aborting.
 */
#include <atomic>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "library/folder_scan.h"
#include "tests/support/temp_folders.h"

namespace lirra {
namespace {

using namespace Qt::StringLiterals;

// Runs a walk and returns each delivery relative to the root, sorted within a
// folder (the file system's order is not fixed), in delivery order.
struct Walk {
    QList<QStringList> folders;
    bool finished = false;
};

// onDelivery gets the 1-based count of deliveries so far. Left empty, the sink always lets the
// walk continue.
Walk RunWalk(const QString& root, const QString& filter, const QString& excluded,
             const std::function<bool(int)>& onDelivery = {}) {
    Walk walk;
    std::atomic<bool> stop{false};
    walk.finished = WalkFolderTree(root, MediaPatterns(filter), ExcludedFolders(excluded), stop,
                                   [&](const QStringList& files) {
                                       QStringList relative;
                                       // Strips as many characters as the root string has, so the
                                       // names are relative to it.
                                       for (const QString& f : files) relative.append(f.mid(root.size()));
                                       relative.sort();
                                       walk.folders.append(relative);
                                       return !onDelivery || onDelivery(static_cast<int>(walk.folders.size()));
                                   });
    return walk;
}

TEST(ScanWalk, PatternsMatchExtensionsWithoutRegardToCase) {
    const MediaPatterns media(u"*.mp3;*.flac;*.cue;"_s);
    EXPECT_TRUE(media.Matches(u"Song.MP3"_s));
    EXPECT_TRUE(media.Matches(u"a.b.flac"_s));
    EXPECT_TRUE(media.Matches(u"Album.Cue"_s));
    EXPECT_FALSE(media.Matches(u"README"_s));
    // A match needs a dot before the extension, and only the last extension counts, so
    // "x.mp3.part" fails.
    EXPECT_FALSE(media.Matches(u"mp3"_s));
    EXPECT_FALSE(media.Matches(u"cover.jpg"_s));
    EXPECT_FALSE(media.Matches(u"x.p3"_s));
    EXPECT_FALSE(media.Matches(u"x.mp3.part"_s));
    // An empty filter matches nothing.
    EXPECT_FALSE(MediaPatterns(QString()).Matches(u"a.mp3"_s));

    const ExcludedFolders excluded(u"/music/Live/;/tmp/;"_s);
    EXPECT_TRUE(excluded.Contains(u"/Music/live/"_s));
    EXPECT_TRUE(excluded.Contains(u"/tmp/"_s));
    // Ends like an excluded folder but is another one.
    EXPECT_FALSE(excluded.Contains(u"/live/"_s));
    EXPECT_FALSE(excluded.Contains(u"/music/"_s));
}

TEST(ScanWalk, VisitsFilesBeforeSubfoldersDepthFirstAndSkipsExcluded) {
    test::TempFolder tree;
    tree.writeFile(u"root.mp3"_s, "x");
    tree.writeFile(u"notes.txt"_s, "x");
    tree.writeFile(u"README"_s, "x");
    tree.writeFile(u"a/one.MP3"_s, "x");
    tree.writeFile(u"a/two.wav"_s, "x");
    tree.writeFile(u"a/deep/three.flac"_s, "x");
    tree.writeFile(u"a/empty-of-music/cover.jpg"_s, "x");
    tree.writeFile(u"skip/hidden.mp3"_s, "x");
    tree.writeFile(u"other/skip/kept.mp3"_s, "x");

    const QString root = tree.path();
    // "SKIP/" excludes skip/ despite the case, while other/skip/ is a different path and stays.
    const Walk walk = RunWalk(root, u"*.mp3;*.wav;*.flac;"_s, root + u"SKIP/;"_s);
    EXPECT_TRUE(walk.finished);
    // Four deliveries: root, a, a/deep and other/skip. other and a/empty-of-music hold no media
    // and deliver nothing.
    ASSERT_EQ(walk.folders.size(), 4);
    EXPECT_EQ(walk.folders[0], QStringList{u"root.mp3"_s});
    // "a" and "other" may come in either order; "a/deep" follows "a" directly.
    const qsizetype a = walk.folders.indexOf(QStringList{u"a/one.MP3"_s, u"a/two.wav"_s});
    // Index 0 is the root, so the "a" batch must come later.
    ASSERT_GE(a, 1);
    EXPECT_EQ(walk.folders.value(a + 1), QStringList{u"a/deep/three.flac"_s});
    EXPECT_TRUE(walk.folders.contains(QStringList{u"other/skip/kept.mp3"_s}));
}

TEST(ScanWalk, LinksBackToAnAncestorDoNotLoop) {
    test::TempFolder tree;
    tree.writeFile(u"music/a/song.mp3"_s, "x");
    ASSERT_TRUE(QFile::link(tree.path() + u"music"_s, tree.path() + u"music/a/back"_s));
    // One link points back to an ancestor and one is a second path to music/a. The single delivery
    // shows the walk follows neither into a repeat.
    ASSERT_TRUE(QFile::link(tree.path() + u"music/a"_s, tree.path() + u"music/also-a"_s));
    const Walk walk = RunWalk(tree.path() + u"music"_s, u"*.mp3;"_s, QString());
    EXPECT_TRUE(walk.finished);
    ASSERT_EQ(walk.folders.size(), 1);
    EXPECT_EQ(walk.folders[0].size(), 1);
}

TEST(ScanWalk, VanishedFoldersAndUndecodableNamesAreSkipped) {
    test::TempFolder tree;
    tree.writeFile(u"first/a.mp3"_s, "x");
    tree.writeFile(u"second/b.mp3"_s, "x");
    tree.writeFile(u"odd/c.mp3"_s, "x");
    // A name that is not valid UTF-8.
    const QByteArray bad = QFile::encodeName(tree.path() + u"odd/"_s) + QByteArray("\xff\xfe-bad.mp3");
    // The raw system call creates a name that a QString path could not express.
    const int fd = ::open(bad.constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);

    QStringList delivered;
    const Walk walk = RunWalk(tree.path(), u"*.mp3;"_s, QString(), [&](int) {
        // Whichever folder came first, the others vanish before their turn.
        for (const QString& name : {u"first"_s, u"second"_s})
            QDir(tree.path() + name).removeRecursively();
        return true;
    });
    EXPECT_TRUE(walk.finished);
    ASSERT_GE(walk.folders.size(), 1);
    for (const QStringList& folder : walk.folders)
        for (const QString& file : folder) EXPECT_FALSE(file.contains(u"bad"_s)) << file.toStdString();
    // The folder deleted before its turn never delivers, while "odd" may still come, minus its
    // undecodable file.
    EXPECT_LE(walk.folders.size(), 2);  // "odd" may still come, the vanished one cannot
    ::unlink(bad.constData());  // the temporary folder cannot remove what it cannot name
}

TEST(ScanWalk, MissingRootGivesNothing) {
    const Walk walk = RunWalk(u"/no/such/folder/at/all"_s, u"*.mp3;"_s, QString());
    // A missing root is not a failure: the walk finishes with no deliveries.
    EXPECT_TRUE(walk.finished);
    EXPECT_TRUE(walk.folders.isEmpty());
}

TEST(ScanWalk, StopAndAbort) {
    test::TempFolder tree;
    for (int i = 0; i < 5; ++i) tree.writeFile(u"f%1/a.mp3"_s.arg(i), "x");

    // A stop request skips the rest of the walk; it still counts as finished.
    std::atomic<bool> stop{false};
    int deliveries = 0;
    EXPECT_TRUE(WalkFolderTree(tree.path(), MediaPatterns(u"*.mp3;"_s), ExcludedFolders(QString()), stop,
                               [&](const QStringList&) {
                                   ++deliveries;
                                   // Set inside the first delivery, so no second delivery follows,
                                   // yet the walk still returns true.
                                   stop = true;
                                   return true;
                               }));
    EXPECT_EQ(deliveries, 1);

    // A sink that aborts ends the walk as failed.
    const Walk aborted = RunWalk(tree.path(), u"*.mp3;"_s, QString(), [](int n) { return n < 2; });
    EXPECT_FALSE(aborted.finished);
    EXPECT_EQ(aborted.folders.size(), 2);
}

}  // namespace
}  // namespace lirra
