// HTTP GET for the lyrics and cover downloads: the window's view of an HTTP
// client, injected through its services, and its libcurl implementation.
//
// Only http and https are spoken, on the first request and on every
// redirect; every request has a connect time-out, a minimum speed, a total
// deadline and a size cap, and a cancellation flag that ends it at once.
#pragma once

#include <atomic>
#include <cstdint>

#include <QByteArray>
#include <QString>

namespace lirra {

// Why a request gave no answer.
enum class HttpError {
    None,
    BadAddress,        // not an absolute http or https address
    RefusedScheme,     // a redirect to anything but http or https
    TooManyRedirects,  // more redirects than HttpLimits::maxRedirects
    Connect,           // the host was not found or did not accept
    TimedOut,          // the connect time-out or the total deadline passed
    Stalled,           // slower than the minimum speed for a whole read window
    TooLarge,          // the body (announced or received) passed the size cap
    Truncated,         // the body ended before its announced length
    Status,            // the server answered with a status of 400 or more
    Cancelled,         // the cancellation flag was set
    Transfer,          // any other failure of the transfer
};

// Caps for one answer.
inline constexpr std::int64_t kHttpTextCap = 1 << 20;          // answers and lyrics
inline constexpr std::int64_t kHttpPictureCap = 20 << 20;      // cover pictures

// Time limits of a client, the same for each of its requests. The defaults are
// the downloads' own; tests shorten them.
struct HttpLimits {
    int connectTimeoutMs = 5000;
    // A transfer that receives fewer than minBytesPerSecond on average over
    // this long (from the start, then window after window) is ended. It is
    // also the longest a server may stay silent.
    int readTimeoutMs = 20000;
    int minBytesPerSecond = 64;
    // The whole request, redirects included.
    int deadlineMs = 30000;
    int maxRedirects = 5;
};

struct HttpRequest {
    QString url;        // absolute, already percent-encoded where it needs it
    QString userAgent;  // sent as given; empty sends none
    std::int64_t maxBytes = kHttpTextCap;
    // Set from any thread to end the request at once; read, never written.
    // May be null. Must outlive the call.
    const std::atomic<bool>* cancel = nullptr;
};

// The outcome of one GET. On any failure `body` is empty: a partial or
// oversized answer is never handed on.
struct HttpResponse {
    HttpError error = HttpError::None;
    QString reason;               // for logs; empty on success
    int status = 0;               // the last response's status, 0 when none
    // The Content-Length of the last response, -1 when it announced none.
    std::int64_t announcedLength = -1;
    QByteArray body;
    // The charset named by the Content-Type, lower case; empty when none.
    QByteArray charset;

    bool Ok() const { return error == HttpError::None; }
    // The body decoded with its announced charset, UTF-8 when it names none
    // or one this system does not know.
    QString Text() const;
};

// Thread-safe: each call is independent, so workers may share one client.
class HttpClient {
public:
    virtual ~HttpClient() = default;

    virtual HttpResponse Get(const HttpRequest& request) = 0;

    // GET with the text cap, or with the picture cap.
    HttpResponse GetText(const QString& url, const QString& userAgent,
                         const std::atomic<bool>* cancel = nullptr);
    HttpResponse GetBytes(const QString& url, const QString& userAgent,
                          const std::atomic<bool>* cancel = nullptr);
};

// libcurl, one easy handle per request.
class CurlHttpClient final : public HttpClient {
public:
    explicit CurlHttpClient(HttpLimits limits = {});
    HttpResponse Get(const HttpRequest& request) override;

private:
    HttpLimits limits_;
};

// A query value in UTF-8 with every byte but A-Z a-z 0-9 - . _ ~ written as
// %XX: "AC/DC & Friends" gives "AC%2FDC%20%26%20Friends".
QByteArray PercentEncode(const QString& value);

// A whole address as it may be sent: spaces and characters beyond ASCII in
// the path and query percent-encoded as UTF-8, the host in its ASCII form;
// the separators "/", "?", "&", "=" and existing %XX escapes kept.
QByteArray EncodeUrl(const QString& address);

// A readable name of an error, for logs and test messages.
const char* HttpErrorName(HttpError error);

}  // namespace lirra
