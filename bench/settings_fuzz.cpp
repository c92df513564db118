// libFuzzer target (clang): any bytes read as the settings file, every key
// the player reads taken through its value format. An unchanged document
// must write back the very bytes it was read from, and a value set must be
// the value read back from what is written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QString>

#include "app/settings_format.h"
#include "platform/ini_document.h"

namespace {

const char* const kKeys[] = {
    "open_dir", "lock_dir", "m3u", "random", "list_queue", "last_song", "play_queue", "exclude_dir",
    "by_directory", "sort", "single_track", "repeat", "switch_playlist", "auto_play", "save_position",
    "play_position", "download_lrc", "show_lrc", "download_cover", "show_cover", "show_info", "page_lock",
    "full_screen", "surface_mode", "show_notification", "autostop_minutes", "page", "pos_w", "pos_h",
    "pos_x", "pos_y", "window_state",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // The ANSI code page of a text that is not UTF-8 differs by language:
    // single-byte Western, and the multi-byte Chinese one.
    const QByteArray codePage = size % 2 == 0 ? QByteArrayLiteral("CP1252") : QByteArrayLiteral("GB18030");
    lirra::IniDocument doc = lirra::IniDocument::Parse(bytes, codePage);
    if (doc.Serialize() != bytes) std::abort();

    const QString section = QStringLiteral("main");
    for (const char* key : kKeys) {
        const QString value = doc.Value(section, QLatin1String(key)).value_or(QString());
        lirra::ParseIntOr(value, 0);
        lirra::ParseIntList(value);
        lirra::ParseLockRows(value);
    }

    // What the close writes is what the next start reads.
    const QString m3u = QStringLiteral("Songs 2.m3u8");
    doc.SetValue(section, QStringLiteral("m3u"), m3u);
    doc.SetValue(section, QStringLiteral("lock_dir"), lirra::FormatLockDir(true, {3, 5, 8}));
    // A key may stand twice (a file edited by hand): each removal takes the first.
    for (int guard = 0; doc.RemoveKey(section, QStringLiteral("play_queue")); ++guard) {
        if (guard > static_cast<int>(size)) std::abort();
    }
    const lirra::IniDocument reread = lirra::IniDocument::Parse(doc.Serialize(), codePage);
    if (reread.Value(section, QStringLiteral("m3u")) != m3u) std::abort();
    if (lirra::ParseLockRows(reread.Value(section, QStringLiteral("lock_dir")).value_or(QString()).mid(2)) !=
        QList<int>({3, 5, 8}))
        std::abort();
    if (reread.Value(section, QStringLiteral("play_queue")).has_value()) std::abort();
    return 0;
}
