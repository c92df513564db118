// Texts of many list rows kept in a few large blocks instead of one heap
// allocation each: a long list then costs its characters and little more, and
// its memory goes back in whole blocks when the list goes.
//
// Every text handed out is an ordinary implicitly shared QString whose
// characters lie inside a block it shares (counted like any shared string):
// it reads, copies, compares and hashes as usual, is followed by a '\0', and
// detaches on its first change. A block is freed with the last text in it.
#pragma once

#include <QString>
#include <QStringView>

namespace lirra {

// One owner adds at a time; the texts handed out may be read on any thread,
// since a block is only written where no text handed out lies.
class TextBlocks {
public:
    TextBlocks() = default;
    // Two owners would write the same free space: moved, never copied.
    TextBlocks(const TextBlocks&) = delete;
    TextBlocks& operator=(const TextBlocks&) = delete;
    TextBlocks(TextBlocks&& other) noexcept;
    TextBlocks& operator=(TextBlocks&& other) noexcept;

    // `text` copied into the current block, or into a new one when it does
    // not fit. Empty text gives the empty string, which holds no block.
    QString Add(QStringView text);

    // The characters of `whole` from `from` to its end, sharing `whole`'s
    // memory rather than copying it (the file name of a path, say). A copy
    // when `whole` owns no memory (a literal or raw data).
    static QString Tail(const QString& whole, qsizetype from);

private:
    // Blocks grow from small to kMaxBlockChars, so a short list does not
    // hold a large block it barely uses.
    static constexpr qsizetype kFirstBlockChars = 1024;
    static constexpr qsizetype kMaxBlockChars = 128 * 1024;

    QString block_;             // holds the current block; never read as a text
    char16_t* free_ = nullptr;  // the block's first character not handed out
    qsizetype left_ = 0;        // characters free from free_ on
    qsizetype nextBlockChars_ = kFirstBlockChars;
};

}  // namespace lirra
