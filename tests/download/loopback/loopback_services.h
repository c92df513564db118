// A loopback HTTP server (cpp-httplib on 127.0.0.1 and a free port, in its
// own threads) on which a test plays the download services: the two lyrics
// services, LRCLIB, MusicBrainz and the Cover Art Archive. Each test gives
// the routes it needs; the server records every request it receives.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <httplib.h>

namespace lirra::test {

class LoopbackServices {
public:
    using Routes = std::function<void(httplib::Server& server, LoopbackServices& self)>;

    explicit LoopbackServices(const Routes& routes);
    // Ends every held or dripping answer, then stops.
    ~LoopbackServices();
    LoopbackServices(const LoopbackServices&) = delete;
    LoopbackServices& operator=(const LoopbackServices&) = delete;

    QString HostPort() const;                 // "127.0.0.1:<port>", a mirror host
    QString Base() const;                     // "http://127.0.0.1:<port>"
    std::string Url(const std::string& path) const;  // Base + path, for answers

    // The requests received so far, in order, as sent ("/path?query", still
    // percent-encoded), and the user agent of each.
    QStringList Requests() const;
    QStringList Agents() const;
    // The decoded paths of the requests so far, in order.
    QStringList Paths() const;
    // The requests whose decoded path starts with `prefix`.
    int Count(const std::string& prefix) const;

    // Server side: sleeps up to `span`, ended early by the server's stop;
    // false once it is stopping.
    bool Pause(std::chrono::milliseconds span);
    // Server side: marks that an answer is being held (a drip has begun).
    void MarkHeld();
    // Test side: waits (bounded, a safety net) until an answer is held.
    bool WaitHeld();
    // Server side: marks the answer held and waits until the test releases
    // it (or the server stops); false when it stopped.
    bool HoldUntilReleased();
    // Test side: lets held answers go on.
    void Release();

    // An answer that sends one byte a second for as long as the client
    // listens, announcing `announced` bytes (chunked when negative).
    void Drip(httplib::Response& res, const char* contentType, long announced = -1);

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool stopping_ = false;  // guarded by mutex_
    bool held_ = false;      // guarded by mutex_
    bool released_ = false;  // guarded by mutex_
    std::vector<std::pair<std::string, std::string>> requests_;  // target and decoded path; guarded by mutex_
    QStringList agents_;                                          // guarded by mutex_
};

// The first lyrics service's mirror. Its requests carry a second "?" in the
// address ("/dll/lyricsvr.dll?sh?Artist=..."), which cpp-httplib refuses as a
// bad request line, so this mirror reads its requests off a plain socket: one
// connection at a time, one request each, answered and closed.
class FirstServiceMirror {
public:
    struct Reply {
        int status = 200;
        std::string body;
    };
    // Called on the mirror's thread with the request's target as sent.
    using Handler = std::function<Reply(const std::string& target)>;

    explicit FirstServiceMirror(Handler handler);
    ~FirstServiceMirror();
    FirstServiceMirror(const FirstServiceMirror&) = delete;
    FirstServiceMirror& operator=(const FirstServiceMirror&) = delete;

    QString HostPort() const;  // "127.0.0.1:<port>"
    // The targets received so far, in order, and those of downloads.
    QStringList Requests() const;
    int Downloads() const;

private:
    void Serve(int connection);

    Handler handler_;
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    QStringList requests_;  // guarded by mutex_
};

// The value of `key` in a target's query ("Artist" in "...?sh?Artist=41&..."),
// as sent.
std::string QueryValue(const std::string& target, const std::string& key);

// ---- answers of the historic services, as they send them ------------------

struct FirstCandidate {
    const char* id;
    const char* artist;
    const char* title;
};

// A search answer of the first lyrics service: an XML declaration, the
// opening element, one line per candidate and the closing element, each
// line ended by `lineEnd`.
std::string FirstServiceSearchAnswer(const std::vector<FirstCandidate>& candidates, const char* lineEnd = "\r\n");

// A song answer of the second lyrics service with these records (each the
// inside of one {...}), spaced as the service spaces them.
std::string SecondServiceSongAnswer(const std::vector<std::string>& records);

// A small real PNG picture.
QByteArray PngBytes();

}  // namespace lirra::test
