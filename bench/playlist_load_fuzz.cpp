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

    // Saved and loaded again, the rows are the same rows.
    const QByteArray saved = lirra::PlaylistFileBytes(rows, file.Sorted, -1, QString(), file.KeptAside);
    const lirra::PlaylistLines again =
        lirra::PreparePlaylistLines(lirra::SplitLines(lirra::DecodeText(saved, 1033)), folder, probe);
    lirra::TListItems reloaded;
    for (const lirra::PlaylistLine& line : again.Lines) {
        if (lirra::EntryKindOf(line.Entry) == lirra::kEntryCueSheet) continue;
        reloaded.append(lirra::PlaylistItem(line));
    }
    if (reloaded.size() != rows.size()) std::abort();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QString& entry = rows[i].Detail;
        if (entry.isEmpty() || entry.front().unicode() <= 0x20 || entry.back().unicode() <= 0x20) continue;
        if (!QStringView(entry).isValidUtf16()) continue;
        if (reloaded[i].Detail != entry) std::abort();
    }
    return 0;
}
