// The LRC lyric format as the player reads it: timed lines "[mm:ss.xx]text",
// several tags per line, an "[offset:ms]" header and the "[no:N]" candidate
// header that downloaded files carry. Pure functions over text; reading the
// file is the caller's business.
#pragma once

#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

namespace lirra {

struct LyricsState;
class TextSorter;

// A lyric text turned into its table.
struct LrcContent {
    QList<int> Times;   // ascending, at least 0, tenths of a second after the offset
    QStringList Texts;  // the lines' texts, trimmed, without time tags; same length
    // The number of the last "[no:N]" header, 1 when N is no number; empty
    // when the text has none (it was not written by a lyrics download).
    std::optional<int> CandidateNo;
};

// Reads a whole lyric text. Lines end at CR, LF or CR LF. Equal times are
// ordered by text, without regard to case, in `sorter`'s collation.
LrcContent ParseLrcText(const QString& text, const TextSorter& sorter);

// The candidate number ParseLrcText would find, without building the table.
std::optional<int> CandidateHeader(const QString& text);

// ParseLrcText in the system locale's collation, its table replacing
// `state`'s (LrcTimes, LrcTexts); a candidate header sets LrcNo.
// Returns whether the text carried a candidate header.
bool ParseLyrics(const QString& text, LyricsState& state);

// The text of a line with word timings ("<mm:ss.xx>" tags between the words)
// removed, and the blanks they leave behind closed up.
QString StripWordTimes(const QString& text);

// A number as the headers write it: optional leading spaces, an optional sign,
// decimal digits and nothing else; empty when it is none or does not fit.
std::optional<int> HeaderNumber(QStringView text);

}  // namespace lirra
