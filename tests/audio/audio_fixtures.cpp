/*
 * Makes real audio files for tests by running the ffmpeg command-line tool as a child process and
 * waiting for it, and exposes the engine module of the build. Encode and MakeToneAfterSilence
 * build ffmpeg arguments over RunFfmpeg and return the output path only when ffmpeg exited with
 * status 0 and the file exists. MakeTruncatedFlac chains a generated WAV, a FLAC encode and a cut
 * of the file. BuiltEngine hands out one process-wide binding, and DecodeAll drains a decode-only
 * stream into 16-bit samples.
 */
#include "tests/audio/audio_fixtures.h"

#include <spawn.h>
#include <sys/wait.h>

#include <vector>

#include <QFile>

#include "tests/support/temp_folders.h"

// The calling process's environment, passed on unchanged to the child.
extern char** environ;

namespace lirra::test {

bool RunFfmpeg(const QStringList& args) {
    // posix_spawn rather than QProcess: the child only execs, which keeps the
    // parent's thread bookkeeping intact under ThreadSanitizer.
    QList<QByteArray> storage{"ffmpeg", "-y", "-v", "error", "-nostdin"};
    for (const QString& arg : args) storage << arg.toLocal8Bit();
    std::vector<char*> argv;
    for (QByteArray& arg : storage) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp searches PATH for ffmpeg; a non-zero result means no child was started.
    if (posix_spawnp(&pid, "ffmpeg", nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    // Success only for a normal exit with status 0; a child ended by a signal also counts as
    // failure.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

QString Encode(const QString& input, const QString& output, const QStringList& codecArgs) {
    const bool ok = RunFfmpeg(QStringList{QStringLiteral("-i"), input} + codecArgs + QStringList{output});
    return ok && QFile::exists(output) ? output : QString();
}

QString MakeToneAfterSilence(const QString& output, double seconds, double toneAt,
                             const QStringList& codecArgs) {
    // Both channels, split by "|", get the same expression: 0 before toneAt, then a 1000 Hz sine
    // at half amplitude; the commas are backslash-escaped for the filter graph parser, so with
    // toneAt 1.5 and seconds 3 the first 1.5 s are silent.
    const QString source =
        QStringLiteral("aevalsrc=if(gte(t\\,%1)\\,0.5*sin(2*PI*1000*t)\\,0)|"
                       "if(gte(t\\,%1)\\,0.5*sin(2*PI*1000*t)\\,0):s=44100:d=%2")
            .arg(toneAt)
            .arg(seconds);
    const bool ok = RunFfmpeg(QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"),
                                          QStringLiteral("-i"), source} +
                              codecArgs + QStringList{output});
    return ok && QFile::exists(output) ? output : QString();
}

QString MakeTruncatedFlac(const QString& folder, double seconds, double keptFraction) {
    const QString wav = folder + QStringLiteral("whole.wav");
    QFile source(wav);
    if (!source.open(QIODevice::WriteOnly) || source.write(MakeWav(seconds)) < 0) return QString();
    source.close();
    const QString flac = Encode(wav, folder + QStringLiteral("cut.flac"), {QStringLiteral("-c:a"), QStringLiteral("flac")});
    QFile cut(flac);
    // isEmpty is tested first, so a failed encode returns before any resize; a 100000-byte FLAC
    // kept at 0.25 becomes 25000 bytes, the product truncated toward zero.
    if (flac.isEmpty() || !cut.resize(static_cast<qint64>(static_cast<double>(cut.size()) * keptFraction))) return QString();
    return flac;
}

AudioLibrary& BuiltEngine() {
    // Constructed once per process; later calls call LoadAudioLibrary again, and other tests show
    // a loaded binding does not look for its file a second time.
    static AudioLibrary audio(BuildBinDir() + QStringLiteral("libbass.so"));
    audio.LoadAudioLibrary();
    return audio;
}

QList<qint16> DecodeAll(const AudioLibrary& audio, quint32 stream) {
    QList<qint16> samples;
    // One 64 KiB buffer is reused for every read.
    QByteArray chunk(64 * 1024, '\0');
    while (true) {
        const BASS_DWORD got = audio.BASS_ChannelGetData(stream, chunk.data(),
                                                         static_cast<BASS_DWORD>(chunk.size()));
        // -1 is the engine's error value and 0 the end of the stream; both stop the loop.
        if (got == static_cast<BASS_DWORD>(-1) || got == 0) break;
        const auto* pcm = reinterpret_cast<const qint16*>(chunk.constData());
        // got counts bytes, so got / 2 is the number of 16-bit samples appended.
        samples.append(QList<qint16>(pcm, pcm + got / 2));
    }
    return samples;
}

}  // namespace lirra::test
