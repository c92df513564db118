/*
 * Builds the request addresses for LRCLIB, MusicBrainz and the Cover Art Archive, and reads the
 * JSON answers they return. Each address starts from a base with its trailing slashes removed, and
 * each query value is percent-encoded on its own. The readers return nothing, rather than failing,
 * on answers that do not parse or that lack the fields they look for.
 */
#include "download/open_sources.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include "platform/http_client.h"

namespace lirra {

namespace {

QString WithoutTrailingSlash(const QString& base) {
    QString result = base;
    while (result.endsWith(u'/'))
        result.chop(1);
    return result;
}

// "&name=value" with the value percent-encoded; the first one's "&" becomes
// "?" when the query is started.
void AddQueryValue(QString& url, bool& first, const char* name, const QString& value) {
    url += first ? u'?' : u'&';
    first = false;
    url += QLatin1StringView(name);
    url += u'=';
    url += QString::fromLatin1(PercentEncode(value));
}

// A Lucene phrase: the value in double quotes with '\' and '"' escaped.
QString LucenePhrase(const QString& value) {
    QString escaped = value;
    // Backslashes are doubled before quotes are escaped, else the backslash added before each
    // quote would be doubled too: a"b becomes "a\"b".
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    escaped.replace(u'"', QStringLiteral("\\\""));
    return u'"' + escaped + u'"';
}

QString SyncedLyricsOf(const QJsonValue& record) {
    if (!record.isObject())
        return QString();
    const QJsonValue lyrics = record.toObject().value(QLatin1StringView("syncedLyrics"));
    return lyrics.isString() ? lyrics.toString() : QString();
}

bool IsHex(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// 8-4-4-4-12 hex digits with hyphens between the groups.
bool IsUuid(const QString& text) {
    // 36 characters: 32 hex digits, with the hyphens at indexes 8, 13, 18 and 23.
    if (text.size() != 36)
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphen ? text[i] != u'-' : !IsHex(text[i]))
            return false;
    }
    return true;
}

}  // namespace

QString LrclibGetUrl(const QString& base, const QString& artist, const QString& title,
                     const QString& album, int durationSeconds) {
    QString url = WithoutTrailingSlash(base) + QStringLiteral("/api/get");
    bool first = true;
    AddQueryValue(url, first, "artist_name", artist);
    AddQueryValue(url, first, "track_name", title);
    // Album and duration are added only when known, so an unknown one is left out instead of being
    // sent empty or as 0.
    if (!album.isEmpty())
        AddQueryValue(url, first, "album_name", album);
    if (durationSeconds > 0)
        AddQueryValue(url, first, "duration", QString::number(durationSeconds));
    return url;
}

QString LrclibSearchUrl(const QString& base, const QString& artist, const QString& title) {
    QString url = WithoutTrailingSlash(base) + QStringLiteral("/api/search");
    bool first = true;
    AddQueryValue(url, first, "artist_name", artist);
    AddQueryValue(url, first, "track_name", title);
    return url;
}

QString MusicBrainzReleaseQueryUrl(const QString& base, const QString& artist, const QString& album) {
    // Both names go into one query, for example artist:"A" AND release:"B", which is then encoded
    // as the single value of query.
    const QString query = QStringLiteral("artist:") + LucenePhrase(artist) + QStringLiteral(" AND release:") +
                          LucenePhrase(album);
    QString url = WithoutTrailingSlash(base) + QStringLiteral("/ws/2/release/");
    bool first = true;
    AddQueryValue(url, first, "query", query);
    AddQueryValue(url, first, "fmt", QStringLiteral("json"));
    return url;
}

QString CoverArtFrontUrl(const QString& base, const QString& releaseId) {
    // The identifier comes from MusicBrainzReleaseId, which accepts only UUIDs, so it adds no path
    // segments of its own.
    return WithoutTrailingSlash(base) + QStringLiteral("/release/") + releaseId + QStringLiteral("/front-500");
}

std::optional<QString> LrclibSyncedLyrics(const QByteArray& getAnswer) {
    const QJsonDocument document = QJsonDocument::fromJson(getAnswer);
    // Text that is not JSON gives a null document and so nothing, the same as an object without a
    // non-empty string in syncedLyrics.
    if (!document.isObject())
        return std::nullopt;
    QString lyrics = SyncedLyricsOf(document.object());
    if (lyrics.isEmpty())
        return std::nullopt;
    return lyrics;
}

QStringList LrclibSearchSyncedLyrics(const QByteArray& searchAnswer) {
    const QJsonDocument document = QJsonDocument::fromJson(searchAnswer);
    QStringList result;
    if (!document.isArray())
        return result;
    // The answer's order and any repeats are kept; records without synced lyrics are skipped.
    for (const QJsonValue record : document.array()) {
        QString lyrics = SyncedLyricsOf(record);
        if (!lyrics.isEmpty())
            result.append(std::move(lyrics));
    }
    return result;
}

std::optional<QString> MusicBrainzReleaseId(const QByteArray& answer) {
    const QJsonDocument document = QJsonDocument::fromJson(answer);
    if (!document.isObject())
        return std::nullopt;
    const QJsonValue releases = document.object().value(QLatin1StringView("releases"));
    if (!releases.isArray())
        return std::nullopt;
    // The first release in the answer's order with a well-formed identifier wins, lowercased.
    for (const QJsonValue release : releases.toArray()) {
        if (!release.isObject())
            continue;
        const QJsonValue id = release.toObject().value(QLatin1StringView("id"));
        if (id.isString() && IsUuid(id.toString()))
            return id.toString().toLower();
    }
    return std::nullopt;
}

QString OpenSourcesUserAgent() {
    // LIRRA_VERSION and LIRRA_CONTACT must be string literals for QStringLiteral; with a contact,
    // the agent reads "lirra/<version> ( <contact> )".
    const QString product = QStringLiteral("lirra/") + QStringLiteral(LIRRA_VERSION);
    const QString contact = QStringLiteral(LIRRA_CONTACT);
    if (contact.isEmpty())
        return product;
    return product + QStringLiteral(" ( ") + contact + QStringLiteral(" )");
}

}  // namespace lirra
