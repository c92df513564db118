// Where an installed copy and a portable copy keep their files: the choice of
// the settings and playlists folders, a window working in folders apart from
// its program folder, and add-ons found beside the engine module in the
// installed layout.
#include <unistd.h>

#include <QFile>

#include <gtest/gtest.h>

#include "app/data_folders.h"
#include "tests/support/window_fixture.h"

namespace lirra::test {
namespace {

using namespace Qt::StringLiterals;

// Each case builds a bin folder under a fresh root, with or without the engine module beside it
// and with or without write access. The copy counts as portable only when both hold, and then
// settings go in the program folder and playlists in its playlists subfolder; otherwise both go
// under lirra in the given config and data roots.
TEST(ChooseDataFolders, BesideAPortableCopyElseInTheUsersFolders) {
    const struct {
        const char* name;
        bool moduleBeside;
        bool writable;
        bool portable;
    } cases[] = {
        {"a build or a portable copy", true, true, true},
        {"an installed copy, even where the user may write", false, true, false},
        {"a portable copy on a read-only medium", true, false, false},
    };
    for (const auto& c : cases) {
        // The owner's permission bits do not restrict root, so the read-only case would find the
        // folder writable and cannot be tested that way.
        if (!c.writable && geteuid() == 0) continue;  // permissions do not bind root
        TempFolder root;
        const QString exe = root.makeDir(u"bin"_s);
        if (c.moduleBeside) root.writeFile(u"bin/libbass.so"_s, "module");
        // Leaving the owner only read and execute makes the program folder unwritable for the
        // choice.
        if (!c.writable) QFile::setPermissions(exe, QFile::ReadOwner | QFile::ExeOwner);

        // The config root is passed without a trailing slash and the data root with one, yet both
        // expectations end in lirra/, so either form must give the same layout.
        const DataFolders folders =
            ChooseDataFolders(exe, u"libbass.so"_s, root.file(u"config"_s), root.file(u"data/"_s));
        if (c.portable) {
            EXPECT_EQ(folders.SettingsDir, exe) << c.name;
            EXPECT_EQ(folders.PlaylistDir, exe + u"playlists/"_s) << c.name;
        } else {
            EXPECT_EQ(folders.SettingsDir, root.file(u"config/lirra/"_s)) << c.name;
            EXPECT_EQ(folders.PlaylistDir, root.file(u"data/lirra/playlists/"_s)) << c.name;
        }
        // Write access is given back so the temporary folder and its contents can be removed.
        QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

TEST(DataFolders, SettingsAndPlaylistsLiveInTheirOwnFoldersWhichTheCloseCreates) {
    WindowFixture f;
    f.settingsDir = f.folder.file(u"home/.config/lirra/"_s);
    f.playlistDir = f.folder.file(u"home/.local/share/lirra/playlists/"_s);
    const QString track = f.AddTrack(u"a.wav"_s, 5.0);  // auto play starts it
    f.folder.writeFile(u"home/.local/share/lirra/playlists/Jazz.m3u8"_s, "#EXTM3U\r\n" + track.toUtf8() + "\r\n");
    f.folder.writeFile(u"playlists/Beside.m3u8"_s, "#EXTM3U\r\n" + track.toUtf8() + "\r\n");
    f.folder.writeFile(u"lirra.ini"_s, "[main]\r\nsort=0\r\n");  // a portable copy's, not this one's

    // Only Jazz from the playlist folder is listed; Beside.m3u8 in the program folder's playlists
    // is not.
    TForm1& form = f.StartAndActivate();
    ASSERT_EQ(form.ListView1.Count(), 1);
    EXPECT_EQ(form.ListView1.Items()[0].Text, u"Jazz"_s);
    // The portable ini's sort=0 would clear this row, so the row staying checked shows that file
    // was not read.
    EXPECT_TRUE(form.Option(RowSort)) << "read the settings beside the program";
    form.ListBox1.SetRowChecked(RowRepeat, true);
    // The close must create the settings folder and write lirra.ini there, leaving the portable
    // file byte for byte as it was.
    f.Close();

    EXPECT_TRUE(QFile::exists(f.settingsDir + u"lirra.ini"_s));
    EXPECT_EQ(FileBytes(f.folder.iniPath()), QByteArray("[main]\r\nsort=0\r\n"));
    EXPECT_TRUE(f.messages.isEmpty()) << f.messages.join(u'\n').toStdString();

    // The second start reads back what the close wrote: the repeat row, and the playlist path
    // resolved inside the playlist folder.
    TForm1& again = f.StartAndActivate();
    EXPECT_TRUE(again.Option(RowRepeat));
    EXPECT_EQ(again.Lists.PlaylistFile, f.playlistDir + u"Jazz.m3u8"_s);
}

// The engine, decoder and plugins are copied into lib/lirra, apart from bin, so anything found
// there can only have been found through the engine module's own folder.
TEST(InstalledLayout, AddOnsAreFoundBesideTheEngineModule) {
    TempFolder root;
    const QString exe = root.makeDir(u"bin"_s);
    const QString modules = root.makeDir(u"lib/lirra"_s);
    root.makeDir(u"lib/lirra/plugins"_s);
    root.makeDir(u"playlists"_s);
    for (const QString& name : {u"libbass.so"_s, u"liblirra_decoder.so"_s, u"plugins/libbass_flac.so"_s}) {
        ASSERT_TRUE(QFile::copy(BuildBinDir() + name, modules + name)) << name.toStdString();
    }

    // The engine is loaded by its full path; the plugin folder and media filter must then follow
    // its folder, not the program's.
    AudioLibrary audio(modules + u"libbass.so"_s);
    Dispatcher ui;
    QStringList messages;
    const QRect screen(0, 0, 1366, 768);
    FormServices services =
        TestFormServices(exe, audio, ui, SteadyClock::Instance(), 1033, messages, screen, screen);
    // The settings and playlist folders are set directly, so the start does not depend on the
    // data-folder choice.
    services.SettingsDir = root.path();
    services.PlaylistDir = root.file(u"playlists/"_s);
    TForm1 form(std::move(services));
    form.FormCreate();
    ASSERT_TRUE(form.App.AudioReady) << messages.join(u'\n').toStdString();
    EXPECT_EQ(audio.ModuleDir(), modules);
    EXPECT_EQ(form.App.PluginDir, modules + u"plugins/"_s);
    // The flac pattern in the filter shows that the plugin in plugins/ was loaded.
    EXPECT_TRUE(form.App.MediaFilter.contains(u"*.flac;"_s));
    form.Close();
}

}  // namespace
}  // namespace lirra::test
