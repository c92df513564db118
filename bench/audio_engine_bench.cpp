// The audio engine against references measured in the same run:
//  - decoding a 5-minute MP3 and FLAC through a decode-only stream, against the
//    ffmpeg tool decoding the same file to nothing (goal <= 1.2);
//  - CPU time while playing in real time, against decoding the same stretch
//    once (goal <= 1.5); pass the seconds to play as the first argument
//    (default 60);
//  - EntryDuration over 1,000 files, against opening each file and reading its
//    duration with libavformat alone (goal <= 1.3).
// Every ratio is ours / reference: below 1 is faster than the reference.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QStringList>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include "audio/entry_duration.h"
#include "tests/audio/audio_fixtures.h"
#include "tests/support/temp_folders.h"

extern char** environ;

namespace lirra::bench {
namespace {

using lirra::AudioLibrary;

double CpuSeconds(const rusage& usage) {
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// User and system time of every thread of this process.
double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return CpuSeconds(usage);
}

// CPU seconds the ffmpeg tool spends decoding `path` to nothing.
double FfmpegToolDecodeSeconds(const QString& path) {
    const QByteArray file = QFile::encodeName(path);
    const char* argv[] = {"ffmpeg", "-v", "error", "-nostdin", "-threads", "1", "-i",
                          file.constData(), "-f", "null", "-", nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "ffmpeg", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return CpuSeconds(usage);
}

// CPU seconds to decode `seconds` of `path` (all of it when 0) through a
// decode-only stream of the engine.
double EngineDecodeSeconds(const AudioLibrary& audio, const QString& path, double seconds = 0) {
    const double start = ProcessCpuSeconds();
    const HSTREAM s = audio.StreamCreateFile(path, BASS_STREAM_DECODE);
    if (s == 0) return -1;
    const BASS_QWORD limit = seconds > 0 ? audio.BASS_ChannelSeconds2Bytes(s, seconds) : BASS_QWORD_ERROR;
    std::vector<char> buffer(256 * 1024);
    BASS_QWORD total = 0;
    while (total < limit) {
        const BASS_DWORD got = audio.BASS_ChannelGetData(s, buffer.data(), static_cast<BASS_DWORD>(buffer.size()));
        if (got == static_cast<BASS_DWORD>(-1) || got == 0) break;
        total += got;
    }
    audio.BASS_StreamFree(s);
    return ProcessCpuSeconds() - start;
}

// CPU seconds of the whole process while `path` plays for `seconds` in real time.
double EnginePlaySeconds(const AudioLibrary& audio, const QString& path, double seconds) {
    const HSTREAM s = audio.StreamCreateFile(path, BASS_STREAM_PRESCAN);
    if (s == 0) return -1;
    const double start = ProcessCpuSeconds();
    audio.BASS_ChannelPlay(s, 1);
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const double used = ProcessCpuSeconds() - start;
    audio.BASS_StreamFree(s);
    return used;
}

double ReferenceDurations(const QStringList& files) {
    const double start = ProcessCpuSeconds();
    double sum = 0;
    for (const QString& file : files) {
        AVFormatContext* context = nullptr;
        const QByteArray name = QFile::encodeName(file);
        if (avformat_open_input(&context, name.constData(), nullptr, nullptr) < 0) continue;
        if (avformat_find_stream_info(context, nullptr) >= 0 && context->duration > 0) {
            sum += static_cast<double>(context->duration) / AV_TIME_BASE;
        }
        avformat_close_input(&context);
    }
    if (sum <= 0) return -1;
    return ProcessCpuSeconds() - start;
}

double EngineDurations(const AudioLibrary& audio, const QStringList& files) {
    const double start = ProcessCpuSeconds();
    double sum = 0;
    for (const QString& file : files) sum += EntryDuration(audio, file);
    if (sum <= 0) return -1;
    return ProcessCpuSeconds() - start;
}

void Report(const char* what, double ours, double reference, double goal) {
    std::printf("%-44s ours %8.3f s  reference %8.3f s  ratio %5.2f  (goal <= %.1f)\n", what, ours,
                reference, reference > 0 ? ours / reference : -1.0, goal);
    std::fflush(stdout);
}

QString Make(const test::TempFolder& folder, const QString& name, double seconds, const QStringList& codec) {
    // Pink noise costs a decoder about what music does; a pure tone is far cheaper.
    const QString source = QStringLiteral("anoisesrc=c=pink:a=0.3:d=%1,aformat=channel_layouts=stereo").arg(seconds);
    test::RunFfmpeg(QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), source,
                                QStringLiteral("-ar"), QStringLiteral("44100")} +
                    codec + QStringList{folder.file(name)});
    return folder.file(name);
}

}  // namespace
}  // namespace lirra::bench

int main(int argc, char** argv) {
    using namespace lirra::bench;
    QCoreApplication app(argc, argv);
    av_log_set_level(AV_LOG_QUIET);
    qputenv("SDL_AUDIODRIVER", qEnvironmentVariable("SDL_AUDIODRIVER", QStringLiteral("dummy")).toUtf8());
    const double playSeconds = argc > 1 ? std::atof(argv[1]) : 60.0;

    lirra::test::TempFolder folder;
    const QStringList mp3Codec{QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-q:a"), QStringLiteral("2")};
    const QStringList flacCodec{QStringLiteral("-c:a"), QStringLiteral("flac")};
    const QString mp3 = Make(folder, QStringLiteral("long.mp3"), 300, mp3Codec);
    const QString flac = Make(folder, QStringLiteral("long.flac"), 300, flacCodec);

    auto& audio = lirra::test::BuiltEngine();
    if (!audio.IsLoaded()) {
        std::fprintf(stderr, "the engine module was not found\n");
        return 1;
    }
    Report("decode 5-min MP3 (decode-only stream)", EngineDecodeSeconds(audio, mp3), FfmpegToolDecodeSeconds(mp3), 1.2);
    Report("decode 5-min FLAC (decode-only stream)", EngineDecodeSeconds(audio, flac), FfmpegToolDecodeSeconds(flac), 1.2);

    if (audio.StartOutput(nullptr)) {
        char label[64];
        std::snprintf(label, sizeof label, "play %.0f s of MP3 in real time", playSeconds);
        const double playing = EnginePlaySeconds(audio, mp3, playSeconds);
        const double decoding = EngineDecodeSeconds(audio, mp3, playSeconds);
        Report(label, playing, decoding, 1.5);
        // The share of the output device itself: the same time with nothing playing.
        const double idleStart = ProcessCpuSeconds();
        std::this_thread::sleep_for(std::chrono::duration<double>(playSeconds));
        const double idle = ProcessCpuSeconds() - idleStart;
        std::printf("%-44s %8.3f s; playing less that, against decoding: ratio %5.2f\n",
                    "  of which the idle output device", idle, decoding > 0 ? (playing - idle) / decoding : -1.0);
        audio.BASS_Free();
    } else {
        std::fprintf(stderr, "no output device: the real-time run is skipped\n");
    }

    // 1,000 files, half MP3 and half FLAC, each a copy of one short file.
    const QString mp3Short = Make(folder, QStringLiteral("short.mp3"), 20, mp3Codec);
    const QString flacShort = Make(folder, QStringLiteral("short.flac"), 20, flacCodec);
    QStringList files;
    for (int i = 0; i < 1000; ++i) {
        const QString& from = i % 2 == 0 ? mp3Short : flacShort;
        const QString to = folder.file(QStringLiteral("many/%1%2").arg(i).arg(i % 2 == 0 ? QStringLiteral(".mp3") : QStringLiteral(".flac")));
        if (i == 0) folder.makeDir(QStringLiteral("many"));
        QFile::copy(from, to);
        files << to;
    }
    ReferenceDurations(files);  // warm the page cache for both runs
    const double reference = ReferenceDurations(files);
    Report("EntryDuration over 1,000 files", EngineDurations(audio, files), reference, 1.3);
    return 0;
}
