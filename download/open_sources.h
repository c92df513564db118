// The two open sources tried after the historic services: LRCLIB for synced
// lyrics, MusicBrainz and the Cover Art Archive for covers. Address builders
// and JSON readers; pure functions, safe on any thread. The readers check every
// type and never build anything from a value of the wrong shape.
#pragma once

#include <optional>

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace lirra {

// `base` is scheme and host ("https://lrclib.net"); a trailing "/" is ignored.
// Values are percent-encoded as UTF-8. An empty album or a duration of 0 or
// less is left out of the query.
QString LrclibGetUrl(const QString& base, const QString& artist, const QString& title,
                     const QString& album, int durationSeconds);
QString LrclibSearchUrl(const QString& base, const QString& artist, const QString& title);

// "<base>/ws/2/release/?query=<artist:"..." AND release:"...">&fmt=json", the
// Lucene phrases with '"' and '\' escaped, the query percent-encoded.
QString MusicBrainzReleaseQueryUrl(const QString& base, const QString& artist, const QString& album);

// "<base>/release/<id>/front-500". `releaseId` must come from
// MusicBrainzReleaseId, which only gives well-formed identifiers.
QString CoverArtFrontUrl(const QString& base, const QString& releaseId);

// The non-empty string "syncedLyrics" of an /api/get answer; nullopt for
// anything else (not JSON, not an object, missing, null, empty, not a string).
std::optional<QString> LrclibSyncedLyrics(const QByteArray& getAnswer);

// The non-empty "syncedLyrics" strings of an /api/search answer (an array of
// objects), in the answer's order; records without them are skipped.
QStringList LrclibSearchSyncedLyrics(const QByteArray& searchAnswer);

// The "id" of the first release in a release search answer whose id is a
// well-formed UUID (36 characters, lower- or upper-case hex in 8-4-4-4-12
// groups), lower-cased; nullopt when there is none.
std::optional<QString> MusicBrainzReleaseId(const QByteArray& answer);

// The user agent both open sources ask for: "lirra/<version>", followed by
// " ( <contact> )" when the build names a contact (LIRRA_CONTACT).
QString OpenSourcesUserAgent();

}  // namespace lirra
