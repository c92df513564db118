// The engine's decoder module: loaded from beside the engine module at the
// first stream, never linked into it, and its absence or damage fails stream
// creation without harm.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "tests/audio/audio_fixtures.h"
#include "tests/support/temp_folders.h"

extern char** environ;

namespace lirra::test {
namespace {

const QString kEngine = QStringLiteral("libbass.so");
const QString kDecoder = QStringLiteral("liblirra_decoder.so");

// What `readelf -d file` prints; empty when it failed. posix_spawn rather than
// QProcess, as in audio_fixtures.cpp: Qt starts the child inside the parent's
// memory, which leaves ThreadSanitizer's bookkeeping of the parent wrong for
// the tests after this one in the same process.
QString DynamicSection(const QString& file) {
    TempFolder folder;
    const QByteArray out = QFile::encodeName(folder.file(QStringLiteral("readelf.txt")));
    QByteArray name = "readelf";
    QByteArray flag = "-d";
    QByteArray path = QFile::encodeName(file);
    char* argv[] = {name.data(), flag.data(), path.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const bool started = posix_spawnp(&pid, "readelf", &actions, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (!started || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    QFile result(QFile::decodeName(out));
    return result.open(QIODevice::ReadOnly) ? QString::fromUtf8(result.readAll()) : QString();
}

// A copy of the engine module in a folder of its own: a separate instance in
// this process, which looks for its decoder module in that folder.
class EngineCopy {
public:
    EngineCopy() {
        folder_.makeDir(QStringLiteral("bin"));
        EXPECT_TRUE(QFile::copy(BuildBinDir() + kEngine, bin(kEngine)));
    }
    QString bin(const QString& name) const { return folder_.file(QStringLiteral("bin/") + name); }
    AudioLibrary& Load() {
        EXPECT_TRUE(audio_.LoadAudioLibrary());
        return audio_;
    }

private:
    TempFolder folder_;
    AudioLibrary audio_{folder_.file(QStringLiteral("bin/libbass.so"))};
};

TEST(DecoderModule, TheEngineModuleLinksNoFfmpegLibrary) {
    const QString dynamic = DynamicSection(BuildBinDir() + kEngine);
    ASSERT_TRUE(dynamic.contains(QStringLiteral("NEEDED"))) << "readelf gave nothing";
    for (const char* ffmpeg : {"libavformat", "libavcodec", "libavutil", "libswresample"}) {
        EXPECT_FALSE(dynamic.contains(QLatin1String(ffmpeg))) << ffmpeg;
    }
}

TEST(DecoderModule, TheModuleBesideTheEngineDecodesAlsoForAnAddOnWithoutDecoder) {
    TempFolder files;
    const QString wav = files.writeFile(QStringLiteral("a.wav"), MakeWav(0.5, 44100, 2));
    const QString flac = Encode(wav, files.file(QStringLiteral("a.flac")), {QStringLiteral("-c:a"), QStringLiteral("flac")});
    ASSERT_FALSE(flac.isEmpty());

    EngineCopy copy;
    ASSERT_TRUE(QFile::copy(BuildBinDir() + kDecoder, copy.bin(kDecoder)));
    AudioLibrary& audio = copy.Load();
    const QByteArray addon = QFile::encodeName(BuildBinDir() + QStringLiteral("plugins/libbass_flac.so"));
    ASSERT_NE(audio.BASS_PluginLoad(addon.constData(), 0), 0u);
    for (const QString& path : {wav, flac}) {
        SCOPED_TRACE(path.toStdString());
        const HSTREAM s = audio.StreamCreateFile(path, BASS_STREAM_DECODE);
        ASSERT_NE(s, 0u);
        EXPECT_EQ(DecodeAll(audio, s).size(), 22050 * 2);
        EXPECT_TRUE(audio.BASS_StreamFree(s));
    }
}

TEST(DecoderModule, AMissingOrBrokenModuleFailsEveryStreamCleanly) {
    TempFolder files;
    const QString wav = files.writeFile(QStringLiteral("a.wav"), MakeWav(0.2, 44100, 2));
    struct Case {
        const char* name;
        QString decoderFrom;  // copied in as the decoder module; empty: none
    };
    const Case cases[] = {
        {"missing", QString()},
        {"not a module", files.writeFile(QStringLiteral("text"), "not a shared object\n")},
        {"a module without the entry point", BuildBinDir() + QStringLiteral("plugins/libbass_flac.so")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineCopy copy;
        if (!c.decoderFrom.isEmpty()) {
            ASSERT_TRUE(QFile::copy(c.decoderFrom, copy.bin(kDecoder)));
        }
        AudioLibrary& audio = copy.Load();
        // Asked twice: the failed load is remembered, not retried into a crash.
        for (int attempt = 0; attempt < 2; ++attempt) {
            EXPECT_EQ(audio.StreamCreateFile(wav, BASS_STREAM_DECODE), 0u);
            EXPECT_EQ(audio.StreamCreateFile(wav, BASS_STREAM_DECODE | BASS_STREAM_PRESCAN), 0u);
        }
    }
}

}  // namespace
}  // namespace lirra::test
