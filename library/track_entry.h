// The track entry string and the times that travel with it.
//
// An entry names one playable item: the path of an audio file, or a CUE
// segment "path|start|end" with an optional "*album" after it, start and end
// in tenths of a second. Times are whole tenths of a second, shown as "m:ss".
#pragma once

#include <QString>

#include "library/list_item.h"

namespace lirra {

// `text` without every character up to and including the space at both ends
// (control characters count as blanks).
QStringView TrimBlanks(QStringView text);

// Codes of EntryKindOf.
inline constexpr int kEntryFile = 0;      // played as a whole file
inline constexpr int kEntryCueSheet = 3;  // a ".cue" file, replaced by its segments
inline constexpr int kEntrySegment = 6;   // a stretch of one audio file

// kEntrySegment when the entry contains "|"; kEntryCueSheet when its extension
// (after the last path delimiter) is ".cue" in any case; kEntryFile otherwise.
int EntryKindOf(const QString& entry);

// The text after the last path delimiter, without the part from its last ".",
// trimmed: "/a/03 Song.flac" gives "03 Song".
QString TitleFromPath(const QString& text);

// "m:ss": 95 gives "0:09", 75123 gives "125:12". Negative times show "0:00".
QString TenthsToText(int tenths);

// Parses "m:ss", optionally followed by "." and a tenths digit; -1 when the
// minutes or the seconds are no number or negative (or the time overflows).
int TextToTenths(const QString& text);

struct TSegment {
    QString Path;
    int Start = 0;  // tenths of a second
    int End = 0;    // tenths of a second
    QString Album;  // the text after "*", empty when none
    bool Ok = false;  // false when the entry has no end field
};

// The length of a segment in tenths, end - start; 0 for a segment without an
// end or one that ends before it starts.
int SegmentLength(const TSegment& segment);

// Decodes a segment entry; each field is trimmed, a number that does not
// parse counts as 0.
TSegment SplitSegment(const QString& entry);

// The folder of a track entry's file, up to and including its last path
// delimiter. A segment entry names its file before the first "|", so an
// album title holding a delimiter does not move the folder.
QString EntryFolder(const QString& entry);

// Raises `cueSheetNo` above every CUE sheet number in the track list: the
// first half of the prefix ("0301 ...") of each segment row's text.
void NextCueSheetNo(const TListItems& items, int& cueSheetNo);

struct TDisplayTitle {
    QString Artist;  // "_" when the text has no "-"
    QString Title;
};

// The fallback artist and title of a display text (after TitleFromPath) of an
// entry of kind `kind`: "Artist - Title", or "0102 Performer - Title" for
// segments.
TDisplayTitle SplitDisplayTitle(const QString& display, int kind);

}  // namespace lirra
