// A notification service that records what it is asked and keeps what a
// screen would show: one notification per name, replaced by each present.
#pragma once

#include <map>
#include <memory>

#include <QString>
#include <QStringList>

#include "platform/notifier.h"

namespace lirra::test {

struct NotificationScreen {
    QStringList calls;                          // "create", "cancel <name>", "present <name>"
    std::map<QString, TNotification> showing;  // by name
    bool released = false;                      // the service object was freed
};

class RecordingNotifier final : public Notifier {
public:
    explicit RecordingNotifier(NotificationScreen& screen) : screen_(screen) {}
    ~RecordingNotifier() override { screen_.released = true; }

    std::unique_ptr<TNotification> CreateNotification() override {
        screen_.calls << QStringLiteral("create");
        return std::make_unique<TNotification>();
    }
    void CancelNotification(const QString& name) override {
        screen_.calls << QStringLiteral("cancel ") + name;
        screen_.showing.erase(name);
    }
    void PresentNotification(const TNotification& notification) override {
        screen_.calls << QStringLiteral("present ") + notification.Name;
        screen_.showing[notification.Name] = notification;
    }

private:
    NotificationScreen& screen_;
};

}  // namespace lirra::test
