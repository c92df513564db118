#include "platform/pipelined_file_writer.h"

#include <array>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include <QSaveFile>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#endif

namespace lirra {
namespace {

// Hands pieces from the maker's thread to a writer thread through a ring of
// slots. Besides the one being filled and the one being written, each slot
// holds a piece waiting to be written or a spare buffer; the buffers go
// round. A few pieces of slack let either side be briefly slower without
// holding up the other. The writer thread alone touches the file between
// its start and its join.
class ThreadedPieceWriter final : public PieceWriter {
public:
    explicit ThreadedPieceWriter(QSaveFile& file) : file_(file), thread_([this] { WriteAll(); }) {}

    ~ThreadedPieceWriter() override { Stop(true); }

    ThreadedPieceWriter(const ThreadedPieceWriter&) = delete;
    ThreadedPieceWriter& operator=(const ThreadedPieceWriter&) = delete;

    // Maker's thread.
    bool Write(QByteArray& piece) override {
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return failed_ || waiting_ < kSlots; });
            if (failed_) return false;
            std::swap(piece, slots_[(first_ + waiting_) % kSlots]);
            ++waiting_;
        }
        changed_.notify_all();
        return true;
    }

    // Maker's thread. Lets the writer write what is waiting (unless
    // `abandon`) and end; true when everything handed over was written.
    bool Stop(bool abandon) {
        {
            const std::lock_guard lock(mutex_);
            ended_ = true;
            abandoned_ = abandoned_ || abandon;
        }
        changed_.notify_all();
        if (thread_.joinable()) thread_.join();
        return !failed_;
    }

private:
    // Writer thread: takes the first waiting piece, leaving the buffer
    // written last (emptied) in its slot for the maker to fill again.
    void WriteAll() {
        QByteArray piece;
        qint64 written = 0;
        for (;;) {
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [this] { return waiting_ > 0 || ended_; });
                if (abandoned_ || waiting_ == 0) return;
                std::swap(piece, slots_[first_]);
                first_ = (first_ + 1) % kSlots;
                --waiting_;
            }
            changed_.notify_all();
            if (file_.write(piece) != piece.size()) {
                {
                    const std::lock_guard lock(mutex_);
                    failed_ = true;
                }
                changed_.notify_all();
                return;
            }
            StartWriteBack(written, piece.size());
            written += piece.size();
            piece.resize(0);  // keeps the capacity
        }
    }

    // Sends the bytes just written on to the disk without waiting for them,
    // so that the flush before the rename finds little left to do: most of
    // the disk's work then overlaps making the rest of the content.
    void StartWriteBack(qint64 offset, qint64 size) {
#ifdef Q_OS_LINUX
        if (size > 0) ::sync_file_range(file_.handle(), offset, size, SYNC_FILE_RANGE_WRITE);
#else
        Q_UNUSED(offset);
        Q_UNUSED(size);
#endif
    }

    QSaveFile& file_;
    std::mutex mutex_;
    std::condition_variable changed_;
    static constexpr int kSlots = 3;
    // Guarded by mutex_.
    std::array<QByteArray, kSlots> slots_;
    int first_ = 0;    // the slot of the piece to write first
    int waiting_ = 0;  // pieces to write, in the slots from first_ on
    bool ended_ = false;      // no more pieces come
    bool abandoned_ = false;  // and those waiting are not wanted either
    bool failed_ = false;     // a write failed; the writer has stopped
    std::thread thread_;      // last: starts once the fields above are ready
};

}  // namespace

bool WriteFileAtomicallyPipelined(const QString& path,
                                  const std::function<bool(PieceWriter& out)>& make,
                                  QString* error) {
    QSaveFile file(path);
    // Unbuffered: the pieces are large, and each is on its way to the disk
    // once written.
    bool written = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    if (written) {
        ThreadedPieceWriter out(file);
        const bool made = make(out);
        written = out.Stop(!made) && made;
    }
    if (written && file.commit()) return true;
    if (error) *error = file.errorString();
    file.cancelWriting();
    return false;
}

}  // namespace lirra
