#include "cover/cover_art.h"

#include <QBuffer>
#include <QImageReader>

#include "library/track_entry.h"
#include "platform/file_system.h"
#include "platform/text_compare.h"

using namespace Qt::StringLiterals;

namespace lirra {

namespace {

// The extension of a name (from its last "."), empty without one.
QString ExtensionOf(const QString& name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0 || dot <= LastPathDelimiter(name)) return {};
    return name.mid(dot);
}

QString AudioPathOf(const QString& entry) {
    return EntryKindOf(entry) == kEntrySegment ? SplitSegment(entry).Path : entry;
}

QImage Decode(QImageReader& reader, QSize window) {
    // A size the format does not tell before decoding means no reduction is
    // possible while reading: the picture is decoded at its own size.
    const QSize own = reader.size();
    if (own.isValid()) {
        const QSize reduced = ReducedCoverSize(own, window);
        if (reduced != own) reader.setScaledSize(reduced);
    }
    QImage image = reader.read();
    if (image.isNull()) return image;  // no readable picture
    // The formats the raster painter draws without converting at each paint.
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                         : QImage::Format_RGB32);
}

}  // namespace

bool IsPictureFile(const QString& name) {
    static const QStringList kExtensions = {u".bmp"_s, u".jpg"_s, u".jpeg"_s, u".png"_s, u".gif"_s};
    const QString extension = ExtensionOf(name);
    if (extension.isEmpty()) return false;
    for (const QString& known : kExtensions)
        if (SameText(extension, known)) return true;
    return false;
}

QString CoverFolderOf(const QString& entry) {
    const QString audio = AudioPathOf(entry);
    return audio.first(LastPathDelimiter(audio) + 1);
}

void ListCoverFiles(CoverState& cover, const QString& folder, bool reset) {
    if (reset) {
        cover.CoverFiles.clear();
        cover.CoverDirs.clear();
    }
    // An empty folder would list the working directory.
    if (folder.isEmpty()) return;
    // Whole folder names, not substrings: "/b/" is not listed by "/a/b/".
    const QString key = FoldCase(folder);
    if (cover.CoverDirs.contains(key)) return;
    cover.CoverDirs.insert(key);
    cover.CoverKey.clear();
    for (const QString& name : ListDirectory(folder).files)
        if (IsPictureFile(name)) cover.CoverFiles.append(folder + name);
}

int CoverSlot(const QString& name, const QString& trackTitle, const QString& artist,
              const QString& album) {
    const auto has = [&name](const QString& part) {
        return !part.isEmpty() && ContainsText(name, part);
    };
    const bool frontOrCover = has(u"front"_s) || has(u"cover"_s);
    if (SameText(TitleFromPath(name), trackTitle)) return 1;
    if (has(album) && has(artist)) return frontOrCover ? 2 : 3;
    if (has(album)) return frontOrCover ? 4 : 5;
    // A dash names something else ("my-cover.jpg", "Other - Album.jpg").
    if (name.contains(u'-')) return 0;
    if (frontOrCover) return 6;
    const QString stem = name.first(name.size() - ExtensionOf(name).size());
    if (SameText(stem, u"folder"_s)) return 7;
    if (has(u"albumart"_s)) return has(u"large"_s) ? 8 : 9;
    return 0;
}

QString ChooseCoverFile(const QStringList& files, const QString& folder, const QString& trackTitle,
                        const QString& artist, const QString& album) {
    int bestSlot = 0;
    QString best;
    for (const QString& path : files) {
        const qsizetype nameAt = LastPathDelimiter(path) + 1;
        if (QStringView(path).first(nameAt) != folder) continue;
        const int slot = CoverSlot(path.mid(nameAt), trackTitle, artist, album);
        if (slot == 0 || (bestSlot != 0 && slot >= bestSlot)) continue;
        bestSlot = slot;
        best = path;
        if (slot == 1) break;
    }
    return best;
}

QSize ReducedCoverSize(QSize picture, QSize window) {
    const qint64 bw = picture.width();
    const qint64 bh = picture.height();
    const qint64 cw = window.width();
    const qint64 ch = window.height();
    if (!(cw < bw && ch < bh) || cw <= 0 || ch <= 0) return picture;
    if (bh * cw > bw * ch) return QSize(static_cast<int>(cw), static_cast<int>(bh * cw / bw));
    return QSize(static_cast<int>(bw * ch / bh), static_cast<int>(ch));
}

QImage DecodeCoverFile(const QString& path, QSize window) {
    QImageReader reader(path);
    // The content decides: a PNG saved under ".jpg" is still a picture.
    reader.setDecideFormatFromContent(true);
    return Decode(reader, window);
}

QImage DecodeCoverData(const QByteArray& data, QSize window) {
    QByteArray bytes = data;  // shares the data; the buffer only reads it
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return {};
    QImageReader reader(&buffer);
    return Decode(reader, window);
}

CoverOutcome ShowCover(CoverState& cover, bool& coverDownloading, const ShowCoverInput& in,
                       const StartCoverDownload& startDownload) {
    if (!cover.CoverPending) return CoverOutcome::Unchanged;
    cover.CoverPending = false;
    const bool choosing = in.Playing && in.ShowCover && in.HasTracks;

    QImage picture;
    if (choosing && in.HasEmbeddedPicture) {
        picture = DecodeCoverData(in.EmbeddedPicture, in.WindowPixels);
        if (!picture.isNull()) cover.CoverKey.clear();
    }
    if (picture.isNull() && choosing && !cover.CoverFiles.isEmpty()) {
        if (!in.TrackAlbum.isEmpty()) {
            const QString key = in.TrackArtist + u" - "_s + in.TrackAlbum;
            // The next track of the same album keeps the picture in use.
            if (key == cover.CoverKey && !cover.CoverBitmap.isNull())
                return CoverOutcome::Unchanged;
            cover.CoverKey = key;
        } else {
            // Without an album there is no key to keep: a later track of the
            // previous album must not take whatever picture this one leaves.
            cover.CoverKey.clear();
        }
        const QString file =
            ChooseCoverFile(cover.CoverFiles, CoverFolderOf(in.Entry),
                            TitleFromPath(AudioPathOf(in.Entry)), in.TrackArtist, in.TrackAlbum);
        if (!file.isEmpty()) picture = DecodeCoverFile(file, in.WindowPixels);
    }
    if (!picture.isNull()) {
        cover.CoverBitmap = std::move(picture);
        return CoverOutcome::Replaced;
    }

    cover.CoverBitmap = QImage();
    // A picture that did not decode leaves no key: the next track tries again.
    cover.CoverKey.clear();
    if (!coverDownloading && in.ShowCover && in.DownloadCover && !in.TrackAlbum.isEmpty()) {
        coverDownloading = true;
        // While the lyrics download runs, its end starts this one.
        if (!in.LrcDownloading &&
            (!startDownload ||
             !startDownload(in.TrackArtist, in.TrackTitle, in.TrackAlbum, CoverFolderOf(in.Entry))))
            coverDownloading = false;
    }
    return CoverOutcome::Removed;
}

TCoverPaint PaintBackground(const TCoverPaintInput& in) {
    TCoverPaint out;
    if (!in.FormActive || !in.LyricsVisible) return out;
    out.Fill = true;
    out.FillRect = in.Rect;
    out.FillColor = in.FillColor;
    if (in.Picture.isNull() || in.Rect.width() <= 0 || in.Rect.height() <= 0) return out;

    const double bw = in.Picture.width();
    const double bh = in.Picture.height();
    const double rw = in.Rect.width();
    const double rh = in.Rect.height();
    if (bh * rw > bw * rh) {
        const double e = bw * rh / rw;  // a band of the full width
        out.Source = QRectF(QPointF(0, (bh - e) / 2), QPointF(bw, bh - (bh - e) / 2));
    } else {
        const double e = bh * rw / rh;  // a band of the full height
        out.Source = QRectF(QPointF((bw - e) / 2, 0), QPointF(bw - (bw - e) / 2, bh));
    }
    out.Target = in.Rect.adjusted(0, 0, 1, 1);
    out.Picture = in.Picture;
    return out;
}

}  // namespace lirra
