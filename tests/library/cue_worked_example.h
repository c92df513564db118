// The CUE sheet of the worked example: one FILE, an album title and
// performer, and a second track with its own performer and a pregap.
#pragma once

#include <QString>

namespace lirra::test {

inline QString WorkedExampleSheet() {
    return QStringLiteral(R"(REM GENRE Live
FILE "Live.flac" WAVE
  TITLE "Live at Home"
  PERFORMER "Band"
  TRACK 01 AUDIO
    TITLE "Intro"
    INDEX 01 00:00:00
  TRACK 02 AUDIO
    TITLE "Song"
    PERFORMER "Guest"
    INDEX 00 04:10:20
    INDEX 01 04:12:00
)");
}

}  // namespace lirra::test
