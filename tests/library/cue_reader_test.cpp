/*
 * Tests ReadCueSheet on a started window. Each test writes audio files into the music folder made
 * in SetUp and registers their lengths with the scripted engine. It then writes a sheet beside
 * them, so the sheet's relative FILE names find their audio. The checks cover the count returned,
 * the rows added to MList, and how the selected row, the playing row and the current entry shift.
 */
#include <gtest/gtest.h>

#include "tests/support/window_fixture.h"
#include "tests/library/cue_worked_example.h"
#include "tests/support/list_rows.h"

namespace lirra {
namespace {

using namespace Qt::StringLiterals;

class CueReader : public ::testing::Test {
protected:
    void SetUp() override {
        form = &window.Restart();
        folder = window.folder.makeDir(u"music"_s);
    }
    // An audio file the scripted engine measures as `tenths` long.
    QString Audio(const QString& name, int tenths) {
        // The file has to exist on disk for its FILE line to resolve. Its length comes only from
        // the next line: for example, 4879 tenths ends the last worked-example segment.
        const QString path = window.folder.writeFile(u"music/"_s + name, "x");
        test::scripted::AddFile(path, tenths);
        return path;
    }
    QString Sheet(const QString& name, const QString& text) {
        return window.folder.writeFile(u"music/"_s + name, text.toUtf8());
    }

    test::WindowFixture window;
    TForm1* form = nullptr;
    QString folder;
};

TEST_F(CueReader, WorkedExampleReplacesTheWholeFileRow) {
    const QString live = Audio(u"Live.flac"_s, 4879);
    const QString sheet = Sheet(u"Live.cue"_s, test::WorkedExampleSheet());
    // The whole file is listed and selected, between two other rows.
    form->MList.EditItems() = {{u"x"_s, u"/x.mp3"_s, {}, false},
                               {u"Live.flac"_s, live.toUpper().replace(folder.toUpper(), folder), {}, false},
                               {u"y"_s, u"/y.mp3"_s, {}, false}};
    form->MList.SetItemIndex(1);
    form->Order.SelectedEntry = 1;
    form->Playback.NowPlaying.Item = 2;  // "y" plays
    form->Order.CurrentEntry = 2;
    // CueSheetNo 1 supplies the first half of the "0101" and "0102" prefixes.
    form->Lists.CueSheetNo = 1;
    form->Lists.PlaylistDirty = false;

    // The count returned is the number of rows added. Both tracks go to the end. The whole-file
    // row at index 1 is removed, even though its listed path differs from the file on disk in
    // letter case.
    EXPECT_EQ(form->ReadCueSheet(sheet), 2);
    const TListItems& items = form->MList.Items();
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[2].Text, u"0101 Band - Intro"_s);
    EXPECT_EQ(items[2].Detail, live + u"|0|2500*Live at Home"_s);
    EXPECT_EQ(items[3].Text, u"0102 Guest - Song"_s);
    EXPECT_EQ(items[3].Detail, live + u"|2500|4879*Live at Home"_s);
    EXPECT_EQ(form->MList.ItemIndex(), 1);  // the row that took the removed row's place
    EXPECT_EQ(form->Playback.NowPlaying.Item, 1);     // still "y"
    EXPECT_EQ(form->Order.CurrentEntry, 1);
    EXPECT_TRUE(form->Lists.PlaylistDirty);

    // Read again: nothing new.
    EXPECT_EQ(form->ReadCueSheet(sheet), 0);
    // Rows already listed are not added a second time, so the count stays at 4.
    EXPECT_EQ(form->MList.Count(), 4);
}

TEST_F(CueReader, LongMixesAndMissingFiles) {
    const QString mix = Audio(u"mix.wav"_s, 72000);
    const QString sheet = Sheet(u"mix.cue"_s, uR"(FILE "mix.wav" WAVE
TRACK 01 AUDIO
INDEX 01 00:00:00
TRACK 02 AUDIO
INDEX 01 100:00:00
FILE "missing.wav" WAVE
TRACK 01 AUDIO
INDEX 01 00:00:00
)"_s);
    // Sheet number 3 gives the "03" prefix. Tracks with no TITLE or PERFORMER fall back to the
    // audio file's base name plus the ordinal, as in "0302 - mix 2".
    form->Lists.CueSheetNo = 3;
    EXPECT_EQ(form->ReadCueSheet(sheet), 2);
    // 100:00:00 is 6000 s, so track 1 runs from 0 to 60000 tenths and track 2 from there to the
    // measured 72000. The block for missing.wav adds no row.
    EXPECT_EQ(test::RowDetails(form->MList), (QStringList{mix + u"|0|60000"_s, mix + u"|60000|72000"_s}));
    EXPECT_EQ(form->MList.Items()[1].Text, u"0302 - mix 2"_s);

    // A missing sheet, and a sheet whose first file is missing, add nothing.
    EXPECT_EQ(form->ReadCueSheet(folder + u"none.cue"_s), 0);
    EXPECT_EQ(form->ReadCueSheet(Sheet(u"gone.cue"_s, u"FILE \"gone.wav\" WAVE\nTRACK 01 AUDIO\n"_s)), 0);
    EXPECT_EQ(form->MList.Count(), 2);
}

}  // namespace
}  // namespace lirra
