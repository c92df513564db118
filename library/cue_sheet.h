// CUE sheets: the text parsed into FILE blocks, and the segments one block
// cuts out of its audio file. Pure functions over text; the file system is
// touched only by ResolveCueAudioPath.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace lirra {

// One TRACK of a sheet, as read.
struct CueTrack {
    QString Key;        // the two characters after "TRACK": orders the block
    int Start = 0;      // tenths of a second; the first INDEX time above 0
    QString Performer;  // the track's own, else the album performer
    QString Title;      // the track's own; empty when the sheet gives none
};

// A stretch of the sheet that plays from one audio file.
struct CueBlock {
    // FILE names met before the block's first TRACK, in sheet order; the last
    // one is the file the tracks play from. Empty for a block without FILE.
    QStringList Files;
    QString AlbumPerformer;  // as in force for this block's tracks
    QString AlbumTitle;
    QList<CueTrack> Tracks;  // in sheet order
};

// Splits the sheet into FILE blocks. A FILE line after a TRACK line of the
// current block always opens a new block, whatever stands between them.
// Album performer and title carry over from one block to the next.
QList<CueBlock> ParseCueSheet(const QString& text);

// "INDEX nn mm:ss:ff" -> tenths of whole seconds (frames dropped); any number
// of minute digits. -1 when the time does not parse.
int CueIndexTenths(const QString& indexLine);

// The quoted value of a CUE line, trimmed; empty without a pair of quotes.
QString CueQuotedValue(const QString& line);

// The even-length "SSTT" prefix of a segment's display text: sheet number and
// track ordinal, each at least two digits, the shorter padded to the longer.
QString CueDisplayPrefix(int sheetNo, int ordinal);

struct CueSegment {
    QString Text;    // display text, "0102 Performer - Title"
    QString Detail;  // entry string, "path|start|end[*album]"
};

// The segments of one block, ordered by track key. `ordinal` is the sheet's
// running track counter: read for the first track, raised once per track.
// A track without a title is named after the audio file and its place in the
// block. Each segment ends where the next starts; the last at `durationTenths`.
QList<CueSegment> BlockSegments(const CueBlock& block, const QString& audioPath,
                                int durationTenths, int sheetNo, int& ordinal);

// The audio file a FILE name stands for. "\" counts as a separator too, so
// sheets written on Windows work; a relative name is taken from the sheet's
// folder. When that file does not exist, the one file of its folder whose name
// matches without regard to case is taken. Returns the path as built when
// nothing matches (the caller then finds no file there).
QString ResolveCueAudioPath(const QString& sheetFolder, const QString& fileName);

}  // namespace lirra
