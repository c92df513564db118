/*
 * Performs HTTP and HTTPS GET requests with libcurl under limits on time, speed, size and
 * redirects, and returns every failure as an HttpError with a reason. Get checks the address, puts
 * one easy handle into a multi handle and drives it in a loop that wakes within kPollMs to check
 * cancellation, the deadline and the speed through a Transfer. The write and progress callbacks
 * share that Transfer with the loop on the requesting thread and record the first error this side
 * causes. After the loop the outcome is chosen in a fixed order, and the body is kept only for a
 * response that is Ok.
 */
#include "platform/http_client.h"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include <curl/curl.h>

#include <QStringDecoder>
#include <QUrl>

namespace lirra {

namespace {

// How often a silent transfer wakes to read its cancellation flag, the
// deadline and the speed: the longest a close waits for a download.
constexpr int kPollMs = 25;

void InitCurlOnce() {
    // call_once runs the global init a single time, even when clients are built on several threads
    // at once.
    static std::once_flag once;
    // Never cleaned up: workers may still be ending while statics go.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

using SteadyTime = std::chrono::steady_clock;

std::int64_t MsSince(SteadyTime::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(SteadyTime::now() - start).count();
}

// What the callbacks share with the request, all on the requesting thread
// (libcurl calls back from inside curl_multi_perform).
struct Transfer {
    const HttpLimits* limits = nullptr;
    const HttpRequest* request = nullptr;
    SteadyTime::time_point start;
    QByteArray body;
    std::int64_t received = 0;
    // The speed window: its start and the bytes received before it.
    std::int64_t windowStartMs = 0;
    std::int64_t windowStartBytes = 0;
    // Set by a callback or the loop when this side ends the transfer.
    HttpError ownError = HttpError::None;
    QString ownReason;

    // Keeps only the first error, so a later abort by libcurl or the loop cannot replace the real
    // cause.
    void Fail(HttpError error, QString reason) {
        if (ownError == HttpError::None) {
            ownError = error;
            ownReason = std::move(reason);
        }
    }

    // Cancellation, deadline and minimum speed. False once the transfer
    // must end.
    bool KeepGoing() {
        // A null cancel pointer means the request cannot be cancelled.
        if (request->cancel != nullptr && request->cancel->load(std::memory_order_relaxed)) {
            Fail(HttpError::Cancelled, QStringLiteral("cancelled"));
            return false;
        }
        const std::int64_t now = MsSince(start);
        // The same deadline also goes to libcurl as CURLOPT_TIMEOUT_MS; whichever notices first
        // ends the transfer.
        if (now >= limits->deadlineMs) {
            Fail(HttpError::TimedOut, QStringLiteral("deadline of %1 ms passed").arg(limits->deadlineMs));
            return false;
        }
        // The speed is judged once per window of readTimeoutMs, and then the window restarts. Take
        // a window of 10000 ms and 100 bytes a second: 500 bytes give 500000 against 1000000, so
        // the transfer counts as stalled. Multiplying instead of dividing keeps the test in
        // integers.
        const std::int64_t span = now - windowStartMs;
        if (span >= limits->readTimeoutMs) {
            const std::int64_t bytes = received - windowStartBytes;
            if (bytes * 1000 < std::int64_t(limits->minBytesPerSecond) * span) {
                Fail(HttpError::Stalled,
                     QStringLiteral("%1 bytes in %2 ms, below %3 bytes a second")
                         .arg(bytes).arg(span).arg(limits->minBytesPerSecond));
                return false;
            }
            windowStartMs = now;
            windowStartBytes = received;
        }
        return true;
    }
};

// No exception may leave these: they run inside libcurl's C frames.
size_t OnBody(char* data, size_t size, size_t count, void* user) noexcept {
    auto* t = static_cast<Transfer*>(user);
    // Checked against the bytes actually received. This also catches bodies sent without a length
    // or longer than announced.
    const size_t n = size * count;
    if (t->received + std::int64_t(n) > t->request->maxBytes) {
        t->Fail(HttpError::TooLarge, QStringLiteral("body larger than %1 bytes").arg(t->request->maxBytes));
        return 0;  // any count but n ends the transfer
    }
    try {
        // An allocation failure in append becomes an error instead of escaping into libcurl.
        t->body.append(data, qsizetype(n));
    } catch (...) {
        t->Fail(HttpError::Transfer, QStringLiteral("out of memory"));
        return 0;  // any count but n ends the transfer
    }
    t->received += std::int64_t(n);
    return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) noexcept {
    // A nonzero return makes libcurl abort; KeepGoing has already recorded why.
    return static_cast<Transfer*>(user)->KeepGoing() ? 0 : 1;
}

HttpError FromCurl(CURLcode code) {
    switch (code) {
    case CURLE_OK: return HttpError::None;
    case CURLE_UNSUPPORTED_PROTOCOL: return HttpError::RefusedScheme;
    case CURLE_URL_MALFORMAT: return HttpError::BadAddress;
    case CURLE_TOO_MANY_REDIRECTS: return HttpError::TooManyRedirects;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT: return HttpError::Connect;
    case CURLE_OPERATION_TIMEDOUT: return HttpError::TimedOut;
    case CURLE_FILESIZE_EXCEEDED: return HttpError::TooLarge;
    case CURLE_PARTIAL_FILE: return HttpError::Truncated;
    default: return HttpError::Transfer;
    }
}

// The proxy rules of the environment, with loopback always reached directly.
std::string NoProxyList() {
    // Loopback comes first. The first non-empty of no_proxy and NO_PROXY is appended, with the
    // lowercase one winning.
    std::string list = "localhost,127.0.0.1,::1";
    for (const char* name : {"no_proxy", "NO_PROXY"}) {
        if (const char* value = std::getenv(name); value != nullptr && *value != '\0') {
            list += ',';
            list += value;
            break;
        }
    }
    return list;
}

QByteArray CharsetOf(const char* contentType) {
    if (contentType == nullptr) return {};
    const QByteArray type = QByteArray(contentType).toLower();
    // Searches the lowercased header, so the charset comes back lowercase: "text/html;
    // Charset=\"ISO-8859-1\"" gives iso-8859-1. The 8 is the length of "charset=".
    const qsizetype at = type.indexOf("charset=");
    if (at < 0) return {};
    QByteArray name = type.mid(at + 8);
    const qsizetype end = name.indexOf(';');
    if (end >= 0) name.truncate(end);
    name = name.trimmed();
    // Quotes are stripped only when both ends have one.
    if (name.size() >= 2 && name.startsWith('"') && name.endsWith('"')) name = name.mid(1, name.size() - 2);
    return name;
}

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiDeleter {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};

HttpResponse Failure(HttpError error, QString reason) {
    HttpResponse r;
    r.error = error;
    r.reason = std::move(reason);
    return r;
}

}  // namespace

QString HttpResponse::Text() const {
    // An empty or UTF-8 charset skips the decoder. A name that QStringDecoder does not know also
    // falls back to UTF-8.
    if (!charset.isEmpty() && charset != "utf-8" && charset != "utf8") {
        QStringDecoder decoder(charset.constData());
        if (decoder.isValid()) return decoder.decode(body);
    }
    return QString::fromUtf8(body);
}

HttpResponse HttpClient::GetText(const QString& url, const QString& userAgent,
                                 const std::atomic<bool>* cancel) {
    // The two getters differ only in the byte cap they set on the body.
    return Get(HttpRequest{url, userAgent, kHttpTextCap, cancel});
}

HttpResponse HttpClient::GetBytes(const QString& url, const QString& userAgent,
                                  const std::atomic<bool>* cancel) {
    return Get(HttpRequest{url, userAgent, kHttpPictureCap, cancel});
}

CurlHttpClient::CurlHttpClient(HttpLimits limits) : limits_(limits) { InitCurlOnce(); }

HttpResponse CurlHttpClient::Get(const HttpRequest& request) {
    // libcurl would guess a scheme for a bare host; only an explicit http or
    // https address is taken.
    const QUrl parsed(request.url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    // A bare "host/path" parses with no scheme and no host, so it is refused here.
    if (!parsed.isValid() || parsed.host().isEmpty() ||
        (scheme != u"http" && scheme != u"https")) {
        return Failure(HttpError::BadAddress, QStringLiteral("not an http or https address: %1").arg(request.url));
    }

    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    if (!easy || !multi) return Failure(HttpError::Transfer, QStringLiteral("libcurl could not start a request"));

    // Both callbacks receive the address of t and update it while the loop runs.
    Transfer t;
    t.limits = &limits_;
    t.request = &request;
    t.start = SteadyTime::now();

    const QByteArray url = request.url.toUtf8();
    const QByteArray agent = request.userAgent.toUtf8();
    const std::string noProxy = NoProxyList();
    CURL* e = easy.get();
    curl_easy_setopt(e, CURLOPT_URL, url.constData());
    if (!agent.isEmpty()) curl_easy_setopt(e, CURLOPT_USERAGENT, agent.constData());
    // Keeps libcurl from using signals, as requests run on worker threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
#if LIBCURL_VERSION_NUM >= 0x075500
    // Only http and https are allowed, both for the first address and for any redirect target. The
    // string options are used where the headers provide them, the bit masks otherwise.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
    curl_easy_setopt(e, CURLOPT_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS));
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, long(limits_.maxRedirects));
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, long(limits_.connectTimeoutMs));
    // connectTimeoutMs bounds connecting alone; deadlineMs bounds the whole request, redirects
    // included.
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, long(limits_.deadlineMs));
    // Refuses an announced length past the cap before any body arrives.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(request.maxBytes));
    curl_easy_setopt(e, CURLOPT_NOPROXY, noProxy.c_str());
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);
    // Zero turns the progress callback on; without this, OnProgress never runs.
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);

    // The multi interface rather than curl_easy_perform, so that a silent
    // server cannot keep the flag and the clocks unread for long.
    curl_multi_add_handle(multi.get(), e);
    CURLcode code = CURLE_OK;
    bool finished = false;
    while (!finished) {
        int running = 0;
        // Does whatever work is ready without blocking. The callbacks run inside this call.
        const CURLMcode mc = curl_multi_perform(multi.get(), &running);
        if (mc != CURLM_OK) {
            t.Fail(HttpError::Transfer, QString::fromUtf8(curl_multi_strerror(mc)));
            break;
        }
        int queued = 0;
        // Drains every queued message; a CURLMSG_DONE for the one handle ends the loop.
        while (CURLMsg* msg = curl_multi_info_read(multi.get(), &queued)) {
            if (msg->msg == CURLMSG_DONE) {
                code = msg->data.result;
                finished = true;
            }
        }
        if (finished) break;
        // Checked here as well, so cancellation and the deadline are seen within one poll interval
        // even while nothing arrives.
        if (!t.KeepGoing()) break;
        curl_multi_poll(multi.get(), nullptr, 0, kPollMs, nullptr);
    }
    curl_multi_remove_handle(multi.get(), e);

    HttpResponse r;
    long status = 0;
    // Status and headers are read even on failure, so a failed response still reports what
    // arrived.
    curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
    r.status = int(status);
    curl_off_t length = -1;
    // libcurl reports -1 when no length was announced, and the length check below then does not
    // apply.
    if (curl_easy_getinfo(e, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK) r.announcedLength = length;
    char* contentType = nullptr;
    curl_easy_getinfo(e, CURLINFO_CONTENT_TYPE, &contentType);
    r.charset = CharsetOf(contentType);

    // The order decides which cause is reported. This side's own error comes first, then a loop
    // that ended without a result, then libcurl's code, then a status of 400 or more, then a body
    // of the wrong length.
    if (t.ownError != HttpError::None) {
        r.error = t.ownError;
        r.reason = t.ownReason;
    } else if (!finished) {
        r.error = HttpError::Transfer;
        r.reason = QStringLiteral("transfer ended without a result");
    } else if (code != CURLE_OK) {
        r.error = FromCurl(code);
        r.reason = QString::fromUtf8(curl_easy_strerror(code));
    } else if (r.status >= 400) {
        r.error = HttpError::Status;
        r.reason = QStringLiteral("status %1").arg(r.status);
    } else if (r.announcedLength >= 0 && t.received != r.announcedLength) {
        // libcurl reports a short body itself; this keeps the rule whatever
        // the connection did.
        r.error = HttpError::Truncated;
        r.reason = QStringLiteral("%1 of %2 announced bytes").arg(t.received).arg(r.announcedLength);
    }
    // Any failure drops the body, so callers see bytes only with a successful response.
    if (r.Ok()) r.body = std::move(t.body);
    return r;
}

QByteArray PercentEncode(const QString& value) {
    // Letters, digits and "-._~" stay as they are; every other byte of the UTF-8 text is
    // percent-encoded.
    return QUrl::toPercentEncoding(value);
}

QByteArray EncodeUrl(const QString& address) {
    // Tolerant parsing encodes spaces and stray characters in a typed address rather than refusing
    // them.
    return QUrl(address, QUrl::TolerantMode).toEncoded();
}

const char* HttpErrorName(HttpError error) {
    switch (error) {
    case HttpError::None: return "None";
    case HttpError::BadAddress: return "BadAddress";
    case HttpError::RefusedScheme: return "RefusedScheme";
    case HttpError::TooManyRedirects: return "TooManyRedirects";
    case HttpError::Connect: return "Connect";
    case HttpError::TimedOut: return "TimedOut";
    case HttpError::Stalled: return "Stalled";
    case HttpError::TooLarge: return "TooLarge";
    case HttpError::Truncated: return "Truncated";
    case HttpError::Status: return "Status";
    case HttpError::Cancelled: return "Cancelled";
    case HttpError::Transfer: return "Transfer";
    }
    // Reached only for a value outside the enumeration.
    return "?";
}

}  // namespace lirra
