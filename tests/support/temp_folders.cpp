/*
 * Builds the files tests work on: a temporary folder removed with its contents, with helpers for
 * paths, subfolders and written files inside it. A program folder adds plugins and playlists
 * subfolders and, on request, copies of the engine and decoder modules from the build folder. Also
 * generates sine-tone WAV bytes, reads whole files, and runs a write under a temporary file size
 * limit. path() always ends with '/', and file() appends the relative part without adding one.
 */
#include "tests/support/temp_folders.h"

#include <sys/resource.h>

#include <cmath>
#include <csignal>
#include <cstdint>
#include <numbers>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace lirra::test {

// QTemporaryDir replaces the XXXXXX in the template with a unique name.
TempFolder::TempFolder() : dir_(QDir::tempPath() + QStringLiteral("/lirra-test-XXXXXX")) {}

QString TempFolder::path() const { return dir_.path() + QLatin1Char('/'); }

QString TempFolder::file(const QString& relative) const { return path() + relative; }

QString TempFolder::makeDir(const QString& relative) const {
    // mkpath also makes parent folders; its result is not checked, so a failure shows only when
    // the path is used.
    QDir().mkpath(file(relative));
    QString p = file(relative);
    if (!p.endsWith(QLatin1Char('/'))) p += QLatin1Char('/');
    return p;
}

QString TempFolder::writeFile(const QString& relative, const QByteArray& bytes) const {
    const QString p = file(relative);
    // Makes parent folders first; if opening fails, nothing is written but the path is still
    // returned.
    QDir().mkpath(QFileInfo(p).absolutePath());
    QFile f(p);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
    return p;
}

TempProgramFolder::TempProgramFolder(bool withAudioModule) {
    makeDir(QStringLiteral("plugins"));
    makeDir(QStringLiteral("playlists"));
    if (withAudioModule) {
        // The engine module and the decoder module it loads from its own folder.
        for (const QString& name : {QStringLiteral("libbass.so"), QStringLiteral("liblirra_decoder.so")}) {
            // QFile::copy does not overwrite and its result is ignored, so a module the build did
            // not make is simply absent.
            QFile::copy(BuildBinDir() + name, file(name));
        }
    }
}

QString TempProgramFolder::pluginDir() const { return path() + QStringLiteral("plugins/"); }
QString TempProgramFolder::playlistDir() const { return path() + QStringLiteral("playlists/"); }
QString TempProgramFolder::iniPath() const { return path() + QStringLiteral("lirra.ini"); }

QString BuildBinDir() {
    QString dir = qEnvironmentVariable("LIRRA_BIN_DIR");
    // The environment variable wins; the compile-time default applies only when it is unset or
    // empty.
    if (dir.isEmpty()) dir = QStringLiteral(LIRRA_DEFAULT_BIN_DIR);
    if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
    return dir;
}

static void PutLe(QByteArray& out, std::uint32_t v, int bytes) {
    // Writes the low `bytes` bytes of v in little-endian order: 0x1234 with 2 bytes gives 0x34,
    // then 0x12.
    for (int i = 0; i < bytes; ++i) out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

QByteArray MakeWav(double seconds, int sampleRate, int channels, double hz) {
    // Frames are rounded to the nearest: 0.5 s at 44100 Hz is 22050 frames.
    const auto frames = static_cast<std::uint32_t>(std::llround(seconds * sampleRate));
    // Two bytes per 16-bit sample: 22050 stereo frames make 88200 data bytes.
    const std::uint32_t dataBytes = frames * static_cast<std::uint32_t>(channels) * 2;
    QByteArray out;
    // The canonical header is 44 bytes before the samples.
    out.reserve(static_cast<qsizetype>(44 + dataBytes));
    out.append("RIFF");
    // The RIFF size counts everything after this field: the remaining 36 header bytes plus the
    // data.
    PutLe(out, 36 + dataBytes, 4);
    out.append("WAVEfmt ");
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);  // PCM
    PutLe(out, static_cast<std::uint32_t>(channels), 2);
    PutLe(out, static_cast<std::uint32_t>(sampleRate), 4);
    // Byte rate is rate × channels × 2, e.g. 176400 for 44100 Hz stereo; block align and 16 bits
    // per sample follow.
    PutLe(out, static_cast<std::uint32_t>(sampleRate * channels * 2), 4);
    PutLe(out, static_cast<std::uint32_t>(channels * 2), 2);
    PutLe(out, 16, 2);
    out.append("data");
    PutLe(out, dataBytes, 4);
    for (std::uint32_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        // Amplitude 12000 stays well inside the 16-bit range; the same sample goes to every
        // channel.
        const auto s = static_cast<std::int16_t>(
            std::lround(12000.0 * std::sin(2.0 * std::numbers::pi * hz * t)));
        for (int c = 0; c < channels; ++c) PutLe(out, static_cast<std::uint16_t>(s), 2);
    }
    return out;
}

QByteArray FileBytes(const QString& path) {
    QFile file(path);
    // A missing or unreadable file gives the same empty array as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WithFileSizeLimit(long bytes, const std::function<bool()>& write) {
    rlimit saved{};
    // If the current limit cannot be read, the test is marked failed but `write` still runs, with
    // no limit applied.
    if (getrlimit(RLIMIT_FSIZE, &saved) != 0) {
        ADD_FAILURE() << "no file size limit to set";
        return write();
    }
    // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of ending the
    // process.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered; the hard limit stays, so the saved limit can be restored.
    small.rlim_cur = static_cast<rlim_t>(bytes);
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = write();
    // Restores the limit, then the signal handler, undoing them in reverse order.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    return written;
}

}  // namespace lirra::test
