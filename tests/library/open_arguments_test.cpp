// What the player makes of names handed to it from outside, and the rows the
// folder browser lists.
#include <gtest/gtest.h>

#include <QLocale>
#include <QUrl>

#include "library/folder_rows.h"
#include "library/open_arguments.h"
#include "library/playlist_file.h"
#include "tests/support/temp_folders.h"

namespace lirra {
namespace {

using namespace Qt::StringLiterals;

TEST(OpenArguments, EachNameIsAFileAFolderAPlaylistOrNothing) {
    test::TempFolder root;
    // makeDir returns the path with a trailing separator, which is chopped so that music names the
    // folder itself.
    const QString music = root.makeDir(u"music/Album"_s).chopped(1);
    root.writeFile(u"music/Album/Song.MP3"_s, "x");
    root.writeFile(u"music/Album/Sheet.cue"_s, "x");
    root.writeFile(u"music/Album/notes.txt"_s, "x");
    root.writeFile(u"music/Album/README"_s, "x");
    root.writeFile(u"music/Album/Mix.m3u8"_s, "x");
    root.writeFile(u"music/Album/Old.M3U"_s, "x");
    root.writeFile(u"music/Album/a b#1.wav"_s, "x");
    const QString cwd = root.path() + u"music"_s;
    // The patterns are ';'-separated globs: .cue counts as playable here, .txt does not.
    const MediaPatterns media(u"*.mp3;*.wav;*.cue;"_s);

    struct Case {
        QString argument;
        OpenedKind kind;
        QString path;  // expected, relative to the temporary folder; empty when ignored
    } const cases[] = {
        {root.file(u"music/Album/Song.MP3"_s), OpenedKind::Playable, u"music/Album/Song.MP3"_s},
        {u"Album/Song.MP3"_s, OpenedKind::Playable, u"music/Album/Song.MP3"_s},          // from the working folder
        {u"./Album/../Album//Song.MP3"_s, OpenedKind::Playable, u"music/Album/Song.MP3"_s},  // cleaned
        {u"Album/Sheet.cue"_s, OpenedKind::Playable, u"music/Album/Sheet.cue"_s},
        {u"Album/notes.txt"_s, OpenedKind::Ignored, {}},  // no add-on declares it
        {u"Album/README"_s, OpenedKind::Ignored, {}},
        {u"Album/missing.mp3"_s, OpenedKind::Ignored, {}},
        {u"Album"_s, OpenedKind::Folder, u"music/Album"_s},
        {music + u"/"_s, OpenedKind::Folder, u"music/Album"_s},
        {u"Album/Mix.m3u8"_s, OpenedKind::Playlist, u"music/Album/Mix.m3u8"_s},
        {u"Album/Old.M3U"_s, OpenedKind::Playlist, u"music/Album/Old.M3U"_s},
        {u"Album/missing.m3u8"_s, OpenedKind::Ignored, {}},
        // The desktop passes URIs, percent-encoded.
        {QUrl::fromLocalFile(root.file(u"music/Album/a b#1.wav"_s)).toString(QUrl::FullyEncoded), OpenedKind::Playable,
         u"music/Album/a b#1.wav"_s},
        {u"file://"_s + music, OpenedKind::Folder, u"music/Album"_s},
        {u"https://example.org/Song.mp3"_s, OpenedKind::Ignored, {}},
        {u"file://remote.example.org/Song.mp3"_s, OpenedKind::Ignored, {}},
        {QString(), OpenedKind::Ignored, {}},
    };
    // A name matching the patterns is Playable, and a folder is Folder. An existing .m3u8 or .m3u
    // in any letter case is Playlist. Anything missing, unmatched, remote or empty is Ignored,
    // with an empty path.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument.toStdString());
        // Relative names resolve against cwd and are cleaned. Results are compared as absolute
        // paths under the temporary folder.
        const OpenedArgument opened = ClassifyArgument(c.argument, cwd, media);
        EXPECT_EQ(opened.Kind, c.kind);
        EXPECT_EQ(opened.Path, c.path.isEmpty() ? QString() : root.file(c.path));
    }

    // Ignored names are dropped, and the rest keep their argument order.
    const QList<OpenedArgument> kept =
        ClassifyArguments({u"Album/notes.txt"_s, u"Album"_s, u"Album/Song.MP3"_s}, cwd, media);
    ASSERT_EQ(kept.size(), 2);
    EXPECT_EQ(kept[0].Kind, OpenedKind::Folder);
    EXPECT_EQ(kept[1].Kind, OpenedKind::Playable);
}

TEST(OpenArguments, APlaylistCopyTakesItsOwnNameOrTheNextFreeNumber) {
    const QStringList takenNames{u"Mix"_s, u"Mix2"_s, u"Party Time"_s};
    // Names are checked for clashes by base name, without the extension.
    const auto taken = [&](const QString& candidate) { return takenNames.contains(candidate); };
    struct Case {
        QString source;
        QString name;
    } const cases[] = {
        {u"/x/Road.m3u8"_s, u"Road.m3u8"_s},
        {u"/x/Road.m3u"_s, u"Road.m3u8"_s},
        {u"/x/Mix.m3u8"_s, u"Mix3.m3u8"_s},
        {u"/x/Party Time.M3U8"_s, u"Party Time2.m3u8"_s},
        {u"/x/Live.2024.m3u8"_s, u"Live.2024.m3u8"_s},
        {u"/x/.m3u8"_s, u"Newlist.m3u8"_s},
    };
    // The copy always ends in .m3u8. A taken name gets the lowest free number from 2 up, so with
    // Mix and Mix2 taken, Mix.m3u8 becomes Mix3.m3u8. An empty base name becomes Newlist, and dots
    // inside a base name stay.
    for (const Case& c : cases) EXPECT_EQ(PlaylistCopyName(c.source, taken), c.name) << c.source.toStdString();
}

TEST(OpenArguments, ACopiedPlaylistKeepsItsRelativeEntriesFindable) {
    const QStringList lines{
        u"#EXTM3U 4"_s,           u"#EXTINF:215,Artist - Song"_s, u"Song.mp3"_s,
        u"../Other/Track.flac"_s, u"/abs/Kept.mp3"_s,             u"Disc/Image.flac|0|2100*Album"_s,
        u"https://example.org/stream.mp3"_s, QString(),
    };
    const QStringList expected{
        u"#EXTM3U 4"_s,           u"#EXTINF:215,Artist - Song"_s, u"/music/Album/Song.mp3"_s,
        u"/music/Other/Track.flac"_s, u"/abs/Kept.mp3"_s,         u"/music/Album/Disc/Image.flac|0|2100*Album"_s,
        u"https://example.org/stream.mp3"_s, QString(),
    };
    // Relative entries are joined to the folder and cleaned, so "../Other/Track.flac" under
    // /music/Album/ becomes /music/Other/Track.flac. Comment lines, absolute paths, URLs and empty
    // lines pass through unchanged. A segment's "|start|end*album" suffix stays on its resolved
    // path.
    EXPECT_EQ(WithAbsoluteEntries(lines, u"/music/Album/"_s), expected);
}

TEST(FolderRows, HiddenFoldersGoAndTheRestFollowTheLocalesAlphabet) {
    struct Case {
        QLocale locale;
        QStringList names;
        QStringList shown;
    } const cases[] = {
        {QLocale(QLocale::English), {u"beta"_s, u".cache"_s, u"Alpha"_s, u"..."_s, u"gamma"_s},
         {u"Alpha"_s, u"beta"_s, u"gamma"_s}},
        {QLocale(QLocale::English), {u"Disc 10"_s, u"Disc 2"_s, u"disc 1"_s}, {u"disc 1"_s, u"Disc 2"_s, u"Disc 10"_s}},
        // Accents sort with their letter, not after "z".
        {QLocale(QLocale::French), {u"Zoé"_s, u"Éclat"_s, u"Ete"_s}, {u"Éclat"_s, u"Ete"_s, u"Zoé"_s}},
        // Swedish keeps "Ö" after "Z".
        {QLocale(QLocale::Swedish), {u"Östen"_s, u"Zorn"_s, u"Abba"_s}, {u"Abba"_s, u"Zorn"_s, u"Östen"_s}},
        {QLocale(QLocale::English), {}, {}},
    };
    // Names starting with a dot, "..." included, are dropped. The rest sort by the locale's
    // collation, ignoring case and reading numbers by value, so "Disc 2" comes before "Disc 10".
    for (const Case& c : cases) EXPECT_EQ(BrowsableFolders(c.names, c.locale), c.shown) << c.names.join(u',').toStdString();
}

TEST(FolderRows, HomeAndMusicComeBeforeTheMountPointsOnce) {
    struct Case {
        QString home;
        QString music;
        QStringList mounts;
        QStringList roots;
    } const cases[] = {
        {u"/home/ann"_s, u"/home/ann/Music"_s, {u"/"_s, u"/media/ann/USB/"_s},
         {u"/home/ann/"_s, u"/home/ann/Music/"_s, u"/"_s, u"/media/ann/USB/"_s}},
        {u"/home/ann"_s, {}, {u"/"_s}, {u"/home/ann/"_s, u"/"_s}},                      // no music folder
        {u"/home/ann"_s, u"/home/ann/"_s, {u"/"_s}, {u"/home/ann/"_s, u"/"_s}},         // music is home
        {u"/data/home"_s, {}, {u"/"_s, u"/data/home/"_s}, {u"/data/home/"_s, u"/"_s}},  // home is a mount point
        {{}, {}, {u"/"_s}, {u"/"_s}},
    };
    // Home, then music, each with a trailing separator, come before the mount points. A music
    // folder equal to home, or a home that is also a mount point, appears once, in the earlier
    // place. An empty home or music folder is left out.
    for (const Case& c : cases) EXPECT_EQ(BrowserRoots(c.home, c.music, c.mounts), c.roots) << c.home.toStdString();
}

}  // namespace
}  // namespace lirra
