/*
 * Parses and formats the text forms of track-list entries: plain files, cue sheets, and segments
 * written as a path, then start and end fields after bars, then an album after a star. Kind
 * detection, segment splitting, titles, folders and minute:second times all work on views trimmed
 * by TrimBlanks. ParseDecimal refuses surrounding blanks. Malformed fields fall back to -1, 0 or
 * an empty result instead of failing.
 */
#include "library/track_entry.h"

#include <limits>
#include <optional>

#include "platform/file_system.h"

namespace lirra {

namespace {


// A decimal integer with an optional sign and nothing else.
std::optional<int> ParseDecimal(QStringView text) {
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok) return std::nullopt;
    // toInt accepts surrounding blanks; the entry format does not.
    if (text.isEmpty() || text.front().isSpace() || text.back().isSpace()) return std::nullopt;
    return value;
}

}  // namespace

QStringView TrimBlanks(QStringView text) {
    // Drops every code unit at or below U+0020 from both ends, so control characters go too. An
    // all-blank text gives an empty view.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= u' ') ++begin;
    while (end > begin && text[end - 1].unicode() <= u' ') --end;
    return text.sliced(begin, end - begin);
}

int EntryKindOf(const QString& entry) {
    // Any bar makes the entry a segment, checked before the extension.
    if (entry.contains(u'|')) return kEntrySegment;
    const qsizetype delim = LastPathDelimiter(entry);
    const qsizetype dot = entry.lastIndexOf(u'.');
    // The dot must follow the last path delimiter, so a dot in a folder name is ignored. "x.CUE"
    // is a cue sheet, while "x.cue.mp3" is a file.
    if (dot > delim && QStringView(entry).sliced(dot).compare(u".cue", Qt::CaseInsensitive) == 0)
        return kEntryCueSheet;
    return kEntryFile;
}

QString TitleFromPath(const QString& text) {
    QStringView name = QStringView(text).sliced(LastPathDelimiter(text) + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0) name = name.first(dot);
    return TrimBlanks(name).toString();
}

QString TenthsToText(int tenths) {
    // Tenths are dropped and non-positive input shows "0:00". For example, 1234 tenths is 123
    // seconds, which gives "2:03".
    const int seconds = tenths > 0 ? tenths / 10 : 0;
    const int minutes = seconds / 60;
    const int rest = seconds % 60;
    QString text = QString::number(minutes) + u':';
    if (rest < 10) text += u'0';
    return text + QString::number(rest);
}

int TextToTenths(const QString& text) {
    const qsizetype colon = text.indexOf(u':');
    if (colon < 0) return -1;
    const std::optional<int> minutes = ParseDecimal(QStringView(text).first(colon));
    if (!minutes || *minutes < 0) return -1;
    // Seconds are read from at most two characters after the colon. For example, "3:07.5" gives (3
    // × 60 + 7) × 10 + 5 = 1875. The long long arithmetic lets a too-large result be caught and
    // returned as -1.
    const std::optional<int> seconds = ParseDecimal(QStringView(text).sliced(colon + 1).left(2));
    if (!seconds || *seconds < 0) return -1;
    long long result = (static_cast<long long>(*minutes) * 60 + *seconds) * 10;
    const qsizetype dot = text.indexOf(u'.');
    if (dot >= 0) {
        const std::optional<int> digit = ParseDecimal(QStringView(text).sliced(dot + 1).left(1));
        if (digit) result += *digit;
    }
    if (result > std::numeric_limits<int>::max()) return -1;
    return static_cast<int>(result);
}

int SegmentLength(const TSegment& segment) {
    return segment.Ok && segment.End > segment.Start ? segment.End - segment.Start : 0;
}

TSegment SplitSegment(const QString& entry) {
    TSegment segment;
    QStringView rest(entry);
    // The album follows the time fields, so its "*" is the first after the
    // path; a "*" inside a file name stays part of the path.
    const qsizetype firstBar = rest.indexOf(u'|');
    const qsizetype star = rest.indexOf(u'*', firstBar < 0 ? 0 : firstBar);
    if (star >= 0) {
        segment.Album = TrimBlanks(rest.sliced(star + 1)).toString();
        rest = TrimBlanks(rest.first(star));
    }
    // For example, "a.flac|100|250*Best" gives album "Best", path "a.flac", start 100, end 250 and
    // Ok. With only one bar, Ok stays false. Unreadable numbers become 0, but Ok is still set.
    const qsizetype bar = rest.indexOf(u'|');
    if (bar < 0) {
        segment.Path = TrimBlanks(rest).toString();
        return segment;
    }
    segment.Path = TrimBlanks(rest.first(bar)).toString();
    rest = TrimBlanks(rest.sliced(bar + 1));
    const qsizetype second = rest.indexOf(u'|');
    if (second < 0) return segment;
    segment.Start = ParseDecimal(TrimBlanks(rest.first(second))).value_or(0);
    segment.End = ParseDecimal(TrimBlanks(rest.sliced(second + 1))).value_or(0);
    segment.Ok = true;
    return segment;
}

void NextCueSheetNo(const TListItems& items, int& cueSheetNo) {
    for (const TListItem& item : items) {
        if (EntryKindOf(item.Detail) != kEntrySegment) continue;
        const qsizetype blank = item.Text.indexOf(u' ');
        int next = -1;
        // The number is read from the first half of the characters before the first blank. An
        // unreadable number gives -1, so cueSheetNo only grows to one more than the largest number
        // read.
        if (blank >= 0) next = 1 + ParseDecimal(QStringView(item.Text).first(blank / 2)).value_or(-2);
        if (next > cueSheetNo) cueSheetNo = next;
    }
}

TDisplayTitle SplitDisplayTitle(const QString& display, int kind) {
    const qsizetype dash = display.indexOf(u'-');
    // With no dash, the artist is "_" and the whole text is the title.
    if (dash < 0) return {QStringLiteral("_"), display};

    TDisplayTitle result;
    const QStringView text(display);
    if (kind == kEntrySegment) {
        const qsizetype blank = display.indexOf(u' ');
        // For segments, the artist lies between the first blank and the dash. If that blank comes
        // after the dash, the artist stays empty.
        if (blank < dash) result.Artist = TrimBlanks(text.sliced(blank + 1, dash - blank - 1)).toString();
    } else {
        result.Artist = TrimBlanks(text.first(dash)).toString();
    }
    const QStringView rest = TrimBlanks(text.sliced(dash + 1));
    const qsizetype second = rest.indexOf(u'-');
    // The title stops at a second dash, so "A - B - C" gives artist "A" and title "B".
    result.Title = (second >= 0 ? TrimBlanks(rest.first(second)) : rest).toString();
    return result;
}

QString EntryFolder(const QString& entry) {
    const QString path = EntryKindOf(entry) == kEntrySegment ? SplitSegment(entry).Path : entry;
    // The folder keeps its trailing delimiter. Segments use only their path part.
    return path.left(LastPathDelimiter(path) + 1);
}

}  // namespace lirra
