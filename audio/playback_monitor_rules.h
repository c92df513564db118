// The rules the playback monitor applies at each tick: which lyric line a
// position falls in, what the playing row shows, how the lyrics view scrolls
// to a new line. Pure functions; the monitor runs them.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace lirra {

// The line whose time span holds `t` (tenths of a second within the entry):
// -1 before the first line; a position equal to a line's time still belongs
// to the line before it. `times` ascend.
int LyricLineAt(const QList<int>& times, int t);

// The text the playing row shows for line `line` of `count`: the line with
// ".." after it, or "." after the last line.
QString LyricRowText(const QString& lineText, int line, int count);

// Before the first line the row shows "..." once this many tenths have played.
inline constexpr int kLyricWaitTenths = 29;

// One step of the lyrics view's scroll towards `line` at a line height of
// `lineHeight` pixels: `scroll` is the remaining offset (0 at rest). When the
// offset falls under a sixth of the step, the view rests: `scroll` 0 and
// `shownLine` = `line`. With a line height of 30 the offsets are 39, 20, 0.
void StepLyricScroll(int& scroll, int& shownLine, int line, int lineHeight);

}  // namespace lirra
