// Notifications over org.freedesktop.Notifications on a D-Bus connection.
#pragma once

#include <memory>
#include <optional>

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QString>

#include "platform/notifier.h"

class QDBusPendingCallWatcher;

namespace lirra {

// Each name maps to the id the server gave its notification, so presenting
// again under the name replaces it (`replaces_id`) and a cancel closes it.
// Every call is asynchronous: the id arrives with the reply, later; what is
// asked for meanwhile waits for it, so two quick tracks still leave one
// notification. Without a bus or a server every call does nothing visible.
// Lives on the user-interface thread.
class FreedesktopNotifier final : public QObject, public Notifier {
    Q_OBJECT
public:
    // `appName` and `iconName` (a theme icon) go with every notification.
    FreedesktopNotifier(QDBusConnection bus, QString appName, QString iconName);
    ~FreedesktopNotifier() override;

    std::unique_ptr<TNotification> CreateNotification() override;
    void CancelNotification(const QString& name) override;
    void PresentNotification(const TNotification& notification) override;

    // Longest side of the picture sent with a notification, in pixels.
    static constexpr int kPictureSize = 256;

private Q_SLOTS:
    void ServerClosed(uint id, uint reason);

private:
    struct Shown {
        uint Id = 0;                         // the server's id; 0 while none shows
        bool Waiting = false;                // a Notify is out, its id not back yet
        bool CancelQueued = false;           // a cancel waits for the end of this turn
        bool CloseOnReply = false;           // cancelled while the Notify was out
        std::optional<TNotification> Next;   // presented while the Notify was out
    };

    void Send(const QString& name, const TNotification& notification);
    void Replied(const QString& name, QDBusPendingCallWatcher* watcher);
    void RunCancels();
    void Close(uint id);

    QDBusConnection bus_;
    QString appName_;
    QString iconName_;
    bool bodyMarkup_ = false;  // the server reads the body as markup
    bool cancelsQueued_ = false;
    QHash<QString, Shown> shown_;
};

}  // namespace lirra
