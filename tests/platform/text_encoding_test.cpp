#include "platform/text_encoding.h"

#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace lirra {
namespace {

using namespace Qt::StringLiterals;

QString Units(std::initializer_list<char16_t> units) {
    return QString::fromUtf16(std::data(units), static_cast<qsizetype>(units.size()));
}

QString Ascii(qsizetype length) {
    QString s;
    for (qsizetype i = 0; i < length; ++i) s.append(QChar(static_cast<char16_t>(u'!' + i % 94)));
    return s;
}

std::string Hex(char16_t c) {
    return QString::number(c, 16).toStdString();
}

struct Case {
    std::string name;
    QString text;
};

// Texts whose ASCII runs end at, just before and just after the edges of the
// sixteen-character blocks, with every kind of character that can end them.
std::vector<Case> WellFormedCases() {
    std::vector<Case> cases = {
        {"null", QString()},
        {"empty", u""_s},
        {"NUL characters", Units({u'a', 0, u'b', 0})},
        {"CJK", u"/音乐/周杰伦/七里香/01 我的地盘.flac"_s},
        {"accented", u"/home/me/Música/Björk/Homogenic/05 Jóga.mp3"_s},
        {"astral", u"/music/\U0001F3B5 Songs/\U0001D11E clef \U00010348.ogg"_s},
        {"only non-ASCII", u"éèêë中文字𝄞"_s},
        {"long mixed", Ascii(5000) + u"中"_s + Ascii(4999) + u"🎵"_s + Ascii(17)},
        {"long ASCII", Ascii(100003)},
    };
    for (const qsizetype length : {1, 15, 16, 17, 31, 32, 33, 48})
        cases.push_back({"ASCII " + std::to_string(length), Ascii(length)});
    // The edges of ASCII and of the UTF-8 lengths, and characters a narrowing
    // that saturates or masks wrongly would let through as one byte.
    const std::initializer_list<char16_t> characters = {0x00,  0x7F,   0x80,   0xFF,   0x100, 0x7FF,
                                                        0x800, 0x4E2D, 0xFEFF, 0xFFFF, 0x8000};
    for (const qsizetype length : {15, 16, 17, 32, 33, 40}) {
        for (qsizetype at = 0; at < length; ++at) {
            for (const char16_t c : characters) {
                QString text = Ascii(length);
                text[at] = QChar(c);
                cases.push_back(
                    {"U+" + Hex(c) + " at " + std::to_string(at) + " of " + std::to_string(length),
                     text});
            }
            if (at + 1 < length) {
                QString text = Ascii(length);
                text[at] = QChar(0xD83C);
                text[at + 1] = QChar(0xDFB5);
                cases.push_back(
                    {"surrogate pair at " + std::to_string(at) + " of " + std::to_string(length),
                     text});
            }
        }
    }
    return cases;
}

// The bytes written into a buffer of exactly the room the contract asks for,
// between guard bytes that must stay untouched.
QByteArray EncodedBetweenGuards(const QString& text) {
    constexpr qsizetype kGuard = 32;
    const qsizetype room = MaxUtf8Bytes(text.size());
    QByteArray buffer(kGuard + room + kGuard, '\x5A');
    char* const start = buffer.data() + kGuard;
    const char* const end = AppendUtf8(text, start);
    EXPECT_GE(end, start);
    EXPECT_LE(end, start + room);
    EXPECT_EQ(buffer.first(kGuard), QByteArray(kGuard, '\x5A')) << "wrote before the start";
    EXPECT_EQ(buffer.last(kGuard), QByteArray(kGuard, '\x5A')) << "wrote beyond the room";
    return QByteArray(start, end - start);
}

TEST(AppendUtf8, WellFormedTextGivesTheBytesOfToUtf8) {
    for (const Case& c : WellFormedCases()) {
        const QByteArray expected = c.text.toUtf8();
        EXPECT_EQ(EncodedBetweenGuards(c.text), expected) << c.name;
        // Appended after text already there, which the last block's overlap
        // must leave alone.
        QByteArray bytes = "ab\xC3\xA9"_ba;
        AppendUtf8(c.text, bytes);
        EXPECT_EQ(bytes, "ab\xC3\xA9"_ba + expected) << c.name;
    }
}

// Lines written one after another into one buffer, as a file's writer does.
TEST(AppendUtf8, TextsInARowJoinUp) {
    const QStringList lines = {Ascii(16), u"中"_s, Ascii(33), QString(), u"𝄞"_s + Ascii(15)};
    QByteArray expected;
    QByteArray buffer(MaxUtf8Bytes(lines.join(QString()).size()), '\0');
    char* end = buffer.data();
    for (const QString& line : lines) {
        end = AppendUtf8(line, end);
        expected += line.toUtf8();
    }
    EXPECT_EQ(QByteArray(buffer.constData(), end - buffer.constData()), expected);

    // Each text stands alone: half a pair at the end of one is not joined to
    // the other half at the start of the next.
    end = AppendUtf8(Units({u'a', 0xD83C}), buffer.data());
    end = AppendUtf8(Units({0xDFB5, u'b'}), end);
    EXPECT_EQ(QByteArray(buffer.constData(), end - buffer.constData()),
              "a\xEF\xBF\xBD\xEF\xBF\xBD"
              "b"_ba);
}

// An unpaired surrogate has no UTF-8: it becomes U+FFFD, as the encoder of
// every text file the player writes makes it (toUtf8() would write "?", which
// in a path names another file).
TEST(AppendUtf8, UnpairedSurrogatesBecomeTheReplacementCharacter) {
    const QByteArray r = "\xEF\xBF\xBD"_ba;
    const QByteArray x15 = Ascii(15).toLatin1();
    const QByteArray x16 = Ascii(16).toLatin1();
    const struct {
        const char* name;
        QString text;
        QByteArray expected;
    } cases[] = {
        {"high alone", Units({0xD800}), r},
        {"low alone", Units({0xDC00}), r},
        {"high at the end", Units({u'a', 0xD83C}), "a"_ba + r},
        {"high before ASCII", Units({0xD83C, u'a'}), r + "a"_ba},
        {"low before high", Units({0xDFB5, 0xD83C, u'b'}), r + r + "b"_ba},
        {"two highs then a low", Units({0xD83C, 0xD83C, 0xDFB5}), r + "\xF0\x9F\x8E\xB5"_ba},
        {"high ending a block", Ascii(15) + Units({0xD83C, u'y'}), x15 + r + "y"_ba},
        {"low starting a block", Ascii(16) + Units({0xDFB5, u'y'}), x16 + r + "y"_ba},
        {"high at the end of a block", Ascii(15) + Units({0xD83C}), x15 + r},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EncodedBetweenGuards(c.text), c.expected) << c.name;
        QByteArray bytes;
        AppendUtf8(c.text, bytes);
        EXPECT_EQ(bytes, c.expected) << c.name;
    }
}

TEST(ReadAhead, TakesAnyTextAndLeavesItAlone) {
    const QString texts[] = {QString(), u""_s, u"a"_s, Ascii(25), Ascii(57), Ascii(100000)};
    for (const QString& text : texts) {
        const QString before = text;
        ReadAhead(text);
        ReadAhead(QStringView(text).mid(text.size() / 2));
        EXPECT_EQ(text, before);
    }
}

}  // namespace
}  // namespace lirra
