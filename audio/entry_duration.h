// The length of a track entry, measured through the audio library.
#pragma once

#include <QString>

namespace lirra {

class AudioLibrary;

// Tenths of a second, fraction kept. A CUE segment's length is its end minus
// its start (0 without an end field); a file is opened as a decode-only
// stream and measured. 0 when the file cannot be measured.
double EntryDuration(const AudioLibrary& audio, const QString& entry);

}  // namespace lirra
