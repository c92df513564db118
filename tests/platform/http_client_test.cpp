// The libcurl client against a loopback server that answers well and badly.
#include "platform/http_client.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>

namespace lirra {
namespace {

using namespace std::chrono_literals;
using SteadyTime = std::chrono::steady_clock;

// 50 shifted left by 20 bits, that is 50 MiB. Each cap used below must trip before this much
// arrives.
constexpr std::size_t kHugeBody = std::size_t(50) << 20;
// Sent as the user agent on most requests; the agent test checks that it arrives unchanged.
const QString kAgent = QStringLiteral("Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)");

// Whole milliseconds from a to b, negative if b is earlier.
std::int64_t MsBetween(SteadyTime::time_point a, SteadyTime::time_point b) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(b - a).count();
}

// A server on 127.0.0.1 and a free port, in its own thread. Handlers that
// hold a connection open (drips, huge bodies) wake and end when it stops.
class LoopbackServer {
public:
    // Routes are registered before binding. bind_to_any_port takes a free loopback port so runs do
    // not clash, and the accept loop then runs on the server's own thread.
    LoopbackServer() {
        Routes();
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() is a no-op until the accept loop runs.
        const auto until = SteadyTime::now() + 5s;
        while (!server_.is_running() && SteadyTime::now() < until) std::this_thread::yield();
    }
    // Sets stopping_ under the mutex and wakes every waiter before stopping the server. Without
    // this, a handler sleeping in Pause could hold the shutdown and the join for its whole span,
    // up to 60 seconds for /silent.
    ~LoopbackServer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        server_.stop();
        thread_.join();
    }

    // The path is appended after the port as given, so query strings reach the server unchanged.
    QString Url(const char* path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(QString::fromUtf8(path));
    }
    int Port() const { return port_; }

    // Counts every request to /loop, the first one included.
    int LoopHits() const { return loopHits_.load(); }

    // Waits (bounded) until the silent handler holds a request; false on
    // time-out. The client is then waiting for an answer that never comes.
    bool WaitSilentHeld() {
        std::unique_lock lock(mutex_);
        // The predicate also covers a flag that was set before the wait began.
        return changed_.wait_for(lock, 5s, [this] { return silentHeld_; });
    }
    // Waits (bounded) until the huge answer's handler has ended; the bytes it
    // managed to send, or -1 on time-out.
    std::int64_t WaitHugeEnded() {
        std::unique_lock lock(mutex_);
        if (!changed_.wait_for(lock, 10s, [this] { return hugeEnded_; })) return -1;
        // hugeSent_ is read under the mutex the handler writes it under, and only once hugeEnded_
        // is seen.
        return hugeSent_;
    }

private:
    // Sleeps on the server's side of the wire, ended early by the stop.
    bool Pause(std::chrono::milliseconds span) {
        std::unique_lock lock(mutex_);
        // True when the whole span passed, false when the stop arrived, so callers end their
        // stream on false.
        return !changed_.wait_for(lock, span, [this] { return stopping_; });
    }

    void Routes() {
        // Each handler serves one kind of case: text in several charsets, raw bytes, a chunked
        // body, an error status, echoes of request parts, oversized and short bodies, redirects,
        // and slow or silent answers.
        server_.Get("/text", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("caf\xc3\xa9 \xe6\x99\xb4\xe5\xa4\xa9", "text/plain; charset=utf-8");
        });
        server_.Get("/latin1", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("caf\xe9", "text/plain; charset=ISO-8859-1");
        });
        server_.Get("/gbk", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("\xc7\xe7\xcc\xec", "text/plain; charset=GBK");
        });
        server_.Get("/unknown-charset", [](const httplib::Request&, httplib::Response& res) {
            // The label names no known character set, yet the text test expects readable text from
            // it, so the client must fall back to a default decoding.
            res.set_content("caf\xc3\xa9", "text/plain; charset=x-no-such-set");
        });
        server_.Get("/bytes", [](const httplib::Request&, httplib::Response& res) {
            std::string all(256, '\0');
            // Every byte value from 0 to 255, once and in order, so any decoding or lost zero byte
            // shows in the comparison.
            for (int i = 0; i < 256; ++i) all[std::size_t(i)] = char(i);
            res.set_content(all, "image/png");
        });
        server_.Get("/chunked", [](const httplib::Request&, httplib::Response& res) {
            // Chunked, so no Content-Length is sent and the client reports announcedLength as -1.
            res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
                sink.write("abc", 3);
                sink.done();
                return true;
            });
        });
        server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("not here", "text/plain");
        });
        server_.Get("/agent", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("User-Agent"), "text/plain; charset=utf-8");
        });
        server_.Get("/query", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_param_value("q"), "text/plain; charset=utf-8");
        });
        // Echoes the decoded path, so the test sees what a percent-encoded address becomes on the
        // server.
        server_.Get(R"(/path/.*)", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.path, "text/plain; charset=utf-8");
        });
        // 50 MiB, announced or not: the client must stop at its cap.
        server_.Get("/huge", [this](const httplib::Request& req, httplib::Response& res) {
            // One provider serves both forms, with offset counting the bytes already sent. It
            // writes 64 KiB blocks until kHugeBody is reached or a write fails because the client
            // left. It then records the offset and wakes WaitHugeEnded. Returning false after a
            // failed write ends the response.
            auto provide = [this](size_t offset, size_t, httplib::DataSink& sink) {
                static const std::string block(64 * 1024, 'x');
                if (offset >= kHugeBody || !sink.write(block.data(), block.size())) {
                    std::lock_guard lock(mutex_);
                    hugeSent_ = std::int64_t(offset);
                    hugeEnded_ = true;
                    changed_.notify_all();
                    if (offset >= kHugeBody) sink.done();
                    return offset >= kHugeBody;
                }
                return true;
            };
            // With 'announced' the length is declared in the header. Without it the body is
            // chunked, so the cap must be found by counting the arriving bytes.
            if (req.has_param("announced")) {
                res.set_content_provider(kHugeBody, "image/jpeg", provide);
            } else {
                res.set_chunked_content_provider(
                    "image/jpeg", [provide](size_t offset, httplib::DataSink& sink) { return provide(offset, 0, sink); });
            }
        });
        // Redirects to itself without end, so only the client's redirect limit stops it.
        server_.Get("/loop", [this](const httplib::Request&, httplib::Response& res) {
            ++loopHits_;
            res.set_redirect("/loop");
        });
        // /chain/N redirects N times, then answers.
        server_.Get(R"(/chain/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            // For example, /chain/2 goes to /chain/1, then to /chain/0, which answers 'end': N
            // redirects in all.
            const int left = std::stoi(req.matches[1]);
            if (left == 0) {
                res.set_content("end", "text/plain");
            } else {
                res.set_redirect("/chain/" + std::to_string(left - 1));
            }
        });
        server_.Get("/elsewhere", [](const httplib::Request& req, httplib::Response& res) {
            // Redirects to whatever 'to' holds, so the scheme test can aim a redirect at non-HTTP
            // addresses.
            res.set_redirect(req.get_param_value("to"));
        });
        // One byte a second, for as long as the client listens.
        server_.Get("/drip", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [this](size_t, httplib::DataSink& sink) {
                // Writes one byte, then waits a second. A failed write or the stop ends the
                // stream.
                if (!sink.write("x", 1) || !Pause(1000ms)) {
                    sink.done();
                    return false;
                }
                return true;
            });
        });
        // Takes the request and answers nothing until the server stops.
        server_.Get("/silent", [this](const httplib::Request&, httplib::Response& res) {
            {
                std::lock_guard lock(mutex_);
                silentHeld_ = true;
            }
            changed_.notify_all();
            // Holds the request for up to 60 seconds or until the destructor's stop; the
            // cancellation test must return long before that.
            Pause(60s);
            res.set_content("late", "text/plain");
        });
        // Fast enough for the speed rule, far too long for a short deadline.
        server_.Get("/trickle", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [this](size_t, httplib::DataSink& sink) {
                static const std::string block(200, 't');
                // 200 bytes every 50 ms is about 4000 bytes a second, against the drip's one byte
                // a second.
                if (!sink.write(block.data(), block.size()) || !Pause(50ms)) {
                    sink.done();
                    return false;
                }
                return true;
            });
        });
        // Announces 1000 bytes, sends 400 and closes.
        server_.Get("/short", [](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(1000, "image/jpeg", [](size_t offset, size_t, httplib::DataSink& sink) {
                // The provider is called again at offset 400 and returns false. This closes the
                // connection with 600 of the announced 1000 bytes missing.
                if (offset > 0) return false;
                const std::string part(400, 's');
                sink.write(part.data(), part.size());
                return true;
            });
        });
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    // Atomic because handlers run on server threads while the test reads it.
    std::atomic<int> loopHits_{0};
    // Guards stopping_, silentHeld_, hugeEnded_ and hugeSent_; changed_ is notified after each of
    // them is set.
    std::mutex mutex_;
    std::condition_variable changed_;
    bool stopping_ = false;
    bool silentHeld_ = false;
    bool hugeEnded_ = false;
    std::int64_t hugeSent_ = 0;
};

// Each test gets a fresh server and a client with default limits. Members are built in order, so
// the server listens before the client exists and is destroyed after it.
class HttpClientTest : public ::testing::Test {
protected:
    LoopbackServer server;
    CurlHttpClient client;
};

TEST_F(HttpClientTest, TextIsDecodedWithItsCharsetAndBytesComeWhole) {
    const HttpResponse text = client.GetText(server.Url("/text"), kAgent);
    ASSERT_TRUE(text.Ok()) << text.reason.toStdString();
    EXPECT_EQ(text.status, 200);
    EXPECT_EQ(text.Text(), QStringLiteral("caf\u00e9 \u6674\u5929"));
    // announcedLength is the declared Content-Length, here 12 bytes.
    EXPECT_EQ(text.announcedLength, 12);

    struct Case {
        const char* path;
        QString text;
    };
    for (const Case& c : {Case{"/latin1", QStringLiteral("caf\u00e9")}, Case{"/gbk", QStringLiteral("\u6674\u5929")},
                          Case{"/unknown-charset", QStringLiteral("caf\u00e9")}}) {
        const HttpResponse r = client.GetText(server.Url(c.path), kAgent);
        ASSERT_TRUE(r.Ok()) << c.path << " " << r.reason.toStdString();
        EXPECT_EQ(r.Text(), c.text) << c.path;
    }

    const HttpResponse bytes = client.GetBytes(server.Url("/bytes"), kAgent);
    ASSERT_TRUE(bytes.Ok()) << bytes.reason.toStdString();
    ASSERT_EQ(bytes.body.size(), 256);
    // Compared as unsigned, so values above 127 match their index.
    for (int i = 0; i < 256; ++i) ASSERT_EQ(std::uint8_t(bytes.body[i]), i) << i;
    EXPECT_EQ(bytes.announcedLength, 256);

    const HttpResponse chunked = client.GetText(server.Url("/chunked"), kAgent);
    ASSERT_TRUE(chunked.Ok()) << chunked.reason.toStdString();
    EXPECT_EQ(chunked.body, QByteArray("abc"));
    EXPECT_EQ(chunked.announcedLength, -1);
}

TEST_F(HttpClientTest, AnErrorStatusIsAFailureThatKeepsTheStatus) {
    const HttpResponse r = client.GetText(server.Url("/missing"), kAgent);
    EXPECT_EQ(r.error, HttpError::Status);
    EXPECT_EQ(r.status, 404);
    // The server sent 'not here', but an error answer keeps no body.
    EXPECT_TRUE(r.body.isEmpty());
}

TEST_F(HttpClientTest, TheServerReceivesEachRequestsUserAgent) {
    for (const QString& agent : {kAgent, QStringLiteral("lirra/0.1 (+https://example.org/lirra)")}) {
        const HttpResponse r = client.GetText(server.Url("/agent"), agent);
        ASSERT_TRUE(r.Ok()) << r.reason.toStdString();
        EXPECT_EQ(r.Text(), agent);
    }
}

TEST_F(HttpClientTest, BodiesPastTheCapStopAndReturnNothing) {
    struct Case {
        const char* path;
        std::int64_t cap;
    };
    // The cases are unannounced and announced against the text cap, then unannounced against the
    // picture cap. The 5 s bound shows the client stops early instead of reading all 50 MiB.
    for (const Case& c : {Case{"/huge", kHttpTextCap}, Case{"/huge?announced=1", kHttpTextCap},
                          Case{"/huge", kHttpPictureCap}}) {
        SCOPED_TRACE(c.path);
        const auto started = SteadyTime::now();
        const HttpResponse r = client.Get(HttpRequest{server.Url(c.path), kAgent, c.cap, nullptr});
        EXPECT_EQ(r.error, HttpError::TooLarge) << HttpErrorName(r.error);
        EXPECT_TRUE(r.body.isEmpty());
        EXPECT_LT(MsBetween(started, SteadyTime::now()), 5000);
    }
}

TEST_F(HttpClientTest, AClientThatStopsAtTheCapLeavesTheRestUnsent) {
    const HttpResponse r = client.GetText(server.Url("/huge"), kAgent);
    EXPECT_EQ(r.error, HttpError::TooLarge) << HttpErrorName(r.error);
    const std::int64_t sent = server.WaitHugeEnded();
    ASSERT_GE(sent, 0) << "the server never saw the client leave";
    // Fewer than half the bytes written when the client left shows it closed the connection
    // instead of draining it.
    EXPECT_LT(sent, std::int64_t(kHugeBody) / 2);
}

TEST_F(HttpClientTest, RedirectsAreFollowedAtMostFiveTimes) {
    const HttpResponse five = client.GetText(server.Url("/chain/5"), kAgent);
    ASSERT_TRUE(five.Ok()) << five.reason.toStdString();
    EXPECT_EQ(five.body, QByteArray("end"));

    // Six redirects exceed the limit of five, and the body of the last answer is not kept.
    const HttpResponse six = client.GetText(server.Url("/chain/6"), kAgent);
    EXPECT_EQ(six.error, HttpError::TooManyRedirects) << HttpErrorName(six.error);
    EXPECT_TRUE(six.body.isEmpty());

    const HttpResponse loop = client.GetText(server.Url("/loop"), kAgent);
    EXPECT_EQ(loop.error, HttpError::TooManyRedirects) << HttpErrorName(loop.error);
    EXPECT_EQ(server.LoopHits(), 6);  // the first request and five redirects
}

TEST_F(HttpClientTest, OnlyHttpAndHttpsAreSpokenFirstAndAfterRedirects) {
    // dict is another scheme libcurl speaks, here pointed at the test server's own port.
    const QByteArray dict = QStringLiteral("dict://127.0.0.1:%1/d:x").arg(server.Port()).toUtf8();
    for (const QByteArray& target : {QByteArray("file:///etc/passwd"), QByteArray("ftp://127.0.0.1/x"), dict}) {
        SCOPED_TRACE(target.toStdString());
        // The target is percent-encoded into 'to', so its colons and slashes reach the server as
        // one parameter value.
        const QString redirect = server.Url("/elsewhere?to=") + QString::fromUtf8(PercentEncode(QString::fromUtf8(target)));
        const HttpResponse viaRedirect = client.GetBytes(redirect, kAgent);
        // Reached through a redirect, a foreign scheme is RefusedScheme; given directly, it is
        // BadAddress.
        EXPECT_EQ(viaRedirect.error, HttpError::RefusedScheme) << HttpErrorName(viaRedirect.error);
        EXPECT_TRUE(viaRedirect.body.isEmpty());

        const HttpResponse direct = client.GetBytes(QString::fromUtf8(target), kAgent);
        EXPECT_EQ(direct.error, HttpError::BadAddress) << HttpErrorName(direct.error);
        EXPECT_TRUE(direct.body.isEmpty());
    }
    // Without a scheme libcurl would guess one.
    const HttpResponse bare = client.GetText(QStringLiteral("127.0.0.1:%1/text").arg(server.Port()), kAgent);
    EXPECT_EQ(bare.error, HttpError::BadAddress) << HttpErrorName(bare.error);
}

TEST(HttpClientLimits, ADripIsEndedByTheSpeedRuleAndATrickleByTheDeadline) {
    LoopbackServer server;
    struct Case {
        const char* path;
        HttpLimits limits;
        HttpError expected;
    };
    // The two cases differ in the fourth limit, 30000 against 800. With the larger one the drip
    // must end as Stalled, with the smaller one the trickle as TimedOut, each within 2 s.
    const Case cases[] = {
        {"/drip", HttpLimits{5000, 500, 64, 30000, 5}, HttpError::Stalled},
        {"/trickle", HttpLimits{5000, 500, 64, 800, 5}, HttpError::TimedOut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Each case builds its own client, since limits are passed at construction.
        CurlHttpClient client(c.limits);
        const auto started = SteadyTime::now();
        const HttpResponse r = client.GetText(server.Url(c.path), kAgent);
        const std::int64_t took = MsBetween(started, SteadyTime::now());
        EXPECT_EQ(r.error, c.expected) << HttpErrorName(r.error) << " " << r.reason.toStdString();
        EXPECT_TRUE(r.body.isEmpty());
        EXPECT_LT(took, 2000);
    }
}

TEST_F(HttpClientTest, ABodyShorterThanItsAnnouncedLengthIsAFailure) {
    const HttpResponse r = client.GetBytes(server.Url("/short"), kAgent);
    EXPECT_EQ(r.error, HttpError::Truncated) << HttpErrorName(r.error);
    // The 400 bytes that did arrive are dropped; only the announced length is kept.
    EXPECT_TRUE(r.body.isEmpty());
    EXPECT_EQ(r.announcedLength, 1000);
}

TEST_F(HttpClientTest, CancellationFromAnotherThreadEndsASlowTransferAtOnce) {
    std::atomic<bool> cancel{false};
    // Runs the request on another thread and returns the answer with the moment it ended, so the
    // delay from flag to return can be measured.
    auto pending = std::async(std::launch::async, [&] {
        const HttpResponse r = client.GetText(server.Url("/silent"), kAgent, &cancel);
        return std::make_pair(r, SteadyTime::now());
    });
    // The flag is set only once the server holds the request, so the test cuts a transfer in
    // progress, not one yet to start.
    ASSERT_TRUE(server.WaitSilentHeld());
    const auto cancelled = SteadyTime::now();
    cancel = true;
    ASSERT_EQ(pending.wait_for(2s), std::future_status::ready) << "the transfer outlived its cancellation";
    const auto [r, returned] = pending.get();
    EXPECT_EQ(r.error, HttpError::Cancelled) << HttpErrorName(r.error);
    EXPECT_TRUE(r.body.isEmpty());
    // At most 150 ms from the flag to the return.
    EXPECT_LT(MsBetween(cancelled, returned), 150);

    // A flag set before the request sends nothing at all.
    const HttpResponse early = client.GetText(server.Url("/text"), kAgent, &cancel);
    EXPECT_EQ(early.error, HttpError::Cancelled) << HttpErrorName(early.error);
}

TEST_F(HttpClientTest, QueryValuesArePercentEncodedAsUtf8AndArriveIntact) {
    struct Case {
        QString value;
        QByteArray encoded;  // from Python's urllib.parse.quote(value, safe='')
    };
    const Case cases[] = {
        {QStringLiteral("AC/DC & Friends"), "AC%2FDC%20%26%20Friends"},
        {QStringLiteral("\u5468\u6770\u4f26 \u6674\u5929"), "%E5%91%A8%E6%9D%B0%E4%BC%A6%20%E6%99%B4%E5%A4%A9"},
        {QStringLiteral("~a-b_c.d"), "~a-b_c.d"},
        {QStringLiteral("100%+1=?#"), "100%25%2B1%3D%3F%23"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        // '~', '-', '_' and '.' stay as they are, while '%', '+', '=', '?' and '#' are escaped.
        // The /query handler echoes the decoded q, so the round trip must give back the exact
        // value.
        EXPECT_EQ(PercentEncode(c.value), c.encoded);
        const HttpResponse r = client.GetText(server.Url("/query?q=") + QString::fromUtf8(c.encoded), kAgent);
        ASSERT_TRUE(r.Ok()) << r.reason.toStdString();
        EXPECT_EQ(r.Text(), c.value);
    }
}

TEST_F(HttpClientTest, AWholeAddressIsEncodedKeepingItsSeparators) {
    const QString address = server.Url("/path/") + QStringLiteral("\u6674\u5929 x/AC%2FDC?a=1&b=\u00e9");
    const QByteArray encoded = EncodeUrl(address);
    // Spaces and non-ASCII characters become UTF-8 escapes, while '/', '?', '&', '=' and the
    // existing '%2F' are kept. The address keeps its shape and is not encoded twice.
    EXPECT_TRUE(encoded.endsWith("/path/%E6%99%B4%E5%A4%A9%20x/AC%2FDC?a=1&b=%C3%A9")) << encoded.toStdString();
    const HttpResponse r = client.GetText(QString::fromUtf8(encoded), kAgent);
    ASSERT_TRUE(r.Ok()) << r.reason.toStdString();
    // The server turns %2F back into a slash, and the query is not part of the echoed path.
    EXPECT_EQ(r.Text(), QStringLiteral("/path/\u6674\u5929 x/AC/DC"));
}

TEST_F(HttpClientTest, WorkerThreadsShareOneClient) {
    std::vector<std::future<HttpResponse>> answers;
    // Six threads share one client, alternating a plain answer and a three-step redirect chain;
    // every answer must succeed.
    for (int i = 0; i < 6; ++i) {
        answers.push_back(std::async(std::launch::async, [&, i] {
            return client.GetText(server.Url(i % 2 == 0 ? "/text" : "/chain/3"), kAgent);
        }));
    }
    for (auto& answer : answers) {
        const HttpResponse r = answer.get();
        EXPECT_TRUE(r.Ok()) << r.reason.toStdString();
    }
}

}  // namespace
}  // namespace lirra
