// Temporary folders for tests: a program folder laid out like an installed
// copy, and music folders filled with real files.
#pragma once

#include <functional>

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace lirra::test {

// A folder removed with everything in it when the object goes.
class TempFolder {
public:
    TempFolder();
    // Path with a trailing separator.
    QString path() const;
    // Path of `relative` inside the folder (no trailing separator added).
    QString file(const QString& relative) const;
    // Creates the subfolder (with parents) and returns its path with a trailing separator.
    QString makeDir(const QString& relative) const;
    // Writes raw bytes, creating parent folders; returns the file's path.
    QString writeFile(const QString& relative, const QByteArray& bytes) const;
    bool isValid() const { return dir_.isValid(); }

private:
    QTemporaryDir dir_;
};

// A program folder: what ExeDir points at. Holds `plugins/` and `playlists/`,
// and (when the build made it) the audio engine module and its decoder
// module copied beside it.
class TempProgramFolder : public TempFolder {
public:
    explicit TempProgramFolder(bool withAudioModule = false);
    QString pluginDir() const;    // with trailing separator
    QString playlistDir() const;  // with trailing separator
    QString iniPath() const;      // lirra.ini
};

// Where the build put the executable, the engine module and plugins/
// (LIRRA_BIN_DIR from the test environment), with a trailing separator.
QString BuildBinDir();

// Runs `write` with files limited to `bytes`: a full disk, simulated (the
// limit binds root too, and every thread of the process). Returns what
// `write` returned.
bool WithFileSizeLimit(long bytes, const std::function<bool()>& write);

// The whole content of a file; empty when it cannot be read.
QByteArray FileBytes(const QString& path);

// Generated audio: 16-bit PCM WAV of a sine tone, written directly.
QByteArray MakeWav(double seconds, int sampleRate = 44100, int channels = 2, double hz = 440.0);

}  // namespace lirra::test
