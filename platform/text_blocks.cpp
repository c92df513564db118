#include "platform/text_blocks.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace lirra {
namespace {

// A string over `size` characters at `chars` inside the memory of `owner`,
// holding one more reference to it.
QString SharedSlice(const QString& owner, const char16_t* chars, qsizetype size) {
    QString::DataPointer& from = const_cast<QString&>(owner).data_ptr();
    from.d_ptr()->ref();
    return QString(QString::DataPointer(from.d_ptr(), const_cast<char16_t*>(chars), size));
}

}  // namespace

TextBlocks::TextBlocks(TextBlocks&& other) noexcept {
    *this = std::move(other);
}

TextBlocks& TextBlocks::operator=(TextBlocks&& other) noexcept {
    if (this == &other) return *this;
    block_ = std::exchange(other.block_, QString());
    free_ = std::exchange(other.free_, nullptr);
    left_ = std::exchange(other.left_, 0);
    nextBlockChars_ = std::exchange(other.nextBlockChars_, kFirstBlockChars);
    return *this;
}

QString TextBlocks::Add(QStringView text) {
    if (text.isEmpty()) return {};
    const qsizetype needed = text.size() + 1;  // with its '\0'
    if (needed > left_) {
        // A text longer than a block's tenth gets its own allocation rather
        // than ending a block early.
        if (needed * 10 > kMaxBlockChars) return text.toString();
        // Written through a pointer taken while the block is not yet shared:
        // later texts go where no string handed out looks.
        block_ = QString(std::max(nextBlockChars_, needed), Qt::Uninitialized);
        free_ = reinterpret_cast<char16_t*>(block_.data());
        left_ = block_.size();
        nextBlockChars_ = std::min(nextBlockChars_ * 2, kMaxBlockChars);
    }
    char16_t* at = free_;
    std::memcpy(at, text.utf16(), text.size() * sizeof(char16_t));
    at[text.size()] = u'\0';
    free_ += needed;
    left_ -= needed;
    return SharedSlice(block_, at, text.size());
}

QString TextBlocks::Tail(const QString& whole, qsizetype from) {
    from = std::clamp<qsizetype>(from, 0, whole.size());
    if (from == whole.size()) return {};
    if (from == 0) return whole;
    if (const_cast<QString&>(whole).data_ptr().d_ptr() == nullptr) return whole.sliced(from);
    return SharedSlice(whole, reinterpret_cast<const char16_t*>(whole.constData()) + from,
                       whole.size() - from);
}

}  // namespace lirra
