/*
 * Reads CUE sheet text into FILE blocks and turns each block's tracks into playlist segments.
 * SheetLines trims the text's lines and drops blank ones, and SplitBlocks groups them by FILE.
 * ParseCueSheet reads each group's file names and album fields before its first TRACK, then the
 * track fields after it. BlockSegments sorts a block's tracks and gives each a display text and a
 * detail made of audio path, start, end and album. Album performer and title carry over from one
 * block to the next until a later block names them again, and ResolveCueAudioPath finds a block's
 * audio file relative to the sheet's folder.
 */
#include "library/cue_sheet.h"

#include <algorithm>

#include <QDir>

#include "library/track_entry.h"
#include "platform/file_system.h"
#include "platform/text_compare.h"
#include "platform/text_file.h"

namespace lirra {

using namespace Qt::StringLiterals;

namespace {

bool StartsWithCommand(const QString& line, QLatin1StringView command) {
    // Only a case-insensitive prefix is tested, so "file" and "FILE" name the same command.
    return line.startsWith(command, Qt::CaseInsensitive);
}

// The sheet's lines, trimmed, without empty ones.
QStringList SheetLines(const QString& text) {
    QStringList lines;
    for (const QString& raw : SplitLines(text)) {
        QString line = raw.trimmed();
        if (!line.isEmpty()) lines.append(line);
    }
    return lines;
}

// Cuts the lines into FILE blocks: a FILE line opens a new block once the
// current block has a TRACK, or right after an INDEX line. Lines before the
// first FILE line belong to the first block.
QList<QStringList> SplitBlocks(const QStringList& lines) {
    QList<QStringList> blocks;
    QStringList current;
    bool hasTrack = false;
    for (const QString& line : lines) {
        // A FILE line right after another FILE line stays in the same block, so a block can name
        // several files. FILE a, FILE b, TRACK 01, FILE c gives the blocks [FILE a, FILE b, TRACK
        // 01] and [FILE c].
        const bool opensBlock = StartsWithCommand(line, QLatin1StringView("FILE")) &&
                                !current.isEmpty() &&
                                (hasTrack || StartsWithCommand(current.last(), QLatin1StringView("INDEX")));
        if (opensBlock) {
            blocks.append(current);
            current.clear();
            hasTrack = false;
        }
        if (StartsWithCommand(line, QLatin1StringView("TRACK"))) hasTrack = true;
        current.append(line);
    }
    // The last block is kept even when it has no TRACK.
    if (!current.isEmpty()) blocks.append(current);
    return blocks;
}

}  // namespace

QString CueQuotedValue(const QString& line) {
    const qsizetype open = line.indexOf(u'"');
    if (open < 0) return {};
    const qsizetype close = line.indexOf(u'"', open + 1);
    if (close < 0) return {};
    // Takes the text between the first two double quotes, trimmed. A line with a single quote
    // gives empty, and anything after the closing quote, such as a file type, is ignored.
    return line.mid(open + 1, close - open - 1).trimmed();
}

int CueIndexTenths(const QString& indexLine) {
    const QString line = indexLine.trimmed();
    qsizetype fieldStart = line.size();
    while (fieldStart > 0 && !line.at(fieldStart - 1).isSpace()) --fieldStart;
    QString field = line.mid(fieldStart);
    // "mm:ss:ff": the frames go, the whole minutes stay.
    if (field.count(u':') >= 2) field.truncate(field.lastIndexOf(u':'));
    return TextToTenths(field);
}

QList<CueBlock> ParseCueSheet(const QString& text) {
    QList<CueBlock> blocks;
    QString albumPerformer;
    QString albumTitle;
    for (const QStringList& lines : SplitBlocks(SheetLines(text))) {
        CueBlock block;
        qsizetype i = 0;
        // Lines before the first TRACK belong to the block. A PERFORMER or TITLE here replaces the
        // album value for this block and every later one.
        for (; i < lines.size() && !StartsWithCommand(lines[i], QLatin1StringView("TRACK")); ++i) {
            const QString& line = lines[i];
            if (StartsWithCommand(line, QLatin1StringView("FILE")))
                block.Files.append(CueQuotedValue(line));
            else if (StartsWithCommand(line, QLatin1StringView("PERFORMER")))
                albumPerformer = CueQuotedValue(line);
            else if (StartsWithCommand(line, QLatin1StringView("TITLE")))
                albumTitle = CueQuotedValue(line);
        }
        block.AlbumPerformer = albumPerformer;
        block.AlbumTitle = albumTitle;
        for (; i < lines.size(); ++i) {
            const QString& line = lines[i];
            if (StartsWithCommand(line, QLatin1StringView("TRACK"))) {
                CueTrack track;
                // The key is up to two characters after "TRACK", so "TRACK 07 AUDIO" gives "07";
                // BlockSegments sorts by it.
                track.Key = line.mid(5).trimmed().left(2);
                track.Performer = albumPerformer;
                block.Tracks.append(track);
                continue;
            }
            // Tracks cannot be empty here: the first loop stopped at a TRACK line, and this loop's
            // first pass appended it.
            CueTrack& track = block.Tracks.last();
            if (StartsWithCommand(line, QLatin1StringView("PERFORMER"))) {
                const QString value = CueQuotedValue(line);
                if (!value.isEmpty()) track.Performer = value;
            } else if (StartsWithCommand(line, QLatin1StringView("TITLE"))) {
                const QString value = CueQuotedValue(line);
                if (!value.isEmpty()) track.Title = value;
            } else if (StartsWithCommand(line, QLatin1StringView("INDEX")) && track.Start == 0) {
                const int start = CueIndexTenths(line);
                if (start != -1) track.Start = start;
            }
        }
        blocks.append(block);
    }
    return blocks;
}

QString CueDisplayPrefix(int sheetNo, int ordinal) {
    // Both parts are zero-padded to at least two digits, then to the wider of the two, so sheet 3
    // and track 123 give "003123".
    QString sheet = QString::number(sheetNo).rightJustified(2, u'0');
    QString track = QString::number(ordinal).rightJustified(2, u'0');
    const qsizetype width = std::max(sheet.size(), track.size());
    return sheet.rightJustified(width, u'0') + track.rightJustified(width, u'0');
}

QList<CueSegment> BlockSegments(const CueBlock& block, const QString& audioPath,
                                int durationTenths, int sheetNo, int& ordinal) {
    struct Pending {
        QString SortText;  // key + display text, folded
        CueSegment Segment;
        int Start;
    };
    QList<Pending> pending;
    pending.reserve(block.Tracks.size());
    const QString fileTitle = TitleFromPath(audioPath);
    for (qsizetype k = 0; k < block.Tracks.size(); ++k) {
        const CueTrack& track = block.Tracks[k];
        // An untitled track is named after the file's title and its position in the block, counted
        // from 1.
        const QString title =
            track.Title.isEmpty() ? fileTitle + u' ' + QString::number(k + 1) : track.Title;
        QString text = CueDisplayPrefix(sheetNo, ordinal++) + u' ';
        text += track.Performer.isEmpty() ? u"- "_s + title : track.Performer + u" - "_s + title;
        // Ordinals are given in sheet order before sorting, so a sheet listing TRACK 02 before
        // TRACK 01 shows the lower number on the later segment. stable_sort keeps tracks with
        // equal folded texts in sheet order.
        pending.append({FoldCase(track.Key + u'|' + text), {text, {}}, track.Start});
    }
    std::stable_sort(pending.begin(), pending.end(),
                     [](const Pending& a, const Pending& b) { return a.SortText < b.SortText; });

    // When present, the album is appended behind '*', so a detail reads "path|start|end*Album".
    const QString album = block.AlbumTitle.isEmpty() ? QString() : u'*' + block.AlbumTitle;
    QList<CueSegment> segments;
    segments.reserve(pending.size());
    for (qsizetype i = 0; i < pending.size(); ++i) {
        // Each segment ends where the next sorted one starts, and the last ends at the file's
        // duration. Starts of 0 and 1800 in a file of 3000 tenths give 0-1800 and 1800-3000.
        const int end = i + 1 < pending.size() ? pending[i + 1].Start : durationTenths;
        CueSegment segment = pending[i].Segment;
        segment.Detail = audioPath + u'|' + QString::number(pending[i].Start) + u'|' +
                         QString::number(end) + album;
        segments.append(segment);
    }
    return segments;
}

QString ResolveCueAudioPath(const QString& sheetFolder, const QString& fileName) {
    QString name = fileName;
    // Backslashes in the sheet become the platform's delimiter where that delimiter differs.
    if (PathDelim() != u"\\"_s) name.replace(u'\\', PathDelim());
    if (name.isEmpty()) return {};
    const QString path = QDir::isRelativePath(name)
                             ? QDir::toNativeSeparators(QDir::cleanPath(WithTrailingDelim(sheetFolder) + name))
                             : name;
    if (FileExists(path)) return path;

    // When the exact path is missing, the folder is scanned for a name equal to it but for case. A
    // single match is used; with none, the unresolved path is returned.
    const qsizetype cut = LastPathDelimiter(path);
    const QString folder = path.left(cut + 1);
    const QString base = path.mid(cut + 1);
    QString found;
    for (const QString& candidate : ListDirectory(folder).files) {
        if (!SameText(candidate, base)) continue;
        if (!found.isEmpty()) return path;  // ambiguous: two names differ only in case
        found = candidate;
    }
    return found.isEmpty() ? path : folder + found;
}

}  // namespace lirra
