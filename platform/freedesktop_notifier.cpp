#include "platform/freedesktop_notifier.h"

#include <utility>

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

namespace lirra {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

// A reply that never comes must not hold later notifications back for long.
constexpr int kReplyTimeoutMs = 5000;

// The picture as the `image-data` hint: (iiibiiay) width, height, bytes per
// row, alpha, bits per sample, samples per pixel, the pixels in RGBA order.
QVariant ImageDataHint(const QImage& picture) {
    QImage image = picture;
    const int side = FreedesktopNotifier::kPictureSize;
    if (image.width() > side || image.height() > side)
        image = image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    image = image.convertToFormat(QImage::Format_RGBA8888);
    QDBusArgument data;
    data.beginStructure();
    data << image.width() << image.height() << static_cast<int>(image.bytesPerLine()) << true << 8 << 4
         << QByteArray(reinterpret_cast<const char*>(image.constBits()), static_cast<qsizetype>(image.sizeInBytes()));
    data.endStructure();
    return QVariant::fromValue(data);
}

}  // namespace

FreedesktopNotifier::FreedesktopNotifier(QDBusConnection bus, QString appName, QString iconName)
    : bus_(std::move(bus)), appName_(std::move(appName)), iconName_(std::move(iconName)) {
    if (!bus_.isConnected()) return;
    // A notification the user dismissed frees its name: the next one is new.
    bus_.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                 SLOT(ServerClosed(uint, uint)));
    // Whether the body is read as markup decides whether its text is escaped;
    // until the answer comes it is sent as it stands.
    const QDBusMessage ask = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                            QStringLiteral("GetCapabilities"));
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(ask, kReplyTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        const QDBusPendingReply<QStringList> reply = *w;
        if (reply.isValid()) bodyMarkup_ = reply.value().contains(QStringLiteral("body-markup"));
        w->deleteLater();
    });
}

FreedesktopNotifier::~FreedesktopNotifier() = default;

std::unique_ptr<TNotification> FreedesktopNotifier::CreateNotification() {
    return std::make_unique<TNotification>();
}

void FreedesktopNotifier::CancelNotification(const QString& name) {
    if (!bus_.isConnected()) return;
    auto it = shown_.find(name);
    if (it == shown_.end()) return;
    it->Next.reset();
    // A notification presented under the same name before this turn ends
    // replaces the old one instead: no gap, and the server keeps one id.
    it->CancelQueued = true;
    if (!cancelsQueued_) {
        cancelsQueued_ = true;
        QMetaObject::invokeMethod(this, &FreedesktopNotifier::RunCancels, Qt::QueuedConnection);
    }
}

void FreedesktopNotifier::PresentNotification(const TNotification& notification) {
    if (!bus_.isConnected()) return;
    Shown& shown = shown_[notification.Name];
    shown.CancelQueued = false;
    if (shown.Waiting) {
        // Sent when the id of the one on its way is known, replacing it.
        shown.Next = notification;
        shown.CloseOnReply = false;
        return;
    }
    Send(notification.Name, notification);
}

void FreedesktopNotifier::Send(const QString& name, const TNotification& notification) {
    Shown& shown = shown_[name];
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), appName_);
    if (!notification.Picture.isNull()) hints.insert(QStringLiteral("image-data"), ImageDataHint(notification.Picture));
    const QString body = bodyMarkup_ ? notification.AlertBody.toHtmlEscaped() : notification.AlertBody;

    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    call << appName_ << shown.Id << iconName_ << notification.Title << body << QStringList() << hints
         << int{-1};
    shown.Waiting = true;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, kReplyTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, name](QDBusPendingCallWatcher* w) { Replied(name, w); });
}

void FreedesktopNotifier::Replied(const QString& name, QDBusPendingCallWatcher* watcher) {
    watcher->deleteLater();
    const QDBusPendingReply<uint> reply = *watcher;
    Shown& shown = shown_[name];
    shown.Waiting = false;
    // No server (or a failing one): nothing shows, and the next one is new.
    shown.Id = reply.isValid() ? reply.value() : 0;
    if (shown.CloseOnReply) {
        shown.CloseOnReply = false;
        Close(shown.Id);
        shown.Id = 0;
    }
    if (shown.Next) {
        const TNotification next = *std::exchange(shown.Next, std::nullopt);
        Send(name, next);
    }
}

void FreedesktopNotifier::RunCancels() {
    cancelsQueued_ = false;
    for (auto it = shown_.begin(); it != shown_.end(); ++it) {
        if (!it->CancelQueued) continue;
        it->CancelQueued = false;
        if (it->Waiting) {
            it->CloseOnReply = true;
        } else {
            Close(it->Id);
            it->Id = 0;
        }
    }
}

void FreedesktopNotifier::Close(uint id) {
    if (id == 0) return;
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("CloseNotification"));
    call << id;
    // Nothing to learn from the answer.
    call.setAutoStartService(false);
    bus_.asyncCall(call, kReplyTimeoutMs);
}

void FreedesktopNotifier::ServerClosed(uint id, uint) {
    for (Shown& shown : shown_) {
        if (shown.Id == id && !shown.Waiting) shown.Id = 0;
    }
}

}  // namespace lirra
