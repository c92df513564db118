#include "platform/pipelined_file_writer.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include <QSaveFile>

namespace lirra {
namespace {

// Hands pieces from the maker's thread to a writer thread through one slot:
// at most three buffers exist (the one being filled, the one waiting in the
// slot, the one being written), and they go round. The writer thread alone
// touches the file between its start and its join.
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
            changed_.wait(lock, [this] { return failed_ || !waiting_; });
            if (failed_) return false;
            std::swap(piece, slot_);
            waiting_ = true;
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
    // Writer thread: takes the waiting piece, leaving the buffer written
    // last (emptied) in the slot for the maker to fill again.
    void WriteAll() {
        QByteArray piece;
        for (;;) {
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [this] { return waiting_ || ended_; });
                if (abandoned_ || !waiting_) return;
                std::swap(piece, slot_);
                waiting_ = false;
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
            piece.resize(0);  // keeps the capacity
        }
    }

    QSaveFile& file_;
    std::mutex mutex_;
    std::condition_variable changed_;
    // Guarded by mutex_.
    QByteArray slot_;
    bool waiting_ = false;    // slot_ holds a piece to write, else a spare buffer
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
    bool written = file.open(QIODevice::WriteOnly);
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
