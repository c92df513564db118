// Starting, pausing, seeking and stopping entries on a real window model with
// the scripted engine; tags are real, written into the files through TagLib.
#include <gtest/gtest.h>
#include <QFile>

#include <taglib/id3v2tag.h>
#include <taglib/wavfile.h>

#include "tests/support/window_fixture.h"

namespace lirra::test {
namespace {

// PlayRow sets the selection first because PlaySelected plays Order.SelectedEntry.
class Playback : public ::testing::Test {
protected:
    TForm1& StartWith(const QStringList& entries) { return fx.StartWithPlaylist(entries); }
    void PlayRow(int row) {
        fx.form().Order.SelectedEntry = row;
        fx.form().PlaySelected();
    }
    WindowFixture fx;
};

// Without tags the entry name gives the parts: it is split at " - " with anything after the second
// part dropped, and a name with no separator gets "_" as artist and shows the title alone. Lengths
// here are seconds, so 20 shows as "0:20".
TEST_F(Playback, TitleFallsBackToTheEntryName) {
    struct Case {
        QString file;
        QString artist;
        QString title;
        QString shown;
    };
    const Case cases[] = {
        {QStringLiteral("Artist - Title - Extra.mp3"), QStringLiteral("Artist"), QStringLiteral("Title"),
         QStringLiteral("Artist - Title")},
        {QStringLiteral("Song.mp3"), QStringLiteral("_"), QStringLiteral("Song"), QStringLiteral("Song")},
    };
    QStringList entries;
    for (const Case& c : cases) entries.append(fx.AddTrack(c.file, 20));
    TForm1& f = StartWith(entries);
    for (int i = 0; i < 2; ++i) {
        PlayRow(i);
        ASSERT_TRUE(f.Playback.Playing);
        EXPECT_EQ(f.Playback.TrackArtist, cases[i].artist);
        EXPECT_EQ(f.Playback.TrackTitle, cases[i].title);
        EXPECT_EQ(f.lbTitle.TagString, cases[i].shown);
        EXPECT_EQ(f.lbTitle.Text, cases[i].shown);
    }
    EXPECT_EQ(f.btnPlay.Text, QStringLiteral("PAUS"));
    EXPECT_TRUE(f.Playback.TrackActive);
    EXPECT_TRUE(f.lbAutoStop.Enabled);
    EXPECT_EQ(f.Order.CurrentEntry, 1);
    EXPECT_EQ(scripted::OpenStreams(), 1) << "the previous stream was freed";
    // The duration learned from the stream is kept in the row and saved.
    EXPECT_EQ(f.MList.Items().at(0).ButtonText, QStringLiteral("0:20"));
    EXPECT_TRUE(f.Lists.PlaylistDirty);
}

// AddTrack registers a 10 s scripted length, then the file on disk is swapped for a 0.5 s WAV
// tagged through TagLib; the inner scope closes the TagLib file before the window opens it.
TEST_F(Playback, TagsGiveSafeLowerCaseNamesAndTheStreamItsFormat) {
    const QString path = fx.AddTrack(QStringLiteral("tagged.wav"), 10);
    QFile::remove(path);
    fx.folder.writeFile(QStringLiteral("music/tagged.wav"), MakeWav(0.5));
    {
        TagLib::RIFF::WAV::File file(QFile::encodeName(path).constData());
        file.ID3v2Tag()->setArtist(TagLib::String("AC/DC", TagLib::String::UTF8));
        file.ID3v2Tag()->setTitle(TagLib::String("T.N.T: Live?", TagLib::String::UTF8));
        file.ID3v2Tag()->setAlbum(TagLib::String("Élan", TagLib::String::UTF8));
        file.ID3v2Tag()->setYear(1975);
        ASSERT_TRUE(file.save());
    }
    TForm1& f = StartWith({path});
    PlayRow(0);
    // Artist and title are lowered and lose "/", ":" and "?", while the album keeps its case and
    // accent.
    EXPECT_EQ(f.Playback.StreamInfo.Artist, QStringLiteral("acdc"));
    EXPECT_EQ(f.Playback.StreamInfo.Title, QStringLiteral("t.n.t live"));
    EXPECT_EQ(f.Playback.StreamInfo.Album, QStringLiteral("Élan"));
    EXPECT_EQ(f.Playback.StreamInfo.Year, QStringLiteral("1975"));
    EXPECT_EQ(f.Playback.StreamInfo.Freq, QStringLiteral("44100"));
    // 10 s of stream in a file of QFile(path).size() bytes.
    const auto kbps = static_cast<int>(static_cast<double>(QFile(path).size()) / 1250 + 0.5);
    EXPECT_EQ(f.Playback.StreamInfo.BitRate, QString::number(kbps) + u'K');
    EXPECT_EQ(f.lbTitle.TagString, QStringLiteral("acdc - t.n.t live - Élan"));
}

// Bounds are in tenths, so "|1200|2400" spans 120 s and the row shows "2:00". A nonzero start
// begins one tenth later, at offset 1201, and the bar spans the end minus that offset, 1199. The
// number before the artist in the #EXTINF name is dropped, and the "*Live" suffix becomes the
// album in lower case.
TEST_F(Playback, SegmentsStartAtTheirOffsetAndSpanTheirLength) {
    const QString live = fx.AddTrack(QStringLiteral("live.flac"), 6000);
    TForm1& f = StartWith({QStringLiteral("#EXTINF:0,0101 Band - Intro"), live + QStringLiteral("|0|1200*Live"),
                           QStringLiteral("#EXTINF:0,0102 Band - Song"), live + QStringLiteral("|1200|2400*Live"),
                           QStringLiteral("#EXTINF:0,0103 Band - Rest"), live + QStringLiteral("|2400")});
    PlayRow(0);
    EXPECT_EQ(f.Playback.StartOffset, 0);
    EXPECT_EQ(f.TrackBar1.Max, 1200);
    EXPECT_EQ(scripted::Position(), 0);
    EXPECT_EQ(f.Playback.TrackArtist, QStringLiteral("Band"));
    EXPECT_EQ(f.Playback.TrackAlbum, QStringLiteral("live"));

    PlayRow(1);
    EXPECT_EQ(f.Playback.StartOffset, 1201);
    EXPECT_EQ(f.TrackBar1.Max, 2400 - 1201);
    EXPECT_EQ(scripted::Position(), 1201);
    EXPECT_EQ(f.lbTitle.TagString, QStringLiteral("Band - Song - live"));
    EXPECT_EQ(f.MList.Items().at(1).ButtonText, QStringLiteral("2:00"));  // end - start, whatever the seek bar spans

    // Without an end the segment plays as the whole file.
    PlayRow(2);
    // With no end the entry is the whole 6000 s file, 60000 tenths, with no offset.
    EXPECT_EQ(f.Playback.CurrentKind, 0);
    EXPECT_EQ(f.Playback.StartOffset, 0);
    EXPECT_EQ(scripted::Position(), 0);
    EXPECT_EQ(f.TrackBar1.Max, 60000);
}

// An offset set before the first play becomes its seek target, 300 tenths, and the next stream
// starts at 0. The 4-byte file is under one tenth, yet its bar still gets a maximum of 1.
TEST_F(Playback, SavedPositionIsUsedByTheFirstStreamOnly) {
    const QString a = fx.AddTrack(QStringLiteral("a.mp3"), 600);
    const QString tiny = fx.AddTrack(QStringLiteral("tiny.mp3"), 0);
    scripted::AddFileBytes(tiny, 4);  // shorter than a tenth of a second
    TForm1& f = StartWith({a, tiny});
    f.Playback.StartOffset = 300;
    PlayRow(0);
    EXPECT_EQ(scripted::Position(), 300);
    PlayRow(1);
    EXPECT_EQ(scripted::Position(), 0);
    EXPECT_EQ(f.TrackBar1.Max, 1);
    EXPECT_TRUE(f.Playback.StreamInfo.BitRate.isEmpty() || f.Playback.StreamInfo.BitRate.endsWith(u'K'));
}

// Row 1 opens but fails to start, and row 2 holds bytes the scripted engine never registered, so
// it fails to open. The failed start also frees row 0's stream.
TEST_F(Playback, FailuresAreReportedAndLeaveNothingOpen) {
    const QString good = fx.AddTrack(QStringLiteral("good.mp3"), 50);
    const QString unplayable = fx.AddTrack(QStringLiteral("unplayable.mp3"), 50);
    scripted::FailPlay(unplayable);
    const QString undecodable = fx.folder.writeFile(QStringLiteral("music/junk.mp3"), QByteArray(64, 'j'));
    TForm1& f = StartWith({good, unplayable, undecodable});

    PlayRow(0);
    ASSERT_TRUE(f.Playback.Playing);
    PlayRow(1);
    // value(0) gives an empty string when no message came, so a missing message fails the
    // comparison instead of indexing out of range.
    EXPECT_EQ(fx.messages.value(0), QStringLiteral("Error playing stream!"));
    EXPECT_FALSE(f.Playback.Playing);
    EXPECT_FALSE(f.Playback.TrackActive);
    EXPECT_EQ(f.lbTitle.Text, QStringLiteral("lirra"));
    EXPECT_EQ(f.Playback.Channel, 0u);
    EXPECT_EQ(scripted::OpenStreams(), 0);

    PlayRow(2);
    EXPECT_EQ(fx.messages.value(1), QStringLiteral("Invalid or unsupported stream file."));
    EXPECT_FALSE(f.Playback.Playing);
    EXPECT_EQ(f.Playback.StreamError, 0);
    EXPECT_EQ(scripted::OpenStreams(), 0);
}

// The first click starts the selected entry and the second pauses it (Tag 1, text PLAY); setting
// the bar to 450 then seeks the paused stream there and resumes it.
TEST_F(Playback, PauseResumeAndSeekWhilePausedResumes) {
    const QString a = fx.AddTrack(QStringLiteral("a.mp3"), 900);
    TForm1& f = StartWith({a});
    f.btnPlay.Click();  // plays the selected entry
    ASSERT_TRUE(f.Playback.Playing);
    f.btnPlay.Click();
    EXPECT_TRUE(scripted::Paused());
    EXPECT_EQ(f.btnPlay.Tag, 1);
    EXPECT_EQ(f.btnPlay.Text, QStringLiteral("PLAY"));
    EXPECT_TRUE(f.Playback.PlaybackPaused);

    f.TrackBar1.SetValue(450);
    EXPECT_EQ(scripted::Position(), 450);
    EXPECT_EQ(f.Playback.ShownPosition, 450);
    EXPECT_FALSE(scripted::Paused());
    EXPECT_EQ(f.btnPlay.Text, QStringLiteral("PAUS"));
    EXPECT_FALSE(f.Playback.PlaybackPaused);

    // Stopping keeps the entry and its position for the settings.
    f.Playback.Playing = false;
    f.StopPlayback();
    // The bar maximum drops to 0 and the stream is freed.
    EXPECT_EQ(f.TrackBar1.Max, 0);
    EXPECT_EQ(f.Playback.NowPlaying.Index, 0);
    EXPECT_EQ(f.Playback.ShownPosition, 450);
    EXPECT_EQ(scripted::OpenStreams(), 0);
}

// With no rows the button reads SCAN, and a click selects the scan row of ListBox1 instead of
// playing.
TEST_F(Playback, PlayWithAnEmptyListOpensTheScan) {
    TForm1& f = fx.Restart();
    ASSERT_EQ(f.MList.Count(), 0);
    EXPECT_EQ(f.btnPlay.Text, QStringLiteral("SCAN"));
    f.btnPlay.Click();
    EXPECT_EQ(f.ListBox1.ItemIndex(), static_cast<int>(RowScan));
    EXPECT_FALSE(f.Playback.Playing);
}

}  // namespace
}  // namespace lirra::test
