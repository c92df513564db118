/*
 * Holds the table of the 21 option-menu rows, each with its English and Chinese label, its
 * settings key and its two start values, and returns a row's label in the chosen language.
 * OptionRowText indexes with at(), so a row outside 0 to 20 throws std::out_of_range instead of
 * reading past the table.
 */
#include "app/options.h"

namespace lirra {

// Entries must stay in OptionRow order, because every caller indexes this table by row number. For
// example, RowSort is 5 and the sixth entry carries "sort".
const std::array<OptionRowInfo, OptionRowCount> OptionRows = {{
    {u"Exit", u"退出", nullptr, false, false},
    {u"Edit", u"编辑", nullptr, false, false},
    {u"Select lrc", u"选择歌词", nullptr, false, false},
    {u"Scan", u"扫描音乐", nullptr, false, false},
    {u"By directory", u"按文件夹", "by_directory", false, false},
    {u"Sort", u"排序", "sort", true, true},
    {u"Random", u"随机", "random", false, false},
    {u"Single track", u"单曲", "single_track", false, false},
    {u"Repeat", u"循环", "repeat", false, false},
    {u"Auto switch playlist", u"自动切换列表", "switch_playlist", false, false},
    {u"Auto play", u"自动播放", "auto_play", true, true},
    {u"Save position", u"保存进度", "save_position", true, true},
    {u"Download lrc", u"下载歌词", "download_lrc", false, false},
    {u"Show lrc", u"显示歌词", "show_lrc", true, true},
    {u"Download cover", u"下载封面", "download_cover", false, false},
    {u"Show cover", u"显示封面", "show_cover", true, true},
    {u"Page lock", u"锁定页面", "page_lock", false, false},
    {u"Full screen", u"全屏", "full_screen", false, false},
    {u"Surface mode", u"平板模式", "surface_mode", false, false},
    {u"Notification", u"显示通知", "show_notification", false, false},
    {u"Timer", u"定时器", nullptr, false, false},
}};

QString OptionRowText(int row, bool chinese) {
    const OptionRowInfo& info = OptionRows.at(static_cast<size_t>(row));
    // The label is a null-terminated UTF-16 literal, and fromUtf16 reads it up to the terminator.
    return QString::fromUtf16(chinese ? info.Chinese : info.English);
}

}  // namespace lirra
