// System notifications: the window's view of the desktop's notification
// service, injected through its services.
#pragma once

#include <memory>

#include <QImage>
#include <QString>

namespace lirra {

// One notification as the player fills it in; the window keeps one and
// changes its fields for each new track.
struct TNotification {
    QString Name;       // the identifier a later cancel names
    QString Title;
    QString AlertBody;  // may be empty
    QImage Picture;     // shown beside the text; null for none
};

// The desktop's notification service. User-interface thread only; no call
// waits for the service, and a desktop without one makes every call do nothing.
class Notifier {
public:
    virtual ~Notifier() = default;

    // A new, empty notification object, owned by the caller.
    virtual std::unique_ptr<TNotification> CreateNotification() = 0;
    // Withdraws the notification presented under `name`, if one is showing.
    virtual void CancelNotification(const QString& name) = 0;
    // Shows `notification`; one still showing under the same name is replaced.
    virtual void PresentNotification(const TNotification& notification) = 0;
};

}  // namespace lirra
