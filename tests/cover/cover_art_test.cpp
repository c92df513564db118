// The cover choice, the reduction and the background's draw data, with real
// picture files written by the test through QImage.
#include "cover/cover_art.h"

#include <vector>

#include <QBuffer>
#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include "tests/cover/picture_bytes.h"
#include "tests/support/temp_folders.h"

using namespace Qt::StringLiterals;

namespace lirra {
using test::PictureBytes;
using test::TempFolder;
namespace {

// Slot 0 means the name is not a cover name, and a lower nonzero slot is the better choice. The
// track name passed is "Song" in every case, so only "Song.JPG" reaches slot 1. Matching ignores
// case, as "artist - album - Front.jpg" and "FRONT.gif" show.
TEST(CoverSlot, NamesTakeTheirSlots) {
    struct Case {
        const char16_t* name;
        const char16_t* artist;
        const char16_t* album;
        int slot;
    };
    const Case cases[] = {
        {u"Song.JPG", u"Artist", u"Album", 1},  // the audio file's own name
        {u"artist - album - Front.jpg", u"Artist", u"Album", 2},
        {u"Artist - Album.png", u"Artist", u"Album", 3},
        {u"Album cover.jpg", u"Artist", u"Album", 4},
        {u"Album.jpg", u"Artist", u"Album", 5},
        {u"cover.jpg", u"Artist", u"Album", 6},
        {u"FRONT.gif", u"Artist", u"Album", 6},
        {u"my-cover.jpg", u"Artist", u"Album", 0},  // a dash keeps it out of slot 6
        {u"Folder.JPG", u"Artist", u"Album", 7},
        {u"folder2.jpg", u"Artist", u"Album", 0},
        {u"AlbumArt_{x}_Large.jpg", u"Artist", u"Album", 5},  // "Album" is in "AlbumArt"
        {u"AlbumArt_{x}_Large.jpg", u"Artist", u"Disc", 8},
        {u"AlbumArtSmall.jpg", u"Artist", u"Disc", 9},
        {u"AlbumArt-Large.jpg", u"Artist", u"Disc", 0},
        // Without an album slots 2 to 5 match nothing, even for a name
        // holding the artist.
        {u"Artist - Live.jpg", u"Artist", u"", 0},
        {u"Artist cover.jpg", u"Artist", u"", 6},
        {u"Artist.jpg", u"", u"", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CoverSlot(QString::fromUtf16(c.name), u"Song"_s, QString::fromUtf16(c.artist),
                            QString::fromUtf16(c.album)),
                  c.slot)
            << QString::fromUtf16(c.name).toStdString() << " / "
            << QString::fromUtf16(c.album).toStdString();
    }
}

// The chosen file has the lowest nonzero slot among files directly in the track's folder:
// "track.png" (slot 1) beats an artist-album-front name (slot 2), and "cover.jpg" (6) beats
// "Folder.JPG" (7). With no album, "Album.jpg" scores 0, so "folder.jpg" wins. Equal slots keep
// the earlier file.
TEST(ChooseCoverFile, TheLowestSlotOfTheTracksOwnFolderWins) {
    const QString dir = u"/m/a/"_s;
    struct Case {
        QStringList names;
        QString album;
        QString chosen;  // name, empty for none
    };
    const std::vector<Case> cases = {
        {{u"cover.jpg"_s, u"Artist - Album.png"_s}, u"Album"_s, u"Artist - Album.png"_s},
        {{u"Artist - Album.jpg"_s, u"Artist - Album - front.jpg"_s},
         u"Album"_s,
         u"Artist - Album - front.jpg"_s},
        {{u"my-cover.jpg"_s}, u"Album"_s, {}},
        {{u"my-cover.jpg"_s, u"Folder.JPG"_s}, u"Album"_s, u"Folder.JPG"_s},
        {{u"Folder.JPG"_s, u"cover.jpg"_s}, u"Album"_s, u"cover.jpg"_s},
        {{u"Album.jpg"_s, u"folder.jpg"_s}, {}, u"folder.jpg"_s},
        {{u"b cover.jpg"_s, u"a cover.jpg"_s},
         u"Album"_s,
         u"b cover.jpg"_s},  // ties: the first found
        {{u"track.png"_s, u"Artist - Album - front.jpg"_s}, u"Album"_s, u"track.png"_s},
    };
    for (const Case& c : cases) {
        QStringList files;
        for (const QString& n : c.names) files << dir + n;
        // A better name in another folder, even one below, never counts.
        files << u"/m/b/Artist - Album - cover.jpg"_s << dir + u"sub/Artist - Album - cover.jpg"_s;
        const QString expected = c.chosen.isEmpty() ? QString() : dir + c.chosen;
        EXPECT_EQ(ChooseCoverFile(files, dir, u"track"_s, u"Artist"_s, c.album), expected)
            << c.names.join(u", ").toStdString();
    }
}

// A picture larger than the window in both directions is scaled by the larger of the two ratios,
// so it still covers the window: 2000×1000 in 360×560 uses max(0.18, 0.56) = 0.56 and becomes
// 1120×560, and 1000×3000 uses 0.36 and becomes 360×1080. Equal in one direction, as with 360×561,
// counts as not larger.
TEST(ReducedCoverSize, OnlyAPictureLargerInBothDirectionsShrinks) {
    struct Case {
        QSize picture, window, kept;
    };
    const Case cases[] = {
        {{2000, 1000}, {360, 560}, {1120, 560}},   {{1000, 3000}, {360, 560}, {360, 1080}},
        {{4000, 4000}, {720, 1120}, {1120, 1120}},  // a 2x screen
        {{300, 200}, {360, 560}, {300, 200}},       // smaller: kept, enlarged when drawn
        {{2000, 500}, {360, 560}, {2000, 500}},     // wider only: kept
        {{360, 561}, {360, 560}, {360, 561}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReducedCoverSize(c.picture, c.window), c.kept) << c.picture.width();
}

TEST(DecodeCover, DecodesAtTheReducedSizeAndTakesNoPictureSilently) {
    TempFolder folder;
    const QString big = folder.writeFile(u"big.jpg"_s, PictureBytes({2000, 1000}, Qt::red, "JPG"));
    const QImage reduced = DecodeCoverFile(big, {360, 560});
    // Decoded at the size ReducedCoverSize gives; the colour check uses a threshold because JPEG
    // is lossy.
    EXPECT_EQ(reduced.size(), QSize(1120, 560));
    EXPECT_GT(qRed(reduced.pixel(560, 280)), 200);

    // Named by its extension, decoded by its content.
    const QString png =
        folder.writeFile(u"really-png.jpg"_s, PictureBytes({20, 10}, Qt::blue, "PNG"));
    EXPECT_EQ(DecodeCoverFile(png, {360, 560}).size(), QSize(20, 10));
    EXPECT_EQ(DecodeCoverData(PictureBytes({30, 40}, Qt::green, "BMP"), {360, 560}).size(),
              QSize(30, 40));
    // Qt reads GIF but does not write it: one red pixel, written by hand.
    static const char kGif[] =
        "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\x00"
        ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;";
    const QImage gif = DecodeCoverData(QByteArray(kGif, sizeof kGif - 1), {360, 560});
    ASSERT_EQ(gif.size(), QSize(1, 1));
    EXPECT_EQ(qRed(gif.pixel(0, 0)), 255);

    // Cut to 60 bytes, the data keeps the start of a real PNG but not a whole image. This, plain
    // text and empty bytes must all give a null image from both entry points, as must a missing
    // file.
    QByteArray truncated = PictureBytes({400, 400}, Qt::red, "PNG");
    truncated.truncate(60);
    for (const QByteArray& damaged :
         {QByteArray("not a picture at all"), truncated, QByteArray()}) {
        EXPECT_TRUE(
            DecodeCoverFile(folder.writeFile(u"damaged.png"_s, damaged), {360, 560}).isNull());
        EXPECT_TRUE(DecodeCoverData(damaged, {360, 560}).isNull());
    }
    EXPECT_TRUE(DecodeCoverFile(folder.file(u"missing.jpg"_s), {360, 560}).isNull());
}

// makeDir's result ends with a separator, as the expected paths append names directly. Only files
// with picture extensions are listed, in any case; a file named just "jpg" and a folder named
// "folder.png" are not.
TEST(ListCoverFiles, ListsEachFolderOnceAndOnlyItsPictures) {
    TempFolder folder;
    const QString a = folder.makeDir(u"a"_s);
    const QString ab = folder.makeDir(u"x/a"_s);
    folder.writeFile(u"a/cover.JPG"_s, "x");
    folder.writeFile(u"a/song.mp3"_s, "x");
    folder.writeFile(u"a/notes.txt"_s, "x");
    folder.writeFile(u"a/jpg"_s, "x");
    folder.makeDir(u"a/folder.png"_s);  // a folder, not a picture
    folder.writeFile(u"x/a/folder.gif"_s, "x");

    CoverState cover;
    cover.CoverKey = u"Artist - Album"_s;
    // true starts a fresh listing and clears CoverKey, while false appends a folder only the first
    // time it is seen.
    ListCoverFiles(cover, a, true);
    EXPECT_EQ(cover.CoverFiles, QStringList{a + u"cover.JPG"_s});
    EXPECT_TRUE(cover.CoverKey.isEmpty()) << "a new listing lets the picture be chosen again";

    cover.CoverKey = u"Artist - Album"_s;
    ListCoverFiles(cover, a, false);
    EXPECT_EQ(cover.CoverFiles.size(), 1);
    EXPECT_EQ(cover.CoverKey, u"Artist - Album"_s) << "a folder listed before changes nothing";

    // A folder whose path ends like a listed one is still a new folder.
    ListCoverFiles(cover, ab, false);
    EXPECT_EQ(cover.CoverFiles, (QStringList{a + u"cover.JPG"_s, ab + u"folder.gif"_s}));

    ListCoverFiles(cover, ab, true);
    EXPECT_EQ(cover.CoverFiles, QStringList{ab + u"folder.gif"_s});
    ListCoverFiles(cover, QString(), true);
    EXPECT_TRUE(cover.CoverFiles.isEmpty()) << "no folder lists nothing, not the working directory";
}

// Input for a playing track with cover display on. Show marks a cover as pending, since ShowCover
// does nothing without one, and it records each download request as artist|title|album|folder,
// answering with startResult.
class ShowCoverChoice : public ::testing::Test {
protected:
    void SetUp() override {
        dir = folder.makeDir(u"music"_s);
        in.Playing = in.ShowCover = in.HasTracks = true;
        in.Entry = dir + u"01 Song.flac"_s;
        in.TrackArtist = u"Artist"_s;
        in.TrackTitle = u"Song"_s;
        in.TrackAlbum = u"Album"_s;
        in.WindowPixels = {360, 560};
    }
    CoverOutcome Show() {
        cover.CoverPending = true;
        return ShowCover(cover, downloading, in,
                         [this](const QString& artist, const QString& title, const QString& album,
                                const QString& where) {
                             started << QStringList{artist, title, album, where}.join(u'|');
                             return startResult;
                         });
    }
    QRgb Centre() const {
        return cover.CoverBitmap.pixel(cover.CoverBitmap.width() / 2,
                                       cover.CoverBitmap.height() / 2);
    }

    TempFolder folder;
    QString dir;
    CoverState cover;
    ShowCoverInput in;
    bool downloading = false;
    bool startResult = true;
    QStringList started;
};

// The folder picture is named after the entry, but the embedded one still wins and leaves no album
// key. Damaged embedded bytes fall back to the folder picture, whose choice is then kept, so the
// next call returns Unchanged.
TEST_F(ShowCoverChoice, AnEmbeddedPictureWinsAndADamagedOneFallsBackToTheFolder) {
    folder.writeFile(u"music/01 Song.png"_s, PictureBytes({10, 10}, Qt::red, "PNG"));
    ListCoverFiles(cover, dir, true);
    in.HasEmbeddedPicture = true;
    in.EmbeddedPicture = PictureBytes({10, 10}, Qt::blue, "PNG");
    EXPECT_EQ(Show(), CoverOutcome::Replaced);
    EXPECT_EQ(Centre(), QColor(Qt::blue).rgb());
    EXPECT_TRUE(cover.CoverKey.isEmpty());

    in.EmbeddedPicture = "damaged";
    EXPECT_EQ(Show(), CoverOutcome::Replaced);
    EXPECT_EQ(Centre(), QColor(Qt::red).rgb());
    EXPECT_FALSE(cover.CoverPending);
    EXPECT_EQ(Show(), CoverOutcome::Unchanged) << "the album's picture stays";
    cover.CoverPending = false;
    // With CoverPending false the call returns Unchanged, so an empty starter can be passed.
    EXPECT_EQ(ShowCover(cover, downloading, in, {}), CoverOutcome::Unchanged) << "nothing pending";
}

// The 2000×1000 album picture is decoded once; a second track of the same album returns Unchanged
// with the same cacheKey, so no new image was made.
TEST_F(ShowCoverChoice, TheNextTrackOfTheAlbumKeepsThePictureWithoutDecodingAgain) {
    folder.writeFile(u"music/Artist - Album.jpg"_s, PictureBytes({2000, 1000}, Qt::green, "JPG"));
    ListCoverFiles(cover, dir, true);
    ASSERT_EQ(Show(), CoverOutcome::Replaced);
    EXPECT_EQ(cover.CoverBitmap.size(), QSize(1120, 560));
    const qint64 first = cover.CoverBitmap.cacheKey();

    in.Entry = dir + u"02 Other.flac"_s;
    EXPECT_EQ(Show(), CoverOutcome::Unchanged);
    EXPECT_EQ(cover.CoverBitmap.cacheKey(), first);

    // A track without album information between them leaves no key behind.
    in.TrackAlbum.clear();
    folder.writeFile(u"music/03 Single.png"_s, PictureBytes({10, 10}, Qt::red, "PNG"));
    ListCoverFiles(cover, dir, true);
    in.Entry = dir + u"03 Single.flac"_s;
    ASSERT_EQ(Show(), CoverOutcome::Replaced);
    EXPECT_EQ(Centre(), QColor(Qt::red).rgb());
    in.TrackAlbum = u"Album"_s;
    in.Entry = dir + u"04 Back.flac"_s;
    // Back on the album, the picture is chosen and decoded again (Replaced), so the album-less
    // track left no stale key.
    ASSERT_EQ(Show(), CoverOutcome::Replaced);
    EXPECT_EQ(cover.CoverBitmap.size(), QSize(1120, 560));
}

// A damaged folder picture counts as none, and the old bitmap is removed. A download is asked for
// only with downloading on and an album. While lyrics are downloading, the cover request is only
// marked pending, and a pending one blocks another. A starter that returns false leaves nothing
// pending.
TEST_F(ShowCoverChoice, NoPictureRemovesTheCoverAndAsksForADownloadOnlyWithAnAlbum) {
    folder.writeFile(u"music/Artist - Album.jpg"_s, "damaged");
    ListCoverFiles(cover, dir, true);
    cover.CoverBitmap = QImage(4, 4, QImage::Format_RGB32);
    EXPECT_EQ(Show(), CoverOutcome::Removed);
    EXPECT_TRUE(cover.CoverBitmap.isNull());
    EXPECT_TRUE(started.isEmpty()) << "downloading is off";

    in.DownloadCover = true;
    in.TrackAlbum.clear();
    EXPECT_EQ(Show(), CoverOutcome::Removed);
    EXPECT_TRUE(started.isEmpty()) << "no album, no download";
    EXPECT_FALSE(downloading);

    in.TrackAlbum = u"Album"_s;
    in.LrcDownloading = true;
    Show();
    EXPECT_TRUE(started.isEmpty()) << "waits for the lyrics download";
    EXPECT_TRUE(downloading);
    Show();
    EXPECT_TRUE(started.isEmpty()) << "one pending download at a time";

    downloading = false;
    in.LrcDownloading = false;
    startResult = false;
    Show();
    EXPECT_EQ(started, QStringList{u"Artist|Song|Album|"_s + dir});
    EXPECT_FALSE(downloading) << "a download that could not start is not pending";
}

// The source band has the window's proportions and is centred in the picture: for 1120×560 in a
// 360×560 window it is 360 wide at x = (1120 − 360) / 2 = 380. The target is the window made one
// pixel wider and taller, 361×561.
TEST(PaintBackground, FillsThenDrawsTheCentredBandIntoTheWindow) {
    TCoverPaintInput in;
    in.Rect = QRectF(0, 0, 360, 560);
    in.FillColor = 0xFF101010;
    in.FormActive = in.LyricsVisible = true;

    in.Picture = QImage(1120, 560, QImage::Format_RGB32);  // sides cropped
    TCoverPaint p = PaintBackground(in);
    EXPECT_TRUE(p.Fill);
    EXPECT_EQ(p.FillRect, in.Rect);
    EXPECT_EQ(p.FillColor, 0xFF101010u);
    EXPECT_EQ(p.Source, QRectF(380, 0, 360, 560));
    EXPECT_EQ(p.Target, QRectF(0, 0, 361, 561));
    EXPECT_TRUE(p.Smooth);
    EXPECT_EQ(p.Opacity, 1.0);

    in.Picture = QImage(360, 1080, QImage::Format_RGB32);  // top and bottom cropped
    // For 360×1080 the band is centred vertically: y = (1080 − 560) / 2 = 260.
    EXPECT_EQ(PaintBackground(in).Source, QRectF(0, 260, 360, 560));

    in.Picture = QImage(90, 70, QImage::Format_RGB32);  // small: the band is enlarged
    p = PaintBackground(in);
    // For 90×70 the full height is used and the width follows the window ratio, 70 × 360 / 560 =
    // 45, centred at x = 45.
    EXPECT_DOUBLE_EQ(p.Source.width(), 70.0 * 360 / 560);
    EXPECT_DOUBLE_EQ(p.Source.center().x(), 45.0);
    EXPECT_EQ(p.Source.height(), 70);

    // Without a picture only the fill is kept.
    in.Picture = QImage();
    p = PaintBackground(in);
    EXPECT_TRUE(p.Fill);
    EXPECT_TRUE(p.Picture.isNull());

    in.Picture = QImage(90, 70, QImage::Format_RGB32);
    // An inactive window or hidden lyrics draws nothing at all, neither fill nor picture.
    for (auto [active, lyrics] : {std::pair{false, true}, std::pair{true, false}}) {
        in.FormActive = active;
        in.LyricsVisible = lyrics;
        p = PaintBackground(in);
        EXPECT_FALSE(p.Fill);
        EXPECT_TRUE(p.Picture.isNull());
    }
}

}  // namespace
}  // namespace lirra
