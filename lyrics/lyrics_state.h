// The lyric table and the bookkeeping of the lyrics lookup: the window's
// lyrics state. Written on the user-interface thread only; the playback
// monitor reads the table through hand-overs to that thread.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace lirra {

struct LyricsState {
    QList<int> LrcTimes;   // ascending start times of the lines, tenths of a second
    QStringList LrcTexts;  // their texts, same length
    bool LrcLoaded = false;   // the table holds a line; set before a lookup to ask for the next candidate
    bool LrcFromTag = false;  // the text being parsed came from a tag
    QString LrcFileName;      // the lyric file the lookup tried last; empty for a tag
    int LrcNo = 0;            // download candidate in use, from 1; 0 = none chosen
    int LrcStartNo = 0;       // LrcNo when the current candidate cycle began
    int LrcRetries = 0;       // candidates the current lookup moved on by
    int LrcLine = -1;         // current line; -1 = none
    int LrcShownLine = -1;    // line the lyrics view's scroll last came to rest at
    int LrcScroll = 0;        // remaining scroll offset of the lyrics view, pixels
    bool LrcDownloading = false;    // a lyrics download is pending or running
    bool CoverDownloading = false;  // a cover download is pending or running
};

}  // namespace lirra
