/*
 * Finds and saves one album cover for a download search, on the worker thread. CoverPass first
 * asks the second lyrics service, going from a song search to the album's identifier, then to its
 * cover query and a cover address. Only when that saves nothing does it search MusicBrainz for the
 * release and fetch its front picture from the Cover Art Archive. Both routes end in SavePicture,
 * and the result names the source that wrote the file, or None.
 */
#include "download/cover_download.h"

#include <optional>

#include <QStringList>

#include "download/cover_file_name.h"
#include "download/download_search.h"
#include "download/open_sources.h"
#include "download/service_answers.h"
#include "platform/http_client.h"
#include "platform/text_file.h"

namespace lirra {

namespace {

class CoverPass {
public:
    // Holds references only, so the services and the search must outlive the pass; fSearch_ builds
    // it and runs it at once.
    CoverPass(const DownloadServices& services, const DownloadSearch& search) : s_(services), p_(search) {}

    DownloadSource Run() {
        if (SecondService()) return DownloadSource::SecondService;
        if (CoverArtArchive()) return DownloadSource::CoverArtArchive;
        return DownloadSource::None;
    }

private:
    // Read before every request rather than once, so clearing either flag ends the pass at its
    // next step.
    bool MayRequest() const { return s_.AppRunning.load() && !s_.Stop.load(); }

    // A spaceless text answer; empty after a failure.
    QString SpacelessAnswer(const QString& url) {
        const HttpResponse answer = s_.Http.GetText(url, QString::fromUtf16(kHistoricServicesAgent), &s_.Stop);
        // Every space is dropped, including spaces inside values, before the record and address
        // helpers read the text.
        return answer.Ok() ? answer.Text().remove(u' ') : QString();
    }

    bool SecondService() {
        const QString& address = s_.Addresses.LyricsService2;
        if (address.isEmpty() || !MayRequest()) return false;
        // The first record's album; the candidate index plays no part here.
        const QStringList records =
            SecondServiceRecords(SpacelessAnswer(SecondServiceSongUrl(address, p_.SearchTitle, p_.SearchArtist)));
        if (records.isEmpty()) return false;
        const QString albumId = SecondServiceAlbumId(records.first());
        if (!MayRequest()) return false;
        QString answer = SpacelessAnswer(SecondServiceCoverQueryUrl(address, albumId));
        // A failed query leaves the album identifier, in which no cover address is found.
        if (answer.isEmpty()) answer = albumId;
        const QString cover = SecondServiceCoverAddress(answer);
        if (cover.isEmpty() || !MayRequest()) return false;
        return SavePicture(AlbumCoverAddress(cover), QString::fromUtf16(kHistoricServicesAgent));
    }

    bool CoverArtArchive() {
        const QString& musicBrainz = s_.Addresses.MusicBrainz;
        const QString& coverArt = s_.Addresses.CoverArt;
        if (musicBrainz.isEmpty() || coverArt.isEmpty() || p_.SearchAlbum.isEmpty()) return false;
        if (!MayRequest()) return false;
        // The wait for the pacer's turn can be long, so the flags are read again after it.
        if (s_.MusicBrainzPacer && !s_.MusicBrainzPacer->WaitTurn(s_.Time, s_.Stop)) return false;
        if (!MayRequest()) return false;
        const QString agent = OpenSourcesUserAgent();
        // The query uses the artist as tagged, not the normalised one that the historic service is
        // sent.
        const HttpResponse answer = s_.Http.GetText(MusicBrainzReleaseQueryUrl(musicBrainz, p_.Artist, p_.SearchAlbum),
                                                    agent, &s_.Stop);
        if (!answer.Ok()) return false;
        const std::optional<QString> release = MusicBrainzReleaseId(answer.body);
        if (!release || !MayRequest()) return false;
        return SavePicture(CoverArtFrontUrl(coverArt, *release), agent);
    }

    // Fetches the picture and writes it whole, or writes nothing.
    bool SavePicture(const QString& address, const QString& agent) {
        const HttpResponse picture = s_.Http.GetBytes(address, agent, &s_.Stop);
        if (!picture.Ok() || picture.body.isEmpty()) return false;
        // Only as many bytes as the server announced: an answer without a
        // length may have been cut short.
        if (picture.announcedLength != picture.body.size()) return false;
        // For a front-picture address the last "." lies in the host and is followed by "/", so the
        // extension comes from the picture's bytes.
        const QString extension = CoverFileExtension(address, picture.body);
        if (extension.isEmpty()) return false;
        const QString path = p_.SearchFile + extension;
        // The name is built from tags, so its place is checked only once the name is complete.
        if (!IsInsideFolder(p_.SearchFolder, path)) return false;
        return WriteFileAtomically(path, picture.body);
    }

    const DownloadServices& s_;
    const DownloadSearch& p_;
};

}  // namespace

DownloadSource fSearch_(const DownloadServices& services, const DownloadSearch& search) {
    return CoverPass(services, search).Run();
}

}  // namespace lirra
