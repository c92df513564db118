/*
 * Turns LRC text into a table of times and line texts, sorted by time. ParseLrcText first rewrites
 * the text with SplitAtTags so each timed lyric begins its own line. It then makes one pass that
 * reads the offset and "no" headers and sets lyric lines aside, and a second pass that gives each
 * lyric line one slot per leading time tag, shifted by the offset. The slots are sorted by time
 * and then by collation key. CandidateHeader repeats only the header scan, and ParseLyrics moves
 * the table into LyricsState.
 */
#include "lyrics/lrc_parser.h"

#include <algorithm>
#include <limits>
#include <vector>

#include <QByteArray>

#include "library/track_entry.h"
#include "lyrics/lyrics_state.h"
#include "platform/text_compare.h"
#include "platform/text_file.h"

namespace lirra {

namespace {


bool IsDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

// Length of a word timing "<m:ss>", "<m:ss.xx>" (or "<m:ss:xx>") at `at`, 0 when
// there is none.
qsizetype WordTimeLength(QStringView text, qsizetype at) {
    // `i` starts after the "<", and the `digits` lambda advances this shared `i`, so each call
    // resumes where the last stopped. For "<1:05.20>" at 0, the steps read "1", ":", "05", ".",
    // "20" and then ">" at 8, so the result is 9.
    qsizetype i = at + 1;
    const qsizetype size = text.size();
    const auto digits = [&](qsizetype min, qsizetype max) {
        qsizetype n = 0;
        while (i < size && n < max && IsDigit(text[i])) ++i, ++n;
        return n >= min;
    };
    if (!digits(1, 3) || i >= size || text[i] != u':') return 0;
    ++i;
    if (!digits(1, 2) || i >= size) return 0;
    if (text[i] == u'.' || text[i] == u':') {
        ++i;
        if (!digits(1, 3) || i >= size) return 0;
    }
    return text[i] == u'>' ? i + 1 - at : 0;
}

// The text of one header "[KEY:N]" when `line` is that header, else nothing.
std::optional<QStringView> HeaderValue(QStringView line, QStringView key) {
    // For key "OFFSET" and line "[offset:500]", valueAt is 8 and the value is "500". "[offset:]"
    // yields an empty value, which HeaderNumber rejects.
    const qsizetype valueAt = key.size() + 2;  // after "[", the key and ":"
    if (line.size() <= valueAt || !line.startsWith(u'[') || !line.endsWith(u']')) return std::nullopt;
    if (line.sliced(1, key.size()).compare(key, Qt::CaseInsensitive) != 0) return std::nullopt;
    if (line[key.size() + 1] != u':') return std::nullopt;
    return line.sliced(valueAt, line.size() - valueAt - 1);
}

// The text as one string with CR LF after every line, with the blanks after
// each "]" removed and a line break before every "[" that does not follow a
// "]": "[00:01.00]one[00:05.00]two" becomes two lines, "[a] [b]x" stays one.
QString SplitAtTags(const QString& text) {
    QString joined;
    joined.reserve(text.size() + 64);
    for (const QString& line : SplitLines(text)) {
        joined += line;
        joined += u"\r\n";
    }
    // An empty text, or one empty line ("\r\n"), has nothing for the later passes to change.
    if (joined.size() <= 2) return joined;

    QString closed;
    closed.reserve(joined.size());
    for (qsizetype i = 0; i < joined.size(); ++i) {
        closed += joined[i];
        if (i > 0 && joined[i] == u']')
            while (i + 1 < joined.size() && joined[i + 1] == u' ') ++i;
    }

    QString split;
    split.reserve(closed.size() + closed.size() / 8);
    for (qsizetype i = 0; i < closed.size(); ++i) {
        // The blanks pass has already turned "[a] [b]" into "[a][b]", so that "[" follows a "]"
        // and gets no break.
        if (i > 0 && closed[i] == u'[' && closed[i - 1] != u']') split += u"\r\n";
        split += closed[i];
    }
    return split;
}

// Whether a trimmed line is a header line rather than a lyric line.
bool IsLyricLine(QStringView line) {
    // True for a lyric line: a tag followed by text after it. "[00:01.0]" alone ends with "]" and
    // is scanned as a header, so a timed line with no text adds no slot.
    return line.startsWith(u'[') && !line.endsWith(u']') && line.contains(u']');
}

struct Slot {
    int time;
    QString text;
};

}  // namespace

// Only spaces are skipped, not other blanks. A lone "+" leaves no digits and gives empty. toInt
// fails on overflow, which also gives empty.
std::optional<int> HeaderNumber(QStringView text) {
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ') ++i;
    const QStringView number = text.sliced(i);
    qsizetype digitsAt = 0;
    if (!number.isEmpty() && (number[0] == u'+' || number[0] == u'-')) digitsAt = 1;
    if (digitsAt >= number.size()) return std::nullopt;
    for (qsizetype d = digitsAt; d < number.size(); ++d)
        if (!IsDigit(number[d])) return std::nullopt;
    bool ok = false;
    const int value = number.toInt(&ok, 10);
    if (!ok) return std::nullopt;
    return value;
}

QString StripWordTimes(const QString& text) {
    if (!text.contains(u'<')) return text;
    QString out;
    out.reserve(text.size());
    bool stripped = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A "<" that does not open a complete word timing stays in the text.
        const qsizetype length = text[i] == u'<' ? WordTimeLength(text, i) : 0;
        if (length == 0) {
            out += text[i];
            continue;
        }
        stripped = true;
        // Lands on the ">"; the loop's ++i steps past it.
        i += length - 1;
        // "word <t> word" keeps one blank between the words, not two.
        if (out.isEmpty() || out.back() == u' ')
            while (i + 1 < text.size() && text[i + 1] == u' ') ++i;
    }
    // Lines without word timings come back unchanged, untrimmed.
    if (!stripped) return text;
    return TrimBlanks(out).toString();
}

LrcContent ParseLrcText(const QString& text, const TextSorter& sorter) {
    LrcContent content;
    const QStringList lines = SplitLines(SplitAtTags(text));

    // Headers first: the last offset counts for every line, also those before it.
    int offset = 0;
    std::vector<QStringView> lyricLines;
    for (const QString& raw : lines) {
        const QStringView line = TrimBlanks(raw);
        if (IsLyricLine(line)) {
            lyricLines.push_back(line);
            continue;
        }
        if (!line.startsWith(u'[')) continue;
        // HeaderValue also needs the closing "]", so "[offset:500" is ignored.
        if (const auto value = HeaderValue(line, u"OFFSET")) {
            // Milliseconds to tenths, toward zero.
            offset = HeaderNumber(*value).value_or(0) / 100;
        } else if (const auto no = HeaderValue(line, u"NO")) {
            // Each later "no" header overrides an earlier one; "[no:x]" counts as 1.
            content.CandidateNo = HeaderNumber(*no).value_or(1);
        }
    }

    std::vector<Slot> slots;
    slots.reserve(lyricLines.size());
    std::vector<int> times;
    for (QStringView rest : lyricLines) {
        times.clear();
        while (rest.startsWith(u'[')) {
            const qsizetype close = rest.indexOf(u']');
            if (close <= 1) {  // "[]" or no "]": nothing more of this line counts
                rest = {};
                break;
            }
            // "[00:12.3][00:40.0]Hi" gives times 123 and 400, each carrying "Hi". A tag that is no
            // time is consumed but adds no time.
            const int tenths = TextToTenths(rest.sliced(1, close - 1).toString());
            if (tenths >= 0) {
                // Computed in long long so that subtracting a negative offset cannot overflow int.
                // Times outside 0..INT_MAX are dropped.
                const long long time = static_cast<long long>(tenths) - offset;
                if (time >= 0 && time <= std::numeric_limits<int>::max())
                    times.push_back(static_cast<int>(time));
            }
            rest = TrimBlanks(rest.sliced(close + 1));
        }
        const QString lineText = StripWordTimes(rest.toString());
        // A line left empty after stripping adds no slot, whatever its times.
        if (lineText.isEmpty()) continue;
        for (int time : times) slots.push_back({time, lineText});
    }

    // By time, equal times by text in the collation's case-insensitive order.
    struct Keyed {
        int time;
        QByteArray key;
        std::size_t slot;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(slots.size());
    // Each sort key is built once per slot rather than in every comparison. stable_sort keeps
    // source order when both time and key are equal.
    for (std::size_t i = 0; i < slots.size(); ++i)
        keyed.push_back({slots[i].time, sorter.SortKey(slots[i].text), i});
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.time != b.time) return a.time < b.time;
        return a.key < b.key;
    });
    content.Times.reserve(static_cast<qsizetype>(keyed.size()));
    content.Texts.reserve(static_cast<qsizetype>(keyed.size()));
    for (const Keyed& k : keyed) {
        content.Times.append(k.time);
        content.Texts.append(slots[k.slot].text);
    }
    return content;
}

std::optional<int> CandidateHeader(const QString& text) {
    std::optional<int> candidate;
    // Uses the same splitting as ParseLrcText so the same headers are found; lyric lines are
    // skipped.
    for (const QString& raw : SplitLines(SplitAtTags(text))) {
        const QStringView line = TrimBlanks(raw);
        if (!IsLyricLine(line))
            if (const auto no = HeaderValue(line, u"NO")) candidate = HeaderNumber(*no).value_or(1);
    }
    return candidate;
}

bool ParseLyrics(const QString& text, LyricsState& state) {
    const TextSorter sorter;
    LrcContent content = ParseLrcText(text, sorter);
    state.LrcTimes = std::move(content.Times);
    state.LrcTexts = std::move(content.Texts);
    // The table is always replaced, even by an empty one, but LrcNo changes only when a candidate
    // header was found.
    if (content.CandidateNo) state.LrcNo = *content.CandidateNo;
    return content.CandidateNo.has_value();
}

}  // namespace lirra
