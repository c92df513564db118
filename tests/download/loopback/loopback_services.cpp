/*
 * Implements the loopback test servers. The httplib server logs each request's raw target, decoded
 * path and user agent in a pre-routing hook, then lets the test's routes answer. The plain-socket
 * mirror reads one request per connection and sends back the handler's reply. Each accepts on its
 * own thread and keeps its log under a mutex, and test-side readers take copies. Held and dripping
 * answers share one condition variable with the test: handlers wait on held_, released_ and
 * stopping_, and the destructor sets stopping_ before stopping the server, so every waiting
 * handler returns and the thread can be joined.
 */
#include "tests/download/loopback/loopback_services.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QBuffer>
#include <QImage>

namespace lirra::test {

using namespace std::chrono_literals;

LoopbackServices::LoopbackServices(const Routes& routes) {
    // This hook runs on the server's threads, hence the lock; returning Unhandled passes every
    // request on to the routes, so logging never answers one itself.
    server_.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
        {
            std::lock_guard lock(mutex_);
            requests_.emplace_back(req.target, req.path);
            agents_.append(QString::fromStdString(req.get_header_value("User-Agent")));
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    routes(server_, *this);
    // Binding first fixes the free port before any route is reached; listen_after_bind then blocks
    // in the accept loop on thread_.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() does nothing until the accept loop runs.
    const auto until = std::chrono::steady_clock::now() + 5s;
    while (!server_.is_running() && std::chrono::steady_clock::now() < until) std::this_thread::yield();
}

LoopbackServices::~LoopbackServices() {
    {
        std::lock_guard lock(mutex_);
        // Setting stopping_ and notifying before stop() wakes handlers blocked in
        // HoldUntilReleased or Pause; without this, join could wait forever on a held answer.
        stopping_ = true;
    }
    changed_.notify_all();
    server_.stop();
    thread_.join();
}

QString LoopbackServices::HostPort() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }

QString LoopbackServices::Base() const { return QStringLiteral("http://") + HostPort(); }

std::string LoopbackServices::Url(const std::string& path) const { return Base().toStdString() + path; }

QStringList LoopbackServices::Requests() const {
    std::lock_guard lock(mutex_);
    QStringList list;
    for (const auto& [target, path] : requests_) list.append(QString::fromStdString(target));
    return list;
}

QStringList LoopbackServices::Paths() const {
    std::lock_guard lock(mutex_);
    QStringList list;
    for (const auto& [target, path] : requests_) list.append(QString::fromStdString(path));
    return list;
}

QStringList LoopbackServices::Agents() const {
    std::lock_guard lock(mutex_);
    return agents_;
}

int LoopbackServices::Count(const std::string& prefix) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    // Matches the decoded path, not the target, so a prefix such as "/ws/2/" counts requests
    // whatever their query.
    for (const auto& [target, path] : requests_) n += path.starts_with(prefix) ? 1 : 0;
    return n;
}

bool LoopbackServices::Pause(std::chrono::milliseconds span) {
    std::unique_lock lock(mutex_);
    // wait_for with a predicate returns true once stopping_ is set; negated, true means the whole
    // span passed without a stop.
    return !changed_.wait_for(lock, span, [this] { return stopping_; });
}

void LoopbackServices::MarkHeld() {
    {
        std::lock_guard lock(mutex_);
        held_ = true;
    }
    changed_.notify_all();
}

bool LoopbackServices::WaitHeld() {
    std::unique_lock lock(mutex_);
    // Gives false after 10 seconds with nothing held, so the test's assertion fails instead of
    // hanging; held_ is never reset, so later calls return at once.
    return changed_.wait_for(lock, 10s, [this] { return held_; });
}

bool LoopbackServices::HoldUntilReleased() {
    MarkHeld();
    std::unique_lock lock(mutex_);
    // No time limit here: only Release or the destructor ends the wait, and released_ stays set,
    // so later holds pass straight through.
    changed_.wait(lock, [this] { return released_ || stopping_; });
    return !stopping_;
}

void LoopbackServices::Release() {
    {
        std::lock_guard lock(mutex_);
        released_ = true;
    }
    changed_.notify_all();
}

void LoopbackServices::Drip(httplib::Response& res, const char* contentType, long announced) {
    const bool chunked = announced < 0;
    // A fixed-length answer has no end mark: returning false ends it.
    auto drip = [this, chunked](size_t offset, httplib::DataSink& sink) {
        if (offset == 0) MarkHeld();
        // One byte, then a pause of a second, per call; a failed write (client gone) or a stop
        // ends the answer. With announced 100000 the client expects 100000 bytes but gets about
        // one a second.
        if (!sink.write("x", 1) || !Pause(1000ms)) {
            if (chunked) sink.done();
            return false;
        }
        return true;
    };
    if (chunked) {
        res.set_chunked_content_provider(contentType, drip);
    } else {
        res.set_content_provider(static_cast<size_t>(announced), contentType,
                                 [drip](size_t offset, size_t, httplib::DataSink& sink) { return drip(offset, sink); });
    }
}

FirstServiceMirror::FirstServiceMirror(Handler handler) : handler_(std::move(handler)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t size = sizeof address;
    // Port 0 lets the kernel pick a free port, read back by getsockname. On failure no thread
    // starts; the destructor checks joinable before joining.
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::listen(listener_, 16) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        ADD_FAILURE() << "no loopback socket for the mirror";
        return;
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] {
        for (;;) {
            const int connection = ::accept(listener_, nullptr, nullptr);
            if (connection < 0) return;  // the listener was shut down
            Serve(connection);
            ::close(connection);
        }
    });
}

FirstServiceMirror::~FirstServiceMirror() {
    if (listener_ >= 0) {
        ::shutdown(listener_, SHUT_RDWR);  // ends the accept
        if (thread_.joinable()) thread_.join();
        ::close(listener_);
    }
}

QString FirstServiceMirror::HostPort() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }

QStringList FirstServiceMirror::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

int FirstServiceMirror::Downloads() const {
    int n = 0;
    for (const QString& target : Requests()) n += target.contains(u"?dl?") ? 1 : 0;
    return n;
}

void FirstServiceMirror::Serve(int connection) {
    std::string head;
    char buffer[4096];
    // Reads only up to the blank line that ends the headers, at most 64 KiB; a closed or failing
    // connection returns with nothing recorded and no answer.
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
        const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0) return;
        head.append(buffer, static_cast<size_t>(n));
    }
    // "GET <target> HTTP/1.1"
    const size_t from = head.find(' ') + 1;
    // The target is the text between the first and second spaces of the request line.
    const std::string target = head.substr(from, head.find(' ', from) - from);
    {
        std::lock_guard lock(mutex_);
        requests_.append(QString::fromStdString(target));
    }
    const Reply reply = handler_(target);
    // The status text is "OK" below 400 and "Error" from 400 up; "Connection: close" matches the
    // close after each request.
    const std::string answer = "HTTP/1.1 " + std::to_string(reply.status) + (reply.status < 400 ? " OK" : " Error") +
                               "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
                               std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n" + reply.body;
    for (size_t sent = 0; sent < answer.size();) {
        // MSG_NOSIGNAL keeps a client that already hung up from raising SIGPIPE; the loop resends
        // the rest after a partial send.
        const ssize_t n = ::send(connection, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<size_t>(n);
    }
}

std::string QueryValue(const std::string& target, const std::string& key) {
    const size_t query = target.find('?');
    if (query == std::string::npos) return {};
    for (size_t at = query + 1; at < target.size();) {
        const size_t end = std::min(target.find('&', at), target.size());
        const std::string pair = target.substr(at, end - at);
        const size_t equals = pair.find('=');
        std::string name = pair.substr(0, equals);
        // For "/dll/lyricsvr.dll?sh?Artist=41&Title=x", the first pair is "sh?Artist=41", its name
        // "sh?Artist" becomes "Artist", and "41" is returned still encoded. A pair without '='
        // never matches.
        if (const size_t mark = name.rfind('?'); mark != std::string::npos) name = name.substr(mark + 1);
        if (equals != std::string::npos && name == key) return pair.substr(equals + 1);
        at = end + 1;
    }
    return {};
}

std::string FirstServiceSearchAnswer(const std::vector<FirstCandidate>& candidates, const char* lineEnd) {
    std::string answer = std::string("<?xml version=\"1.0\" encoding='utf-8'?>") + lineEnd + "<result>" + lineEnd;
    for (const FirstCandidate& c : candidates) {
        answer += std::string("<lrc id=\"") + c.id + "\" artist=\"" + c.artist + "\" title=\"" + c.title +
                  "\"></lrc>" + lineEnd;
    }
    return answer + "</result>" + lineEnd;
}

std::string SecondServiceSongAnswer(const std::vector<std::string>& records) {
    std::string answer = "{\"count\": " + std::to_string(records.size()) + ", \"code\": 0, \"result\": [";
    // Records {"a":1} and {"b":2} give {"count": 2, "code": 0, "result": [{"a":1}, {"b":2}]}.
    for (size_t i = 0; i < records.size(); ++i) answer += (i ? ", {" : "{") + records[i] + "}";
    return answer + "]}";
}

QByteArray PngBytes() {
    QImage image(4, 3, QImage::Format_RGB32);
    // Each call encodes the same opaque 4x3 picture, so tests compare the served bytes with a
    // fresh call.
    image.fill(0xFF336699);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

}  // namespace lirra::test
