// The cover on a real window model: tracks with real tags and embedded
// pictures written through TagLib, real picture files beside them, played on
// the scripted engine.
#include <QBuffer>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <taglib/id3v2tag.h>
#include <taglib/wavfile.h>

#include "tests/cover/embedded_cover.h"
#include "tests/cover/picture_bytes.h"
#include "tests/support/window_fixture.h"

using namespace Qt::StringLiterals;

namespace lirra::test {
namespace {

// Fixture whose helpers all work on the one WindowFixture `fx`. Track and File put files under
// music/. Play writes the settings and the playlist and restarts the window. The other helpers
// read the restarted form through fx.form(), so they only mean something after Play.
class CoverWindow : public ::testing::Test {
protected:
    // A WAV track in music/ tagged with `artist` and `album`, and `picture`
    // embedded as its front cover when not empty.
    QString Track(const QString& name, const QString& artist, const QString& album,
                  const QByteArray& picture = {}) {
        // The WAV body is written before TagLib opens `path`, so the tag goes into a file that
        // already holds audio; the path AddTrack returns is expected to name this music/ file.
        const QString path = fx.AddTrack(name, 60);
        fx.folder.writeFile(u"music/"_s + name, MakeWav(0.2));
        TagLib::RIFF::WAV::File file(QFile::encodeName(path).constData());
        TagLib::ID3v2::Tag* tag = file.ID3v2Tag();
        // toStdString yields UTF-8, so the strings are marked UTF8 for TagLib; marking them
        // Latin-1 would garble any non-ASCII name.
        tag->setArtist(TagLib::String(artist.toStdString(), TagLib::String::UTF8));
        tag->setTitle(TagLib::String(name.toStdString(), TagLib::String::UTF8));
        tag->setAlbum(TagLib::String(album.toStdString(), TagLib::String::UTF8));
        // An empty picture adds no picture frame at all, which lets a test rely on folder files
        // alone.
        if (!picture.isEmpty()) EmbedFrontCover(tag, picture);
        // EXPECT rather than ASSERT, because gtest's ASSERT cannot be used in a function that
        // returns a value; a failed save is reported and the test goes on.
        EXPECT_TRUE(file.save());
        return path;
    }
    // Writes loose bytes beside the tracks, such as folder pictures or damaged files, and returns
    // the written path.
    QString File(const QString& name, const QByteArray& bytes) {
        return fx.folder.writeFile(u"music/"_s + name, bytes);
    }
    // A window over one playlist of `entries` on the lyrics page, playing row `row`.
    TForm1& Play(const QStringList& entries, int row = 0, QStringList settings = {}) {
        // The caller's settings come first and these three are appended to them, e.g.
        // download_cover=1 followed by the fixed three.
        settings << u"auto_play=0"_s << u"sort=0"_s << u"page=2"_s;
        fx.WriteSettings(settings);
        // The playlist is the #EXTM3U header followed by `entries` in order, so `row` indexes
        // `entries` directly.
        fx.WritePlaylist(u"list.m3u8"_s, QStringList{u"#EXTM3U"_s} + entries);
        // Restart reads the settings and playlist written just above, so both must be on disk
        // before it.
        TForm1& f = fx.Restart();
        f.Order.SelectedEntry = row;
        f.PlaySelected();
        return f;
    }
    void PlayRow(int row) {
        fx.form().Order.SelectedEntry = row;
        fx.form().PlaySelected();
    }
    // Forces full alpha so the pixel compares equal to QColor::rgb(), which is opaque: a blue
    // cover gives 0xFF0000FF. The middle pixel is the one that survives any crop.
    QRgb Centre() {
        const QImage& bitmap = fx.form().Cover.CoverBitmap;
        return bitmap.pixel(bitmap.width() / 2, bitmap.height() / 2) | 0xFF000000;
    }
    // Whether the lyrics page outlines its texts (it does over a cover).
    bool Outlined() {
        // Paints on an empty canvas only to collect the text runs; a single run without outline
        // offsets makes the answer false.
        const QList<TLyricsText> texts = fx.form().lbLRCPaint(TLyricsCanvas{});
        // An empty list would make the loop pass vacuously, so it fails the test here and yields
        // false below.
        EXPECT_FALSE(texts.isEmpty());
        for (const TLyricsText& t : texts)
            if (t.OutlineOffsets.isEmpty()) return false;
        return !texts.isEmpty();
    }
    // How the form would paint a 360 x 560 background over black; the tests read its Source crop,
    // Target rectangle and Picture.
    TCoverPaint Background() { return fx.form().FormPaint(0xFF000000, QRectF(0, 0, 360, 560)); }

    WindowFixture fx;
};

// Three red folder files compete with a blue embedded picture, so a blue centre proves the
// embedded one won. The 2000 x 1000 picture becomes 1120 x 560, scaled to the 560 height at its
// 2:1 shape, and its CoverKey stays empty, unlike the folder-file case below.
TEST_F(CoverWindow, AnEmbeddedPictureWinsOverEveryFolderFileAndTheLinesAreOutlinedOverIt) {
    File(u"cover.jpg"_s, PictureBytes({50, 50}, Qt::red, "JPG"));
    File(u"Artist - Album.png"_s, PictureBytes({50, 50}, Qt::red));
    File(u"song.png"_s, PictureBytes({50, 50}, Qt::red));
    const QString song =
        Track(u"song.wav"_s, u"Artist"_s, u"Album"_s, PictureBytes({2000, 1000}, Qt::blue));
    TForm1& f = Play({song});
    ASSERT_TRUE(f.lbLRC.Visible);
    ASSERT_FALSE(f.Cover.CoverBitmap.isNull());
    EXPECT_EQ(Centre(), QColor(Qt::blue).rgb());
    EXPECT_EQ(f.Cover.CoverBitmap.size(), QSize(1120, 560));
    EXPECT_TRUE(f.Cover.CoverKey.isEmpty());
    EXPECT_TRUE(Outlined());
    const TCoverPaint paint = Background();
    // The crop is centred: (1120 - 360) / 2 = 380 from the left, 360 wide.
    EXPECT_EQ(paint.Source, QRectF(380, 0, 360, 560)) << "the sides are cropped";

    // Switched off, the picture goes and so does the outline; switched on,
    // it is chosen again.
    f.btnMenuClick();  // the options menu: marks set there are the user's
    // Unchecking clears the bitmap at once, with no new PlaySelected.
    f.ListBox1.SetRowChecked(RowShowCover, false);
    EXPECT_TRUE(f.Cover.CoverBitmap.isNull());
    EXPECT_FALSE(Outlined());
    EXPECT_TRUE(Background().Picture.isNull());
    // Rechecking chooses the embedded picture again from the same playing track.
    f.ListBox1.SetRowChecked(RowShowCover, true);
    EXPECT_EQ(Centre(), QColor(Qt::blue).rgb());
    EXPECT_TRUE(fx.messages.isEmpty());
}

// The 2000 x 1000 green "front" file beats the 50 x 50 red album file and the yellow Folder.JPG.
// Track two has the same tags, hence the same key, and its bitmap keeps its cacheKey. Track
// three's tags match no named file, so Folder.JPG is used.
TEST_F(CoverWindow, TheNextTrackOfTheAlbumKeepsTheFolderPictureAndAnotherAlbumChangesIt) {
    File(u"Artist - Album - front.jpg"_s, PictureBytes({2000, 1000}, Qt::green, "JPG"));
    File(u"Artist - Album.jpg"_s, PictureBytes({50, 50}, Qt::red, "JPG"));
    File(u"Folder.JPG"_s, PictureBytes({300, 200}, Qt::yellow, "JPG"));
    const QString one = Track(u"one.wav"_s, u"Artist"_s, u"Album"_s);
    const QString two = Track(u"two.wav"_s, u"Artist"_s, u"Album"_s);
    const QString other = Track(u"three.wav"_s, u"Someone"_s, u"Else"_s);
    TForm1& f = Play({one, two, other});
    ASSERT_EQ(f.Cover.CoverBitmap.size(), QSize(1120, 560));
    EXPECT_GT(qGreen(Centre()), 200);
    EXPECT_EQ(f.Cover.CoverKey, u"artist - album"_s);  // the tags' names are kept lower-case
    const qint64 first = f.Cover.CoverBitmap.cacheKey();

    PlayRow(1);
    EXPECT_EQ(f.Cover.CoverBitmap.cacheKey(), first) << "not decoded again";

    PlayRow(2);
    // 300 x 200 fits inside the 360 x 560 area, so the bitmap keeps its size and only the drawing
    // stretches it.
    EXPECT_EQ(f.Cover.CoverBitmap.size(), QSize(300, 200))
        << "smaller than the window: kept at its size";
    // Yellow shows as both red and green high.
    EXPECT_GT(qRed(Centre()), 200);
    EXPECT_GT(qGreen(Centre()), 200);
    EXPECT_EQ(Background().Target, QRectF(0, 0, 361, 561))
        << "and enlarged to the window when drawn";
}

// Three unreadable sources: a fake cover.jpg, a PNG cut to its first 80 bytes and an embedded
// frame that holds no whole picture. Playback still runs, with no cover, no outline and no
// message.
TEST_F(CoverWindow, DamagedPicturesShowNoCoverAndNoMessage) {
    File(u"cover.jpg"_s, "\xFF\xD8\xFF\xE0 not really a jpeg");
    File(u"Folder.png"_s, PictureBytes({400, 400}, Qt::red).left(80));
    const QString song = Track(u"song.wav"_s, u"Artist"_s, u"Album"_s, "\x89PNG damaged");
    TForm1& f = Play({song}, 0, {u"download_cover=1"_s});
    EXPECT_TRUE(f.Playback.Playing);
    EXPECT_TRUE(f.Cover.CoverBitmap.isNull());
    EXPECT_FALSE(f.Lyrics.CoverDownloading) << "no download starts without an HTTP client";
    EXPECT_FALSE(Outlined());
    EXPECT_TRUE(fx.messages.isEmpty());
}

// The 3000 x 3000 folder.png is first reduced to 560 x 560. While the window is inactive, a change
// of track only sets CoverPending. FormActivate then chooses the cover at ratio 2, which makes 560
// * 2 = 1120.
TEST_F(CoverWindow, AnInactiveWindowChoosesTheCoverWhenItComesBack) {
    File(u"folder.png"_s, PictureBytes({3000, 3000}, Qt::blue));
    const QString one = Track(u"one.wav"_s, u"Artist"_s, u"Album"_s);
    const QString two = Track(u"two.wav"_s, u"Other"_s, u"Disc"_s);
    TForm1& f = Play({one, two});
    ASSERT_EQ(f.Cover.CoverBitmap.size(), QSize(560, 560));
    f.FormDeactivate();
    f.Cover.PixelRatio = 2;  // moved to a 2x screen meanwhile
    PlayRow(1);
    EXPECT_TRUE(f.Cover.CoverPending);
    f.FormActivate();
    EXPECT_FALSE(f.Cover.CoverPending);
    EXPECT_EQ(f.Cover.CoverBitmap.size(), QSize(1120, 1120)) << "reduced to the screen's pixels";
}

// CoverFiles lists the picture files found for the playing track's folder; both clearing paths
// must empty it and drop the bitmap.
TEST_F(CoverWindow, ANewPlaylistAndAnEmptiedListForgetThePicturesFound) {
    File(u"folder.png"_s, PictureBytes({30, 30}, Qt::blue));
    const QString song = Track(u"song.wav"_s, u"Artist"_s, u"Album"_s);
    TForm1& f = Play({song});
    EXPECT_EQ(f.Cover.CoverFiles, QStringList{fx.folder.file(u"music/folder.png"_s)});
    f.Playback.Playing = false;
    f.StopPlayback();
    f.ClearTrackList();
    // The second call runs with nothing to clear and must not bring anything back.
    f.ClearTrackList();  // already empty, nothing playing
    EXPECT_TRUE(f.Cover.CoverFiles.isEmpty());
    EXPECT_TRUE(f.Cover.CoverBitmap.isNull());
}

}  // namespace
}  // namespace lirra::test
