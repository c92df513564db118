// The answers of the two historic lyrics services, read as text, and the
// addresses sent to them. Pure functions: no I/O, safe on any thread. Nothing
// here trusts the answer's shape; a missing marker gives an empty result.
#pragma once

#include <optional>

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace lirra {

// ---- first service -------------------------------------------------------

// The candidate lines of a search answer: the first two lines (each up to and
// including its CR) are dropped, the rest is split at CR and each line
// trimmed; the text after the last CR is no line, and when it is blank the
// last line (the closing element) goes too. An answer without CR (LF-only
// line ends) has no candidates.
QStringList FirstServiceCandidates(const QString& response);

// One chosen candidate: its identifier, artist and title as the answer gives
// them ("&amp;" in any case already turned into "&"), and the wrapped index.
struct LyricsCandidate {
    QString Id;
    QString Artist;
    QString Title;
    int Index = 0;
};

// Picks the candidate for `index`: the index wraps modulo the number of
// candidates; the identifiers of all lines are sorted as text (case-
// insensitive, locale-aware, so "100" before "25"); the one at the wrapped
// index names the first line with that identifier. nullopt when there are no
// candidates.
std::optional<LyricsCandidate> ChooseFirstServiceCandidate(const QStringList& candidates, int index);

// A candidate's identifier as the number the verification code needs: a
// signed 32-bit decimal taken as an unsigned word, 0 when it is not one.
quint32 LyricsIdNumber(const QString& id);

// "http://<host>/dll/lyricsvr.dll?sh?Artist=<hex>&Title=<hex>&Flags=0", the
// keys hex-encoded as UTF-16LE. `host` is host or host:port.
QString FirstServiceSearchUrl(const QString& host, const QString& artistKey, const QString& titleKey);

// "http://<host>/dll/lyricsvr.dll?dl?Id=<id>&Code=<code>". The identifier
// comes from an answer, so it is percent-encoded (a plain number is unchanged).
QString FirstServiceDownloadUrl(const QString& host, const QString& id, const QString& code);

// ---- second service ------------------------------------------------------

// The records of a song answer with its spaces removed: the text after the
// first "[{" up to the next "}]" (or the end), split at "},{". Empty when the
// answer has no "[{".
QStringList SecondServiceRecords(const QString& spacelessResponse);

// The text after the first "\"lrc\":\"" of a record up to the next double
// quote; empty when there is none.
QString SecondServiceLyricsAddress(const QString& record);

// The text after the first "\"aid\":" of a record up to the next "," (or the
// end of the record); empty when there is none.
QString SecondServiceAlbumId(const QString& record);

// The text after the first "\"cover\":\"" of a cover answer (spaces removed)
// up to the next double quote; empty when there is none.
QString SecondServiceCoverAddress(const QString& spacelessResponse);

// Every "/cover/" of a cover address replaced by "/album-cover/".
QString AlbumCoverAddress(const QString& address);

// The song query: `address` + "/api/lyric/" + title + "/" + artist, or
// + title alone when `artist` is null, made sendable with EncodeUrl.
QString SecondServiceSongUrl(const QString& address, const QString& title, const QString& artist = QString());

// The cover query: `address` + "/api/cover/" + the album identifier. The
// identifier comes from an answer, so it is percent-encoded.
QString SecondServiceCoverQueryUrl(const QString& address, const QString& albumId);

// ---- both ----------------------------------------------------------------

// `index` modulo `count` when it is not below `count`; 0 for a negative index
// or when there is nothing to choose from.
int WrapCandidateIndex(int index, int count);

// The lines of a lyrics body with "[no:N]" (N = wrappedIndex + 1) put first;
// no lines stay no lines, so an empty body writes nothing.
QStringList WithCandidateHeader(const QStringList& lines, int wrappedIndex);

}  // namespace lirra
