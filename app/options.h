// The 21 rows of the options menu: commands (rows 0 to 3), options, and the
// timer row. A row's check mark is the option's value of record.
#pragma once

#include <array>

#include <QString>

namespace lirra {

enum OptionRow : int {
    RowExit = 0,
    RowEdit = 1,
    RowSelectLrc = 2,
    RowScan = 3,
    RowByDirectory = 4,
    RowSort = 5,
    RowRandom = 6,
    RowSingleTrack = 7,
    RowRepeat = 8,
    RowSwitchPlaylist = 9,
    RowAutoPlay = 10,
    RowSavePosition = 11,
    RowDownloadLrc = 12,
    RowShowLrc = 13,
    RowDownloadCover = 14,
    RowShowCover = 15,
    RowPageLock = 16,
    RowFullScreen = 17,
    RowSurfaceMode = 18,
    RowNotification = 19,
    RowTimer = 20,
};
inline constexpr int OptionRowCount = 21;

struct OptionRowInfo {
    const char16_t* English;
    const char16_t* Chinese;
    const char* SettingsKey;  // null for commands and the timer row
    bool CheckedWithoutFile;  // state when lirra.ini does not exist
    bool DefaultWhenAbsent;   // read default when the file lacks the key
};

extern const std::array<OptionRowInfo, OptionRowCount> OptionRows;

QString OptionRowText(int row, bool chinese);

// Snapshot of the 21 marks, taken by ReadMenuChecks.
using TOptionFlags = std::array<bool, OptionRowCount>;

}  // namespace lirra
