// Real audio files for tests, made by the ffmpeg command-line tool, and the
// engine module loaded from the build.
#pragma once

#include <QString>
#include <QStringList>

#include "audio/audio_library.h"

namespace lirra::test {

// Runs `ffmpeg` with `args` (after -y and quiet logging); true on success.
bool RunFfmpeg(const QStringList& args);

// Encodes `input` into `output` with `codecArgs` (e.g. {"-c:a", "flac"}).
// Returns `output`, or an empty string when ffmpeg failed.
QString Encode(const QString& input, const QString& output, const QStringList& codecArgs);

// A stereo 44100 Hz file of `seconds`: silence, then a loud tone from `toneAt`
// seconds on. Where the tone begins shows where a seek landed.
QString MakeToneAfterSilence(const QString& output, double seconds, double toneAt,
                             const QStringList& codecArgs);

// A FLAC file of `seconds` cut to `keptFraction` of its size, as a download
// that broke off leaves it. Empty when ffmpeg failed.
QString MakeTruncatedFlac(const QString& folder, double seconds, double keptFraction);

// The engine module of this build, loaded once per process.
AudioLibrary& BuiltEngine();

// Decodes a whole decode-only stream; the frames' 16-bit samples.
QList<qint16> DecodeAll(const AudioLibrary& audio, quint32 stream);

}  // namespace lirra::test
