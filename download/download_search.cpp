/*
 * Builds the first lyrics service's download request and the downloaded file's name. It also
 * spaces requests to one service across workers, with a booking time kept under a lock.
 */
#include "download/download_search.h"

#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/http_client.h"

namespace lirra {

QString FirstServiceDownloadTemplate(const QString& host) {
    return QStringLiteral("http://") + host + QStringLiteral("/dll/lyricsvr.dll?dl?Id=%s&Code=%s");
}

QString FillDownloadTemplate(const QString& downloadTemplate, const QString& id, const QString& code) {
    QString url = downloadTemplate;
    qsizetype from = 0;
    for (const QString& value : {QString::fromLatin1(PercentEncode(id)), code}) {
        const qsizetype at = url.indexOf(u"%s", from);
        if (at < 0) break;
        url.replace(at, 2, value);
        // The search resumes after the inserted text, so a "%s" inside the identifier is never
        // replaced by the code.
        from = at + value.size();
    }
    return url;
}

QString DownloadFileStem(const QString& folder, const QString& first, const QString& second) {
    return folder + FileNamePart(first) + QStringLiteral(" - ") + FileNamePart(second);
}

bool RequestPacer::WaitTurn(const Clock& clock, const std::atomic<bool>& stop) {
    for (;;) {
        if (stop.load()) return false;
        std::int64_t turn = 0;
        {
            std::lock_guard lock(mutex_);
            const std::int64_t now = clock.NowMs();
            // The first call always goes, since next_ starts at the lowest value. A turn is booked
            // under the lock and the sleep happens outside it; after waking, the loop checks
            // again. With 1000 ms, calls at 5000 and 5200 go at 5000 and 6000.
            if (now >= next_) {
                next_ = now + intervalMs_;
                return true;
            }
            turn = next_;
        }
        if (!clock.SleepUntil(turn, stop)) return false;
    }
}

}  // namespace lirra
