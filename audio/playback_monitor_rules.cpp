/*
 * Pure per-tick rules of the playback monitor, computed only from their arguments: a linear scan
 * for the lyric line at a position, the row's ending, and a scroll step.
 */
#include "audio/playback_monitor_rules.h"

namespace lirra {

int LyricLineAt(const QList<int>& times, int t) {
    const int n = static_cast<int>(times.size());
    if (t < 0) return -1;
    int i = -1;
    while (i < n - 1) {
        const int previous = i == -1 ? 0 : times.at(i);
        // With times {50,120}, t 50 gives -1, t 80 gives 0 and t 200 gives 1. Empty times give -1.
        if (t >= previous && times.at(i + 1) >= t) break;
        ++i;
    }
    return i;
}

QString LyricRowText(const QString& lineText, int line, int count) {
    return lineText + (line < count - 1 ? QStringLiteral("..") : QStringLiteral("."));
}

void StepLyricScroll(int& scroll, int& shownLine, int line, int lineHeight) {
    const int span = 2 * lineHeight - 1;
    if (scroll == 0)
        scroll = span * 2 / 3;
    else
        scroll -= span / 3;
    if (span / 6 > scroll) {
        scroll = 0;
        shownLine = line;
    }
}

}  // namespace lirra
