#include "download/lyrics_download.h"

#include <optional>

#include <QStringList>

#include "download/download_search.h"
#include "download/open_sources.h"
#include "download/search_text.h"
#include "download/service_answers.h"
#include "platform/http_client.h"
#include "platform/text_file.h"

namespace lirra {

namespace {

// One pass of the lyrics worker over its services.
class LyricsPass {
public:
    LyricsPass(const DownloadServices& services, DownloadSearch& search) : s_(services), p_(search) {}

    DownloadSource Run() {
        const QString keptArtist = p_.SearchArtist;
        const QString keptTitle = p_.SearchTitle;
        index_ = p_.SearchIndex;

        p_.SearchArtist = SearchKey(p_.SearchArtist);
        p_.SearchTitle = SearchKey(p_.SearchTitle);
        // A failure the first service's mirrors cannot make up for ends both
        // historic services; the open source is still asked.
        const bool ended = !FirstService();
        if (saved_) return DownloadSource::FirstService;
        if (!ended) {
            p_.SearchArtist = keptArtist;
            p_.SearchTitle = keptTitle;
            SecondService();
            if (saved_) return DownloadSource::SecondService;
        }
        Lrclib();
        return saved_ ? DownloadSource::Lrclib : DownloadSource::None;
    }

private:
    bool MayRequest() const { return s_.AppRunning.load() && !s_.Stop.load(); }

    HttpResponse Get(const QString& url, const QString& agent) { return s_.Http.GetText(url, agent, &s_.Stop); }

    static QString HistoricAgent() { return QString::fromUtf16(kHistoricServicesAgent); }

    // The lines of a lyrics body; a byte-order mark the server sent is no text.
    static QStringList BodyLines(QString text) {
        if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
        return SplitLines(text);
    }

    // Writes the lines under their candidate header; nothing for no lines.
    void Save(const QStringList& lines, int wrappedIndex) {
        if (lines.isEmpty()) return;
        saved_ = WriteTextLines(p_.SearchFile, WithCandidateHeader(lines, wrappedIndex));
    }

    // False when the worker's run of the historic services ends here.
    bool FirstService() {
        const QString& mirror1 = s_.Addresses.LyricsMirror1;
        const QString& mirror2 = s_.Addresses.LyricsMirror2;
        if (!MayRequest() || p_.SearchTitle.isEmpty()) return true;
        if (mirror1.isEmpty() && mirror2.isEmpty()) return true;  // not configured
        if (p_.LyricsDownloadUrl.isEmpty())
            p_.LyricsDownloadUrl = FirstServiceDownloadTemplate(mirror1.isEmpty() ? mirror2 : mirror1);

        HttpResponse answer;
        bool failed = true;
        if (!mirror1.isEmpty()) {
            answer = Get(FirstServiceSearchUrl(mirror1, p_.SearchArtist, p_.SearchTitle), HistoricAgent());
            failed = !answer.Ok();
        }
        if (failed && !mirror2.isEmpty()) {
            if (!MayRequest()) return false;
            answer = Get(FirstServiceSearchUrl(mirror2, p_.SearchArtist, p_.SearchTitle), HistoricAgent());
            if (!answer.Ok()) return false;
            // Downloads follow the mirror that answered, from now on.
            p_.LyricsDownloadUrl = FirstServiceDownloadTemplate(mirror2);
        }
        // With one mirror configured, its failure leaves the service without
        // candidates.
        if (!answer.Ok()) return true;

        const QString response = answer.Text();
        if (response.isEmpty()) return true;
        const std::optional<LyricsCandidate> chosen =
            ChooseFirstServiceCandidate(FirstServiceCandidates(response), index_);
        if (!chosen) return true;
        index_ = chosen->Index;
        p_.SearchArtist = chosen->Artist;
        p_.SearchTitle = chosen->Title;
        if (!MayRequest()) return true;

        const QString code = LyricsCode(p_.SearchArtist, p_.SearchTitle, LyricsIdNumber(chosen->Id));
        const HttpResponse body = Get(FillDownloadTemplate(p_.LyricsDownloadUrl, chosen->Id, code), HistoricAgent());
        if (!body.Ok()) return false;
        Save(BodyLines(body.Text()), index_);
        return true;
    }

    // A spaceless answer of the second service; empty after a failure.
    QString SecondServiceAnswer(const QString& url) {
        if (!MayRequest()) return QString();
        const HttpResponse answer = Get(url, HistoricAgent());
        return answer.Ok() ? answer.Text().remove(u' ') : QString();
    }

    void SecondService() {
        const QString& address = s_.Addresses.LyricsService2;
        if (address.isEmpty()) return;  // not configured
        QString response = SecondServiceAnswer(SecondServiceSongUrl(address, p_.SearchTitle, p_.SearchArtist));
        if (response.isEmpty()) return;
        if (!response.contains(u"[{"))
            response = SecondServiceAnswer(SecondServiceSongUrl(address, p_.SearchTitle));
        const QStringList records = SecondServiceRecords(response);
        if (records.isEmpty()) return;
        index_ = WrapCandidateIndex(index_, static_cast<int>(records.size()));
        const QString lyricsAddress = SecondServiceLyricsAddress(records.at(index_));
        if (!MayRequest()) return;
        const HttpResponse body = Get(lyricsAddress, HistoricAgent());
        // The lyrics are UTF-8 whatever the server says.
        Save(BodyLines(body.Ok() ? QString::fromUtf8(body.body) : QString()), index_);
    }

    // LRCLIB: the exact match first, then the search's records with synced
    // lyrics; the candidate index walks through both, the exact match first.
    void Lrclib() {
        const QString& base = s_.Addresses.Lrclib;
        if (base.isEmpty() || !MayRequest()) return;
        const QString agent = OpenSourcesUserAgent();
        QStringList candidates;
        const HttpResponse exact =
            Get(LrclibGetUrl(base, p_.Artist, p_.Title, p_.SearchAlbum, p_.DurationSeconds), agent);
        if (exact.Ok()) {
            if (const std::optional<QString> synced = LrclibSyncedLyrics(exact.body)) candidates.append(*synced);
        }
        // The search only when the exact match is not the candidate wanted.
        if ((candidates.isEmpty() || p_.SearchIndex > 0) && MayRequest()) {
            const HttpResponse found = Get(LrclibSearchUrl(base, p_.Artist, p_.Title), agent);
            if (found.Ok()) {
                for (const QString& lyrics : LrclibSearchSyncedLyrics(found.body))
                    if (!candidates.contains(lyrics)) candidates.append(lyrics);
            }
        }
        if (candidates.isEmpty()) return;
        const int wrapped = WrapCandidateIndex(p_.SearchIndex, static_cast<int>(candidates.size()));
        Save(BodyLines(candidates.at(wrapped)), wrapped);
    }

    const DownloadServices& s_;
    DownloadSearch& p_;
    int index_ = 0;
    bool saved_ = false;
};

}  // namespace

DownloadSource fSearch(const DownloadServices& services, DownloadSearch& search) {
    return LyricsPass(services, search).Run();
}

}  // namespace lirra
