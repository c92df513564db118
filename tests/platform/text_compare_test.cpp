/*
 * Checks the case-insensitive text helpers and the locale-aware TextSorter. Equality and search
 * fold case character by character beyond ASCII, but they do not equate ß with SS and do not drop
 * accents. TextSorter's Compare and SortKey must agree on every ordered pair, ignore case but not
 * accents, and order by the given locale.
 */
#include "platform/text_compare.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace lirra {
namespace {

TEST(TextCompareTest, EqualityAndSearchIgnoreCaseBeyondAscii) {
    const std::tuple<const char*, const char*, bool> same[] = {
        {"Music", "MUSIC", true},     {"Ärger", "äRGER", true}, {"ΣΟΦΙΑ", "σοφια", true},
        {"Straße", "STRASSE", false}, {"a", "á", false},        {"", "", true},
        {"abc", "abcd", false},
    };
    for (const auto& [a, b, expected] : same)
        EXPECT_EQ(SameText(QString::fromUtf8(a), QString::fromUtf8(b)), expected) << a << " " << b;
    EXPECT_EQ(FoldCase(QStringLiteral("ÄbC")), FoldCase(QStringLiteral("äBc")));

    // Entries end in ';' so that searching for a whole entry cannot match the start of a longer
    // path, as the third check shows.
    const QString excluded = QStringLiteral("/home/Me/Music/Live;/mnt/ÉTÉ;");
    EXPECT_TRUE(ContainsText(excluded, QStringLiteral("/HOME/me/music/live;")));
    EXPECT_TRUE(ContainsText(excluded, QStringLiteral("/mnt/été;")));
    EXPECT_FALSE(ContainsText(excluded, QStringLiteral("/home/me/music;")));
    // "music" first appears after the 9 characters of "/home/Me/", so a search starting at 10
    // finds no later one.
    EXPECT_EQ(IndexOfText(excluded, QStringLiteral("music")), 9);
    EXPECT_EQ(IndexOfText(excluded, QStringLiteral("MUSIC"), 10), -1);
}

TEST(TextSorterTest, KeysOrderAsCompareDoesAndIgnoreCase) {
    const TextSorter sorter(QLocale(QLocale::English, QLocale::UnitedStates));
    const QStringList words{QStringLiteral("banana"), QStringLiteral("Apple"), QStringLiteral("apple"),
                            QStringLiteral("Été"), QStringLiteral("ete"), QStringLiteral("zebra"),
                            QStringLiteral("Äpfel"), QStringLiteral("10 Track"), QStringLiteral("9 Track"),
                            QString(), QStringLiteral("中文")};
    for (const QString& a : words) {
        for (const QString& b : words) {
            const int byCompare = sorter.Compare(a, b);
            const QByteArray ka = sorter.SortKey(a), kb = sorter.SortKey(b);
            // Keys compare as raw bytes, and the result must have the same sign as Compare.
            const int byKey = ka < kb ? -1 : (kb < ka ? 1 : 0);
            EXPECT_EQ(byCompare < 0 ? -1 : (byCompare > 0 ? 1 : 0), byKey)
                << a.toStdString() << " vs " << b.toStdString();
        }
    }
    EXPECT_EQ(sorter.Compare(QStringLiteral("Apple"), QStringLiteral("apple")), 0);
    EXPECT_EQ(sorter.SortKey(QStringLiteral("ÉTÉ")), sorter.SortKey(QStringLiteral("été")));
    EXPECT_LT(sorter.Compare(QStringLiteral("apple"), QStringLiteral("Banana")), 0);
    // In English order Ä sorts with A, before b.
    EXPECT_LT(sorter.Compare(QStringLiteral("Äpfel"), QStringLiteral("banana")), 0);
    EXPECT_NE(sorter.Compare(QStringLiteral("ete"), QStringLiteral("été")), 0);
}

TEST(TextSorterTest, OrderFollowsTheLocale) {
    const QString a = QStringLiteral("Ärlig"), z = QStringLiteral("Zebra");
    EXPECT_LT(TextSorter(QLocale(QLocale::German, QLocale::Germany)).Compare(a, z), 0);
    // Swedish order puts Ä after Z.
    EXPECT_GT(TextSorter(QLocale(QLocale::Swedish, QLocale::Sweden)).Compare(a, z), 0);
}

}  // namespace
}  // namespace lirra
