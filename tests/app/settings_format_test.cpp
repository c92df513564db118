/*
 * Tests the pure conversions behind settings values. Integers are read in decimal, in 0x or $ hex,
 * or else fall back; integer lists are comma-separated; lock_dir holds a locked flag and checked
 * rows.
 */
#include <gtest/gtest.h>

#include "app/settings_format.h"

namespace lirra {
namespace {

// The fallback covers empty text, trailing junk, a doubled sign, a bare prefix and a value past
// the int range.
TEST(SettingsFormat, IntegersInDecimalAndHexOrFallback) {
    const struct {
        const char16_t* text;
        int expected;
    } cases[] = {
        {u"42", 42},    {u"-7", -7},         {u"0x1F", 31},  {u"$ff", 255},
        {u"", -1},      {u"12a", -1},        {u"--3", -1},   {u"0x", -1},
        {u"99999999999", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseIntOr(QString::fromUtf16(c.text), -1), c.expected) << QString::fromUtf16(c.text).toStdString();
    }
}

TEST(SettingsFormat, IntegerListsRoundTripAndBadPiecesReadAsZero) {
    EXPECT_EQ(ParseIntList(QString()), QList<qint32>{});
    EXPECT_EQ(ParseIntList(QStringLiteral("9,3,12,0,6")), (QList<qint32>{9, 3, 12, 0, 6}));
    // Bad or empty pieces read as 0 instead of being dropped, so entries keep their positions.
    EXPECT_EQ(ParseIntList(QStringLiteral("5,x,,-2")), (QList<qint32>{5, 0, 0, -2}));
    const QList<qint32> queue{4, 0, 17, 3};
    EXPECT_EQ(JoinIntList(queue), QStringLiteral("4,0,17,3"));
    EXPECT_EQ(ParseIntList(JoinIntList(queue)), queue);
}

TEST(SettingsFormat, LockDirValue) {
    // A locked value puts a bar between the flag and the rows; an unlocked one uses a comma.
    EXPECT_EQ(FormatLockDir(true, {3, 5, 8}), QStringLiteral("1|3,5,8"));
    EXPECT_EQ(FormatLockDir(false, {3, 5, 8}), QStringLiteral("0,3,5,8"));
    EXPECT_EQ(FormatLockDir(true, {}), QStringLiteral("1"));
    EXPECT_EQ(FormatLockDir(true, {0, 2}), QStringLiteral("1|2"));  // row 0 leads up, never locked
}

TEST(SettingsFormat, LockRowsSkipNegativeAndNonNumericPieces) {
    EXPECT_EQ(ParseLockRows(QStringLiteral("2,7")), (QList<int>{2, 7}));
    // "x" and -4 are dropped, while 0 is kept as a row.
    EXPECT_EQ(ParseLockRows(QStringLiteral("2,x,-4,0")), (QList<int>{2, 0}));
    EXPECT_EQ(ParseLockRows(QString()), QList<int>{});
}

}  // namespace
}  // namespace lirra
