// libFuzzer target (clang): any bytes read as a playlist file, through the
// load's steps (decoding, lines, header and existence rules, rows, the
// duplicate rule) and written back. A row the load keeps must come back from
// a save and a second load unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include "library/playlist_file.h"
#include "library/track_entry.h"
#include "platform/text_file.h"

namespace {

// Existence answers that depend on the path alone, so a run is repeatable:
// folders whose path holds "offline" are not mounted, files whose name holds
// "gone" are missing.
class NamedProbe final : public lirra::PathProbe {
public:
    bool FileExists(const QString& path) override { return !path.contains(QStringLiteral("gone")); }
    bool DirectoryExists(const QString& path) override { return !path.contains(QStringLiteral("offline")); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // 1252: the Western code page for text that is not UTF-8.
    const QStringList fileLines = lirra::SplitLines(lirra::DecodeText(bytes, 1033));
    NamedProbe probe;
    const QString folder = QStringLiteral("/music/lists/");
    const lirra::PlaylistLines file = lirra::PreparePlaylistLines(fileLines, folder, probe);
    if (!fileLines.isEmpty()) lirra::HeaderCount(fileLines.first());

    lirra::TListItems rows;
    lirra::PlaylistEntrySet known;
    QHash<int, QString> durationTexts;
    for (const lirra::PlaylistLine& line : file.Lines) {
        if (lirra::EntryKindOf(line.Entry) == lirra::kEntryCueSheet) continue;
        if (!known.TryAdd(line.Entry)) continue;
        rows.append(lirra::PlaylistItem(line, &durationTexts));
    }

    // Saved and loaded again, the rows are the same rows. Only rows a line
    // can carry take part: none that begins or ends in a blank or control
    // character (lines are trimmed, and a path cleaned of "/." may end in
    // one) or holds a lone surrogate, which UTF-8 cannot carry.
    lirra::TListItems kept;
    for (const lirra::TListItem& row : std::as_const(rows)) {
        const QString& entry = row.Detail;
        if (entry.isEmpty() || entry.front().unicode() <= 0x20 || entry.back().unicode() <= 0x20) continue;
        if (!QStringView(entry).isValidUtf16()) continue;
        kept.append(row);
    }
    const QByteArray saved = lirra::PlaylistFileBytes(kept, file.Sorted, -1, QString(), file.KeptAside);
    const lirra::PlaylistLines again =
        lirra::PreparePlaylistLines(lirra::SplitLines(lirra::DecodeText(saved, 1033)), folder, probe);
    lirra::TListItems reloaded;
    for (const lirra::PlaylistLine& line : again.Lines) {
        if (lirra::EntryKindOf(line.Entry) == lirra::kEntryCueSheet) continue;
        reloaded.append(lirra::PlaylistItem(line));
    }
    if (reloaded.size() != kept.size()) std::abort();
    for (qsizetype i = 0; i < kept.size(); ++i) {
        if (reloaded[i].Detail != kept[i].Detail) std::abort();
    }
    return 0;
}
