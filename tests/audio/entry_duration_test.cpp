// EntryDuration: CUE segments from their fields, files measured by the engine.
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include "audio/entry_duration.h"
#include "tests/audio/audio_fixtures.h"
#include "tests/support/temp_folders.h"

namespace lirra::test {
namespace {

// Checks EntryDuration, in tenths of a second, against a 2.5 s mono WAV, an MP3 encoded from it, a
// file of filler bytes, a missing file and a folder. Segment entries take their length from the
// fields alone: "|10|250 * Album" gives 240 despite the spaces and the text after the end, "|0|30"
// gives 30 over a 25-tenth file, and an equal start and end gives 0. A missing end field,
// unreadable files and the folder give 0. The MP3 may differ by 0.27.
TEST(EntryDuration, SegmentsAndFiles) {
    TempFolder folder;
    const QString wav = folder.writeFile(QStringLiteral("a b.wav"), MakeWav(2.5, 22050, 1));
    const QString mp3 = Encode(wav, folder.file(QStringLiteral("a.mp3")),
                               {QStringLiteral("-c:a"), QStringLiteral("libmp3lame")});
    ASSERT_FALSE(mp3.isEmpty());
    const QString garbage = folder.writeFile(QStringLiteral("g.flac"), QByteArray(4096, '\x5a'));
    const struct {
        QString entry;
        double tenths;
        double tolerance;
    } cases[] = {
        {QStringLiteral("x|100|100"), 0, 0},
        {QStringLiteral("/m/a.flac | 10 | 250 * Album"), 240, 0},
        {QStringLiteral("/m/a.flac|10"), 0, 0},  // no end field
        {wav, 25.0, 1e-9},
        {mp3, 25.0, 0.27},  // within one MP3 frame
        {wav + QStringLiteral("|0|30"), 30, 0},
        {garbage, 0, 0},
        {folder.file(QStringLiteral("missing.wav")), 0, 0},
        {folder.path(), 0, 0},
    };
    AudioLibrary& audio = BuiltEngine();
    for (const auto& c : cases) {
        EXPECT_NEAR(EntryDuration(audio, c.entry), c.tenths, c.tolerance) << c.entry.toStdString();
    }
}

}  // namespace
}  // namespace lirra::test
