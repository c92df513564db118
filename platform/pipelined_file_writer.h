// Crash-safe writing of a large file whose content is made while it is
// written: the pieces go to a writer thread, so that making the next piece and
// writing the last one overlap.
#pragma once

#include <functional>

#include <QByteArray>
#include <QString>

namespace lirra {

// What the maker of the content hands its pieces to. Used by one thread only:
// the one that called WriteFileAtomicallyPipelined.
class PieceWriter {
public:
    virtual ~PieceWriter() = default;
    // Takes `piece` to be written after the pieces before it and leaves a
    // spare buffer in its place to fill next: empty, with the capacity of a
    // piece already written once there is one, so a long file reuses a few
    // buffers rather than allocating one a piece. Waits while the writer is a
    // few pieces behind. False once a write has failed: stop making pieces
    // then.
    virtual bool Write(QByteArray& piece) = 0;
};

// WriteFileAtomically (text_file.h) for content made piece by piece: `make`
// hands its pieces to `out` and returns false when it could not make them all
// (or when out.Write said stop). The writer thread has ended before this
// returns. The target holds its old content unless every piece was written,
// flushed to disk and renamed over it; on failure `error` (when given) says
// why and false is returned.
bool WriteFileAtomicallyPipelined(const QString& path,
                                  const std::function<bool(PieceWriter& out)>& make,
                                  QString* error = nullptr);

}  // namespace lirra
