// The lyrics on a real window model: the lookup run by the track start, the
// activation, the options and stop, with real LRC files beside the tracks;
// and the playback monitor following a lyric table read from such a file,
// driven position by position and tick by tick.
#include <cmath>
#include <vector>

#include <QFile>

#include <gtest/gtest.h>

#include "tests/support/window_fixture.h"

using namespace Qt::StringLiterals;

namespace lirra::test {
namespace {

// Lines at 10, 20 and 30 tenths; CR LF, as the player writes them.
const QByteArray kThreeLines = "[ti:three]\r\n[00:01.00]one\r\n[00:02.00]two\r\n[00:03.00]three\r\n";

// Fixture owning one WindowFixture; its helpers write settings and a playlist, restart the window
// on them, and read back the select-lrc caption, a playlist row and the painted page texts, so
// each test drives the window only through scripted positions, clock advances and taps.
class LyricsWindow : public ::testing::Test {
protected:
    // A window over one playlist of `entries`, with `settings` (auto play and
    // sorting off), playing the first entry.
    TForm1& Play(const QStringList& entries, QStringList settings = {}) {
        // The caller's settings are kept and these two are appended; with sorting off, the
        // playlist keeps the order of `entries`, so selected entry 0 is the first one passed in.
        settings << QStringLiteral("auto_play=0") << QStringLiteral("sort=0");
        fx.WriteSettings(settings);
        // The playlist file is the M3U header line followed by one line per entry, as given.
        fx.WritePlaylist(QStringLiteral("list.m3u8"), QStringList{QStringLiteral("#EXTM3U")} + entries);
        // The restart makes the window read the settings and playlist just written before the
        // first entry is played.
        TForm1& f = fx.Restart();
        f.Order.SelectedEntry = 0;
        f.PlaySelected();
        return f;
    }
    QString Lrc(const QString& name, const QByteArray& text) {
        // Lyrics files go into the music folder beside the tracks, where the lookup finds them;
        // the written path is returned so tests can check or remove the file later.
        return fx.folder.writeFile(QStringLiteral("music/") + name, text);
    }
    // The caption carries the number of the lyrics in use, as the tests show: 0 for the track's
    // own file, 1 for a candidate, -1 when none was found, and no number once stopped.
    QString Caption() { return fx.form().ListBox1.Row(RowSelectLrc).Text; }
    QString Row(int row = 0) { return fx.form().MList.Items().at(row).Text; }
    // The position is set in tenths of a second, the unit of the LRC times; the 100 ms advance
    // lets one monitor tick run before row 0 is read.
    QString RowAt(int t) {
        scripted::SetPosition(t);
        fx.Advance(100);
        return Row();
    }
    // A tap on the text of an options row, as the view reports it.
    void TapOption(int row) {
        TForm1& f = fx.form();
        // The options list must be open for the tap to land on it.
        if (!f.ListBox1.Visible) f.btnMenuClick();
        // Aims at the middle of the row: (row + 0.5) times the floored item height, minus the
        // scroll offset. For example, row 2 with items 40 high and no scroll gives y = 100.
        const QPointF at(200, (row + 0.5) * std::floor(f.ListBox1.ItemHeight) - f.ListBox1.ScrollY);
        f.ListBox1.MouseDown(TMouseButton::Left, at);
        f.ListBox1.MouseUp(TMouseButton::Left, at);
        // After the press and release, the selection is reported as made by the user, as the view
        // does on a real tap.
        f.ListBox1.SelectByUser(row);
    }
    // The texts the lyrics page draws.
    QStringList PageTexts() {
        QStringList texts;
        // An empty canvas is enough, because only the texts of the returned drawing commands are
        // collected.
        for (const TLyricsText& t : fx.form().lbLRCPaint(TLyricsCanvas{})) texts << t.Text;
        return texts;
    }

    WindowFixture fx;
};

TEST_F(LyricsWindow, ATrackWithAFileBesideItHasItsLinesAndTheCaptionInBothLanguages) {
    struct Case {
        int language;
        const char16_t* caption;
    };
    // Each pass restarts the window in one language and closes it at the end, so the next pass
    // starts fresh.
    for (const Case c : {Case{1033, u"Select lrc 0"}, Case{2052, u"选择歌词 0"}}) {
        fx.languageId = c.language;
        const QString song = fx.AddTrack(QStringLiteral("song.mp3"), 60);
        Lrc(QStringLiteral("song.lrc"), kThreeLines);
        TForm1& f = Play({song});
        // The stamps [00:01.00] to [00:03.00] become 10, 20 and 30 tenths; the [ti:] tag adds no
        // line.
        EXPECT_EQ(f.Lyrics.LrcTimes, (QList<int>{10, 20, 30})) << c.language;
        EXPECT_EQ(f.Lyrics.LrcTexts, (QStringList{u"one"_s, u"two"_s, u"three"_s}));
        EXPECT_TRUE(f.Lyrics.LrcLoaded);
        EXPECT_EQ(Caption(), QString::fromUtf16(c.caption));
        // The lyrics are loaded, but no tick has run yet, so no line is current.
        EXPECT_EQ(f.Lyrics.LrcLine, -1);
        fx.Close();
    }
}

TEST_F(LyricsWindow, AnInactiveWindowLooksNothingUpAndItsActivationDoes) {
    const QString bare = fx.AddTrack(QStringLiteral("bare.mp3"), 60);
    const QString song = fx.AddTrack(QStringLiteral("song.mp3"), 60);
    Lrc(QStringLiteral("song.lrc"), kThreeLines);
    TForm1& f = Play({bare, song});
    // bare.mp3 has no file beside it, hence -1.
    EXPECT_EQ(Caption(), u"Select lrc -1"_s) << "nothing found";
    EXPECT_FALSE(f.Lyrics.LrcLoaded);

    f.FormDeactivate();
    f.btnNext.Click();
    ASSERT_EQ(f.Order.CurrentEntry, 1);
    // Moving on while inactive stops the old lyrics and their caption number, but the lookup for
    // song.mp3 waits.
    EXPECT_EQ(Caption(), u"Select lrc"_s) << "stopped, and no lookup while inactive";
    EXPECT_TRUE(f.Lyrics.LrcTimes.isEmpty());

    // Activation runs the lookup that was held back for the playing track.
    f.FormActivate();
    EXPECT_EQ(f.Lyrics.LrcTimes, (QList<int>{10, 20, 30}));
    EXPECT_EQ(Caption(), u"Select lrc 0"_s);
    // Loaded lyrics are not looked up again on the next activation.
    QFile::remove(fx.folder.file(QStringLiteral("music/song.lrc")));
    f.FormDeactivate();
    f.FormActivate();
    // If activation looked the lyrics up again, the removed file would leave LrcLoaded false.
    EXPECT_TRUE(f.Lyrics.LrcLoaded);
    // Paused: the activation leaves everything alone.
    f.btnPlay.Click();
    // LrcLoaded is forced false so that a lookup on this activation would show in the caption; it
    // stays at 0.
    f.Lyrics.LrcLoaded = false;
    f.FormDeactivate();
    f.FormActivate();
    EXPECT_EQ(Caption(), u"Select lrc 0"_s);
}

TEST_F(LyricsWindow, StopClearsTheTableAndTheCaption) {
    const QString song = fx.AddTrack(QStringLiteral("song.mp3"), 60);
    Lrc(QStringLiteral("song.lrc"), kThreeLines);
    TForm1& f = Play({song});
    EXPECT_EQ(RowAt(15), u"one.."_s);
    // The stream ends as it does after the last track; the tick that follows sees playback
    // stopped.
    scripted::StopStream();  // the end of the last track: playback stops
    fx.Advance(100);
    ASSERT_FALSE(f.Playback.Playing);
    EXPECT_TRUE(f.Lyrics.LrcTimes.isEmpty());
    EXPECT_TRUE(f.Lyrics.LrcTexts.isEmpty());
    EXPECT_FALSE(f.Lyrics.LrcLoaded);
    EXPECT_EQ(f.Lyrics.LrcNo, 0);
    EXPECT_EQ(Caption(), u"Select lrc"_s);
    EXPECT_EQ(Row(), u"song.mp3"_s) << "the row has its title back";
}

TEST_F(LyricsWindow, ShowLrcOffHidesTheLyricsAndOnLooksThemUpAgain) {
    const QString song = fx.AddTrack(QStringLiteral("song.mp3"), 60);
    Lrc(QStringLiteral("song.lrc"), kThreeLines);
    // page=2 opens the lyrics page, which is what makes lbLRC visible.
    TForm1& f = Play({song}, {QStringLiteral("page=2")});
    ASSERT_TRUE(f.lbLRC.Visible);
    EXPECT_TRUE(PageTexts().contains(u"two"_s));

    TapOption(RowShowLrc);
    ASSERT_FALSE(f.Option(RowShowLrc));
    EXPECT_FALSE(f.Lyrics.LrcLoaded);
    EXPECT_EQ(f.Lyrics.LrcLine, -1);
    EXPECT_EQ(f.Lyrics.LrcShownLine, -1);
    // The track is 60 seconds long, hence 1:00.
    EXPECT_EQ(PageTexts(), QStringList{u"1:00"_s}) << "only the duration";
    scripted::SetPosition(15);
    fx.Advance(300);
    EXPECT_EQ(f.Lyrics.LrcLine, -1) << "the monitor leaves hidden lyrics alone";

    // Switched on again, the file is read again and a new monitor follows it.
    QFile::remove(fx.folder.file(QStringLiteral("music/song.lrc")));
    // New content proves that switching the option back on reads the file again instead of reusing
    // the old table.
    Lrc(QStringLiteral("song.lrc"), "[00:01.00]uno\r\n");
    TapOption(RowShowLrc);
    EXPECT_EQ(f.Lyrics.LrcTexts, QStringList{u"uno"_s});
    EXPECT_EQ(Caption(), u"Select lrc 0"_s);
    fx.Advance(100);
    EXPECT_EQ(f.Lyrics.LrcLine, 0);
}

TEST_F(LyricsWindow, SelectLrcComesBackToTheOnlyCandidateWithItsFileIntact) {
    // A downloaded candidate under the artist-and-title name; the track's
    // name has no artist, which the player writes as "_".
    const QString song = fx.AddTrack(QStringLiteral("song.mp3"), 60);
    const QByteArray candidate = "[no:1]\r\n[00:01.00]one\r\n[00:02.00]two\r\n";
    // The artist part of the name is "_", matching a track name without an artist.
    const QString named = Lrc(QStringLiteral("_ - song.lrc"), candidate);
    TForm1& f = Play({song}, {QStringLiteral("download_lrc=1")});
    // The candidate is in use, not the track's own lyrics, so the number is 1.
    EXPECT_EQ(f.Lyrics.LrcNo, 1);
    EXPECT_EQ(Caption(), u"Select lrc 1"_s);
    EXPECT_EQ(RowAt(15), u"one.."_s);

    // Nothing can be downloaded: the cycle ends at the lyrics it started from.
    TapOption(RowSelectLrc);
    EXPECT_FALSE(f.ListBox1.Visible) << "the menu closes";
    EXPECT_EQ(Row(), u"song.mp3"_s) << "the row has its title back";
    EXPECT_EQ(Caption(), u"Select lrc 1"_s);
    EXPECT_EQ(f.Lyrics.LrcTexts, (QStringList{u"one"_s, u"two"_s}));
    EXPECT_FALSE(f.Lyrics.LrcDownloading);
    QFile file(named);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), candidate);
    // No file of the same name with the .lr~ ending is left behind.
    EXPECT_FALSE(QFile::exists(fx.folder.file(QStringLiteral("music/_ - song.lr~"))));
}

TEST_F(LyricsWindow, PlainLyricsOfTheUserAreNeverDeleted) {
    const QString song = fx.AddTrack(QStringLiteral("song.mp3"), 60);
    // Lines without time stamps make no table, so nothing is loaded and the number stays -1.
    const QString own = Lrc(QStringLiteral("song.lrc"), "just words\r\nwithout times\r\n");
    TForm1& f = Play({song}, {QStringLiteral("download_lrc=1")});
    EXPECT_EQ(Caption(), u"Select lrc -1"_s);
    TapOption(RowSelectLrc);
    EXPECT_EQ(Caption(), u"Select lrc -1"_s);
    EXPECT_FALSE(f.Lyrics.LrcLoaded);
    EXPECT_TRUE(QFile::exists(own));
}

TEST_F(LyricsWindow, TheRowFollowsTheLinesOfTheFile) {
    const QString a = fx.AddTrack(QStringLiteral("a.mp3"), 60);
    const QString b = fx.AddTrack(QStringLiteral("b.mp3"), 60);
    Lrc(QStringLiteral("a.lrc"), kThreeLines);
    // The two lines come back sorted as 50 and 80 tenths.
    Lrc(QStringLiteral("b.lrc"), "[00:08.00]second\n[00:05.00]first\n");  // LF only, out of order
    TForm1& f = Play({a, b});
    struct Step {
        int t;
        const char16_t* row;
    };
    // A line shows only once the position is past its stamp. At 10, the row still holds the title;
    // at 11, it shows "one..".
    for (const Step s : {Step{5, u"a.mp3"}, Step{10, u"a.mp3"}, Step{11, u"one.."}, Step{20, u"one.."},
                         Step{21, u"two.."}, Step{30, u"two.."}, Step{31, u"three."}, Step{90, u"three."}}) {
        EXPECT_EQ(RowAt(s.t), QString::fromUtf16(s.row)) << s.t;
    }
    f.btnNext.Click();
    EXPECT_EQ(Row(0), u"a.mp3"_s) << "the stopped row has its title back";
    // On b, the row shows "..." from 30 until past the first line at 50.
    for (const Step s : {Step{20, u"b.mp3"}, Step{29, u"b.mp3"}, Step{30, u"..."}, Step{50, u"..."},
                         Step{51, u"first.."}, Step{81, u"second."}}) {
        scripted::SetPosition(s.t);
        fx.Advance(100);
        EXPECT_EQ(Row(1), QString::fromUtf16(s.row)) << s.t;
    }
}

TEST_F(LyricsWindow, TheRowGetsItsTitleBackFromSelectLrcAndShowLrcOff) {
    const QString song = fx.AddTrack(QStringLiteral("song.mp3"), 60);
    Lrc(QStringLiteral("song.lrc"), kThreeLines);
    TForm1& f = Play({song}, {QStringLiteral("download_lrc=1")});
    EXPECT_EQ(RowAt(25), u"two.."_s);
    TapOption(RowSelectLrc);
    EXPECT_EQ(Row(), u"song.mp3"_s);
    // Only the own file exists, so the select-lrc cycle comes back to 0.
    EXPECT_EQ(Caption(), u"Select lrc 0"_s) << "the own file again: nothing else to choose";
    EXPECT_EQ(RowAt(25), u"two.."_s) << "the new lookup's first tick";

    TapOption(RowShowLrc);
    EXPECT_EQ(Row(), u"song.mp3"_s);
    // With lyrics off, later ticks leave the title in place.
    EXPECT_EQ(RowAt(35), u"song.mp3"_s) << "and keeps it";
    EXPECT_FALSE(f.Option(RowShowLrc));
}

TEST_F(LyricsWindow, ThePageScrollsForwardAndJumpsBackOnASeek) {
    const QString song = fx.AddTrack(QStringLiteral("song.mp3"), 60);
    Lrc(QStringLiteral("song.lrc"), kThreeLines);
    TForm1& f = Play({song}, {QStringLiteral("page=2")});
    ASSERT_TRUE(f.lbLRC.Visible);
    ASSERT_FALSE(f.MList.Visible);
    // Lines are two line heights apart, so a step to the next line scrolls by 2h.
    const int h = f.Layout.LineHeight;
    ASSERT_GT(h, 0);

    scripted::SetPosition(25);
    std::uint64_t paints = f.lbLRC.PaintSerial();
    std::vector<int> offsets;
    for (int tick = 0; tick < 3; ++tick) {
        fx.Advance(100);
        offsets.push_back(f.Lyrics.LrcScroll);
    }
    // The offset starts just under one step and shrinks by a third each tick, using integer
    // division. With h = 20: 39 * 2 / 3 = 26, then 26 - 13 = 13, then 0.
    EXPECT_EQ(offsets, (std::vector<int>{(2 * h - 1) * 2 / 3, (2 * h - 1) * 2 / 3 - (2 * h - 1) / 3, 0}));
    EXPECT_EQ(f.Lyrics.LrcShownLine, 1);
    // Each of the three ticks that moves the offset repaints once.
    EXPECT_EQ(f.lbLRC.PaintSerial(), paints + 3) << "one repaint per step";
    fx.Advance(500);
    EXPECT_EQ(f.lbLRC.PaintSerial(), paints + 3) << "none at rest";
    // The playlist is hidden on this page, so the current line is not written into the row.
    EXPECT_EQ(Row(), u"song.mp3"_s) << "the hidden row is not written";

    // Back by a seek: the earlier line at once.
    f.TrackBar1.SetValue(15);
    paints = f.lbLRC.PaintSerial();
    fx.Advance(100);
    EXPECT_EQ(f.Lyrics.LrcLine, 0);
    EXPECT_EQ(f.Lyrics.LrcShownLine, 0);
    EXPECT_EQ(f.Lyrics.LrcScroll, 0);
    fx.Advance(300);
    // Neither the seek's tick nor the rest ticks after it raise the paint serial.
    EXPECT_EQ(f.lbLRC.PaintSerial(), paints);
}

}  // namespace
}  // namespace lirra::test
