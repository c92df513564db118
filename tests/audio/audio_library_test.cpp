// The binding of the engine module: loading it, starting the output, loading
// add-ons from a plugins folder, the media filter, and absent operations.
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "tests/audio/audio_fixtures.h"
#include "tests/support/temp_folders.h"

namespace lirra::test {
namespace {

// The fixed head of every media filter; each expected filter is this, then the add-on patterns,
// then "*.ogg;*.cue;".
const QString kBuiltInPatterns = QStringLiteral(
    "*.mp3;*.wav;*.mp3pro;*.mp1;*.mp2;*.mpa;*.aif;*.aifc;*.aiff;"
    "*.MO3;*.IT;*.XM;*.S3M;*.MTM;*.MOD;*.UMX;");

// Add-on patterns keep their order, and any "*.mp4;" is dropped whatever its case, while "*.mp4v;"
// stays: "*.MP4;*.flac;*.Mp4;*.mp4v;" gives "*.flac;*.mp4v;".
TEST(BuildMediaFilter, PutsAddOnPatternsBetweenTheBuiltInOnesWithoutMp4) {
    const struct {
        const char* pluginExts;
        const char* between;
    } cases[] = {
        {"", ""},
        {"*.aac;*.m4a;*.mp4;", "*.aac;*.m4a;"},
        {"*.MP4;*.flac;*.Mp4;*.mp4v;", "*.flac;*.mp4v;"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BuildMediaFilter(QLatin1String(c.pluginExts)),
                  kBuiltInPatterns + QLatin1String(c.between) + QStringLiteral("*.ogg;*.cue;"))
            << c.pluginExts;
    }
}

class AddOnFolderTest : public ::testing::Test {
protected:
    // Frees every add-on (handle 0) on the shared engine, so the next test starts with none
    // loaded.
    void TearDown() override { audio_.BASS_PluginFree(0); }

    // The name given in the plugins folder decides whether the folder scan considers the file at
    // all.
    void Ship(const QString& builtName, const QString& nameInPlugins) {
        ASSERT_TRUE(QFile::copy(BuildBinDir() + QStringLiteral("plugins/") + builtName,
                                program_.pluginDir() + nameInPlugins));
    }

    // audio_ is the process-wide engine, shared by all tests; program_ is a new temporary folder
    // for each test.
    AudioLibrary& audio_ = BuiltEngine();
    TempProgramFolder program_;
};

// The scan loads files named like libbass_*.so even in capitals, passes over other names, a
// directory and a file that is not a module, and holds the TAK add-on back until its decoder
// library is present.
TEST_F(AddOnFolderTest, LoadsEveryAddOnFileAndAppliesTheTakRule) {
    Ship(QStringLiteral("libbass_aac.so"), QStringLiteral("libbass_aac.so"));
    Ship(QStringLiteral("libbass_flac.so"), QStringLiteral("libbass_flac.so"));
    Ship(QStringLiteral("libbass_takff.so"), QStringLiteral("LIBBASS_TAK.SO"));
    Ship(QStringLiteral("libbass_opus.so"), QStringLiteral("opus_addon.so"));  // not the pattern
    program_.makeDir(QStringLiteral("plugins/libbass_folder.so"));
    program_.writeFile(QStringLiteral("plugins/libbass_junk.so"), "not a module");

    QString exts;
    audio_.LoadAddOns(program_.pluginDir(), program_.path(), exts);
    EXPECT_TRUE(exts.contains(QStringLiteral("*.aac;*.m4a;*.mp4;")));
    EXPECT_TRUE(exts.contains(QStringLiteral("*.flac;")));
    EXPECT_FALSE(exts.contains(QStringLiteral("*.tak;")));  // its decoder library is missing
    EXPECT_FALSE(exts.contains(QStringLiteral("*.opus;")));
    // The exact length shows nothing beyond the AAC and FLAC patterns was added.
    EXPECT_EQ(exts.size(), QStringLiteral("*.aac;*.m4a;*.mp4;*.flac;").size());

    const QString filter = BuildMediaFilter(exts);
    EXPECT_TRUE(filter.contains(QStringLiteral(".m4a;"), Qt::CaseInsensitive));
    EXPECT_TRUE(filter.contains(QStringLiteral(".aac;"), Qt::CaseInsensitive));
    // The AAC add-on declares mp4, but the filter leaves it out.
    EXPECT_FALSE(filter.contains(QStringLiteral(".mp4;"), Qt::CaseInsensitive));

    // Freed so the second scan starts from no loaded add-ons.
    audio_.BASS_PluginFree(0);
    // Placing libtak_deco_lib.so in the program folder, the second argument to LoadAddOns, lets
    // the TAK add-on through on the next scan.
    program_.writeFile(QStringLiteral("libtak_deco_lib.so"), "decoder stand-in");
    QString withTak;
    audio_.LoadAddOns(program_.pluginDir(), program_.path(), withTak);
    EXPECT_TRUE(withTak.contains(QStringLiteral("*.tak;")));
}

// Against the add-ons shipped with the build, each listed extension must reach the filter, and mp4
// still must not.
TEST_F(AddOnFolderTest, TheShippedAddOnsDeclareTheCommonFormats) {
    QString exts;
    audio_.LoadAddOns(BuildBinDir() + QStringLiteral("plugins"), program_.path(), exts);
    const QString filter = BuildMediaFilter(exts);
    for (const char* ext : {".flac;", ".aac;", ".m4a;", ".opus;", ".wv;", ".ape;", ".wma;", ".tak;", ".mpc;", ".dsf;", ".dff;"}) {
        EXPECT_TRUE(filter.contains(QLatin1String(ext), Qt::CaseInsensitive)) << ext;
    }
    EXPECT_FALSE(filter.contains(QStringLiteral(".mp4;"), Qt::CaseInsensitive));
}

// A missing plugins folder is not an error: no patterns are added and the filter is only the
// built-in ones and the tail.
TEST_F(AddOnFolderTest, NoPluginsFolderGivesTheBuiltInPatterns) {
    QString exts;
    audio_.LoadAddOns(program_.file(QStringLiteral("nowhere/")), program_.path(), exts);
    EXPECT_TRUE(exts.isEmpty());
    EXPECT_EQ(BuildMediaFilter(exts), kBuiltInPatterns + QStringLiteral("*.ogg;*.cue;"));
}

TEST_F(AddOnFolderTest, AnAddOnDecoderDecodesItsFormat) {
    QString exts;
    // LoadAddOn appends the add-on's declared patterns to exts and reports whether it loaded; an
    // absent file gives false.
    ASSERT_TRUE(audio_.LoadAddOn(QStringLiteral(LIRRA_TONE_ADDON), exts));
    EXPECT_EQ(exts, QStringLiteral("*.tone;"));
    EXPECT_FALSE(audio_.LoadAddOn(program_.file(QStringLiteral("absent.so")), exts));

    const QString tone = program_.writeFile(QStringLiteral("ramp.TONE"), "8000 1 24000");
    const HSTREAM s = audio_.StreamCreateFile(tone, BASS_STREAM_DECODE);
    ASSERT_NE(s, 0u);
    BASS_CHANNELINFO info{};
    ASSERT_TRUE(audio_.BASS_ChannelGetInfo(s, &info));
    EXPECT_EQ(info.freq, 8000u);
    // A non-zero plugin handle shows an add-on, not the engine itself, opened the stream.
    EXPECT_NE(info.plugin, 0u);
    // 24000 samples at 8000 Hz give the 3.0 seconds, which with the sample count checked below
    // means one 16-bit channel.
    EXPECT_DOUBLE_EQ(audio_.BASS_ChannelBytes2Seconds(s, audio_.BASS_ChannelGetLength(s, BASS_POS_BYTE)), 3.0);

    // The stream keeps its decoder after the add-ons are freed.
    audio_.BASS_PluginFree(0);
    // Byte 2 * 1234 is sample 1234 at 2 bytes a sample, so the decode yields 24000 - 1234 samples.
    ASSERT_TRUE(audio_.BASS_ChannelSetPosition(s, 2 * 1234, BASS_POS_BYTE));
    const QList<qint16> pcm = DecodeAll(audio_, s);
    ASSERT_EQ(pcm.size(), 24000 - 1234);
    EXPECT_EQ(pcm[0], 234 * 16);
    EXPECT_EQ(pcm[1000 - 234], 0);
    EXPECT_TRUE(audio_.BASS_StreamFree(s));
    // With the stream freed and no add-on left to decode the format, opening the same file fails.
    EXPECT_EQ(audio_.StreamCreateFile(tone, BASS_STREAM_DECODE), 0u);
}

// The default binding names the module by its plain file name.
TEST(AudioLibraryModule, LoadsOnceAndFailsWithoutTheModule) {
    EXPECT_EQ(AudioLibrary().ModuleFileName(), QStringLiteral("libbass.so"));

    TempFolder folder;
    AudioLibrary missing(folder.file(QStringLiteral("libbass.so")));
    EXPECT_FALSE(missing.LoadAudioLibrary());
    EXPECT_FALSE(missing.IsLoaded());
    // A binding that failed to load answers length queries with BASS_QWORD_ERROR rather than
    // failing harder.
    EXPECT_EQ(missing.BASS_ChannelGetLength(1, BASS_POS_BYTE), BASS_QWORD_ERROR);

    // A second load must not look for the file again.
    const QString copy = folder.file(QStringLiteral("copy/libbass.so"));
    QDir().mkpath(folder.file(QStringLiteral("copy")));
    ASSERT_TRUE(QFile::copy(BuildBinDir() + QStringLiteral("libbass.so"), copy));
    AudioLibrary audio(copy);
    ASSERT_TRUE(audio.LoadAudioLibrary());
    // The bound Init pointer is kept to prove a later load does not rebind it.
    const auto init = audio.Api().BASS_Init;
    EXPECT_NE(init, nullptr);
    EXPECT_NE(audio.Api().BASS_ChannelGetData, nullptr);
    ASSERT_TRUE(QFile::remove(copy));
    // The file is gone, yet the load still succeeds with the same pointer, so a loaded binding
    // does not reload.
    EXPECT_TRUE(audio.LoadAudioLibrary());
    EXPECT_EQ(audio.Api().BASS_Init, init);
    audio.FreeAudioLibrary(false);
    EXPECT_FALSE(audio.IsLoaded());
}

// Loading started in the background and finished by LoadAudioLibrary gives the same result as a
// load made in place, for a missing module and a present one.
TEST(AudioLibraryModule, LoadingBegunInTheBackgroundEndsInTheSameResult) {
    TempFolder folder;
    AudioLibrary missing(folder.file(QStringLiteral("libbass.so")));
    missing.BeginLoading();
    EXPECT_FALSE(missing.LoadAudioLibrary());
    EXPECT_FALSE(missing.IsLoaded());

    const QString copy = folder.file(QStringLiteral("copy/libbass.so"));
    QDir().mkpath(folder.file(QStringLiteral("copy")));
    ASSERT_TRUE(QFile::copy(BuildBinDir() + QStringLiteral("libbass.so"), copy));
    {
        AudioLibrary audio(copy);
        audio.BeginLoading();
        audio.BeginLoading();  // a second call starts nothing more
        ASSERT_TRUE(audio.LoadAudioLibrary());
        EXPECT_NE(audio.Api().BASS_Init, nullptr);
        audio.FreeAudioLibrary(false);
    }
    // Begun and never used: the module is released when the binding goes.
    AudioLibrary unused(copy);
    // The binding is destroyed at the end of the test with its background load begun but never
    // finished.
    unused.BeginLoading();
}

TEST(AudioLibraryModule, StartOutputFailsWithoutADevice) {
    AudioLibrary& audio = BuiltEngine();
    const QByteArray driver = qgetenv("SDL_AUDIODRIVER");
    // An unknown driver name leaves no output device, so StartOutput fails; the device buffer of
    // 200 is already set, as it is configured before Init.
    qputenv("SDL_AUDIODRIVER", "no-such-driver");
    EXPECT_FALSE(audio.StartOutput(nullptr));
    EXPECT_EQ(audio.BASS_GetConfig(BASS_CONFIG_DEV_BUFFER), 200u);
    // The old driver value is restored before the start that must succeed.
    qputenv("SDL_AUDIODRIVER", driver);

    ASSERT_TRUE(audio.StartOutput(nullptr));
    // The buffer of 1000 is set only after a successful Init.
    EXPECT_EQ(audio.BASS_GetConfig(BASS_CONFIG_BUFFER), 1000u);
    EXPECT_TRUE(audio.BASS_Free());
}

// A scripted engine that records the calls the binding makes.
QStringList g_calls;
// What the scripted Init returns; each case sets it before starting.
BASS_BOOL g_initResult = 1;

// The lambdas capture nothing so they convert to plain function pointers, which is why they reach
// the call log and Init result only through globals.
AudioApi RecordingApi() {
    AudioApi api;
    api.BASS_SetConfig = [](BASS_DWORD option, BASS_DWORD value) -> BASS_BOOL {
        g_calls << QStringLiteral("SetConfig %1 %2").arg(option).arg(value);
        return 1;
    };
    api.BASS_Init = [](int device, BASS_DWORD freq, BASS_DWORD flags, void*, const void*) -> BASS_BOOL {
        g_calls << QStringLiteral("Init %1 %2 %3").arg(device).arg(freq).arg(flags);
        return g_initResult;
    };
    api.BASS_Free = []() -> BASS_BOOL {
        g_calls << QStringLiteral("Free");
        return 1;
    };
    api.BASS_PluginFree = [](HPLUGIN handle) -> BASS_BOOL {
        g_calls << QStringLiteral("PluginFree %1").arg(handle);
        return 1;
    };
    return api;
}

TEST(AudioLibraryModule, APlainNameIsFoundBesideTheProgramThenInTheInstalledFolder) {
    TempFolder root;
    const QString exe = root.makeDir(QStringLiteral("bin"));
    // Two folders: the program's own first, then the installed folder beside bin/.
    const QStringList folders = ModuleFolders(exe);
    ASSERT_EQ(folders.size(), 2);
    EXPECT_EQ(folders[0], exe);
    // The installed folder is a private one next to bin/, outside it.
    EXPECT_TRUE(folders[1].startsWith(root.path())) << folders[1].toStdString();
    EXPECT_FALSE(folders[1].startsWith(exe)) << folders[1].toStdString();
    EXPECT_TRUE(folders[1].endsWith(QStringLiteral("/lirra/"))) << folders[1].toStdString();

    const QString name = QStringLiteral("libbass.so");
    // With the module in neither folder, FindModule returns the bare name for the system to
    // resolve.
    EXPECT_EQ(FindModule(name, exe), name) << "left to the system's search";
    QDir().mkpath(folders[1]);
    QFile::copy(BuildBinDir() + name, folders[1] + name);
    EXPECT_EQ(FindModule(name, exe), folders[1] + name);
    QFile::copy(BuildBinDir() + name, exe + name);
    // A copy beside the program wins over the installed one.
    EXPECT_EQ(FindModule(name, exe), exe + name);

    AudioLibrary installed(folders[1] + name);
    // ModuleDir stays empty until the module is loaded, then names the folder it was loaded from.
    EXPECT_EQ(installed.ModuleDir(), QString()) << "not loaded yet";
    ASSERT_TRUE(installed.LoadAudioLibrary());
    EXPECT_EQ(installed.ModuleDir(), folders[1]);
    installed.FreeAudioLibrary(false);
}

// Configuration comes before Init and the buffer setting only after Init succeeds;
// FreeAudioLibrary(true) frees all add-ons before Free, while false calls Free alone.
TEST(AudioLibraryScripted, StartAndFreeCallTheEngineInOrder) {
    const struct {
        BASS_BOOL initResult;
        bool audioReady;
        bool started;
        QStringList calls;
    } cases[] = {
        {1, true, true,
         {QStringLiteral("SetConfig 27 200"), QStringLiteral("Init -1 44100 8"), QStringLiteral("SetConfig 0 1000"),
          QStringLiteral("PluginFree 0"), QStringLiteral("Free")}},
        {0, false, false, {QStringLiteral("SetConfig 27 200"), QStringLiteral("Init -1 44100 8"), QStringLiteral("Free")}},
    };
    for (const auto& c : cases) {
        g_calls.clear();
        g_initResult = c.initResult;
        AudioLibrary audio;
        audio.BindScripted(RecordingApi());
        // A scripted binding counts as loaded, so LoadAudioLibrary succeeds without any file.
        EXPECT_TRUE(audio.IsLoaded());
        EXPECT_TRUE(audio.LoadAudioLibrary());
        EXPECT_EQ(audio.StartOutput(nullptr), c.started);
        audio.FreeAudioLibrary(c.audioReady);
        EXPECT_FALSE(audio.IsLoaded());
        EXPECT_EQ(g_calls, c.calls);
    }
}

// With every function pointer left empty, each wrapper checked here returns its failure value
// instead of calling through.
TEST(AudioLibraryScripted, AbsentOperationsGiveTheirFailureValues) {
    AudioLibrary audio;
    audio.BindScripted(AudioApi{});
    QString exts;
    EXPECT_FALSE(audio.StartOutput(nullptr));
    EXPECT_FALSE(audio.LoadAddOn(QStringLiteral("/x/libbass_a.so"), exts));
    EXPECT_TRUE(exts.isEmpty());
    EXPECT_EQ(audio.StreamCreateFile(QStringLiteral("/x/a.mp3"), 0), 0u);
    EXPECT_EQ(audio.BASS_PluginGetInfo(1), nullptr);
    EXPECT_EQ(audio.BASS_ChannelIsActive(1), static_cast<BASS_DWORD>(BASS_ACTIVE_STOPPED));
    EXPECT_EQ(audio.BASS_ChannelGetPosition(1, BASS_POS_BYTE), BASS_QWORD_ERROR);
    EXPECT_EQ(audio.BASS_ChannelSeconds2Bytes(1, 1.0), BASS_QWORD_ERROR);
    EXPECT_LT(audio.BASS_ChannelBytes2Seconds(1, 4), 0.0);
    EXPECT_EQ(audio.BASS_ChannelGetData(1, nullptr, 0), static_cast<BASS_DWORD>(-1));
    // Freeing with no functions bound must complete without calling anything.
    audio.FreeAudioLibrary(true);
}

}  // namespace
}  // namespace lirra::test
