/*
 * Checks TextBlocks, which places texts in shared blocks and hands back QStrings that read like
 * their sources and end in a zero. The tests show that these strings outlive the TextBlocks and
 * that changing one leaves its neighbours intact. They also show that a move leaves both objects
 * usable. Tail must return the end of a string, sharing its memory when the string has memory of
 * its own.
 */
#include "platform/text_blocks.h"

#include <QList>
#include <QStringList>

#include <gtest/gtest.h>

namespace lirra {
namespace {

// Reads the code unit just past the last character, which must be zero for the strings tested.
bool EndsInNul(const QString& text) {
    return text.utf16()[text.size()] == 0;
}

// Enough texts of growing length to fill several blocks of every size.
QStringList ManyTexts() {
    QStringList texts;
    for (int i = 0; i < 5000; ++i)
        texts.append(QStringLiteral("/music/Artist %1/Album/").arg(i) +
                     QString(i % 97, QChar(u'a' + i % 26)));
    return texts;
}

TEST(TextBlocksTest, TextsReadAsTheirSourceAndOutliveTheirMaker) {
    const QStringList sources = ManyTexts();
    QStringList texts;
    {
        TextBlocks blocks;
        for (const QString& s : sources) texts.append(blocks.Add(s));
        texts.append(blocks.Add(QString()));
        // Longer than a block's tenth: an allocation of its own.
        texts.append(blocks.Add(QString(100000, QChar(u'x'))));
    }
    for (qsizetype i = 0; i < sources.size(); ++i) {
        ASSERT_EQ(texts[i], sources[i]) << i;
        ASSERT_TRUE(EndsInNul(texts[i])) << i;
    }
    EXPECT_TRUE(texts[sources.size()].isEmpty());
    EXPECT_EQ(texts.last(), QString(100000, QChar(u'x')));
}

TEST(TextBlocksTest, ChangingATextLeavesItsNeighboursAlone) {
    TextBlocks blocks;
    QList<QString> texts;
    for (const char16_t* s : {u"first", u"second", u"third", u"fourth"})
        texts.append(blocks.Add(QStringView(s)));

    // texts[1] now needs more room than it had before texts[2], and texts[2] must not be
    // overwritten.
    texts[1].append(QStringLiteral(" and more, longer than the gap it had"));
    texts[2][0] = u'T';
    texts[3].truncate(2);
    EXPECT_EQ(texts[0], QStringLiteral("first"));
    EXPECT_EQ(texts[1], QStringLiteral("second and more, longer than the gap it had"));
    EXPECT_EQ(texts[2], QStringLiteral("Third"));
    EXPECT_EQ(texts[3], QStringLiteral("fo"));
    EXPECT_TRUE(EndsInNul(texts[0]));

    // Moved blocks go on where they were; the one moved from starts afresh.
    TextBlocks moved = std::move(blocks);
    EXPECT_EQ(moved.Add(u"fifth"), QStringLiteral("fifth"));
    // The moved-from object still accepts new texts.
    EXPECT_EQ(blocks.Add(u"sixth"), QStringLiteral("sixth"));
    EXPECT_EQ(texts[0], QStringLiteral("first"));

    // The last text left in a block owns it and grows in it.
    QString last = texts[0];
    texts.clear();
    // Releasing every other text and the TextBlocks leaves last as the block's only user, so
    // appending 500 characters reuses the same memory, as the unchanged constData shows.
    moved = TextBlocks();
    const QChar* before = last.constData();
    last.append(QString(500, QChar(u'z')));
    EXPECT_EQ(last, QStringLiteral("first") + QString(500, QChar(u'z')));
    EXPECT_EQ(last.constData(), before);
}

TEST(TextBlocksTest, TailSharesItsWholeAndStaysWhenTheWholeChanges) {
    QString whole = QStringLiteral("/music/Album/03 Song.flac").toLower();  // owns its memory
    const QString tail = TextBlocks::Tail(whole, 13);
    EXPECT_EQ(tail, QStringLiteral("03 song.flac"));
    // The tail points 13 characters into whole's own memory.
    EXPECT_EQ(tail.constData(), whole.constData() + 13);
    EXPECT_TRUE(EndsInNul(tail));
    // Changing and then clearing whole does not change tail.
    whole.replace(QStringLiteral("song"), QStringLiteral("tune"));
    EXPECT_EQ(tail, QStringLiteral("03 song.flac"));
    whole.clear();
    EXPECT_EQ(tail, QStringLiteral("03 song.flac"));

    const QString literal = QStringLiteral("/a/b.mp3");  // no memory of its own to share
    const struct {
        qsizetype from;
        QString expected;
    } cases[] = {
        {3, QStringLiteral("b.mp3")}, {0, literal}, {8, QString()}, {20, QString()}, {-4, literal}};
    for (const auto& c : cases) {
        EXPECT_EQ(TextBlocks::Tail(literal, c.from), c.expected) << c.from;
        EXPECT_TRUE(EndsInNul(TextBlocks::Tail(literal, c.from))) << c.from;
    }
}

}  // namespace
}  // namespace lirra
