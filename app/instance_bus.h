// One player per desktop session: the first start claims the player's bus
// name and takes the names a later start hands over; a later start hands its
// names over and ends, so the desktop never shows two windows. Without a
// session bus every start runs on its own.
//
// Only the program's start-up uses this (never the window), so tests of the
// window never touch the user's bus.
#pragma once

#include <functional>

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

namespace lirra {

class InstanceBus : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.lirra.Instance")
public:
    // What to do with names handed over: runs on the user-interface thread,
    // from the event loop, never inside the bus call.
    using OpenHandler = std::function<void(const QStringList& arguments, const QString& workingFolder)>;

    explicit InstanceBus(QObject* parent = nullptr);
    ~InstanceBus() override;

    // Serves the hand-over object and claims the player's name. False when
    // another process holds the name; also true without a session bus (this
    // start then runs on its own).
    bool Claim();
    // Hands `arguments` to the player that holds the name; true once it has
    // taken them.
    static bool HandOver(const QStringList& arguments, const QString& workingFolder);
    // From here on names handed over go to `handler`; those that came before
    // it was set are passed on first.
    void SetHandler(OpenHandler handler);

public Q_SLOTS:
    // The bus method: org.lirra.Instance.Open(as arguments, s workingFolder).
    Q_SCRIPTABLE void Open(const QStringList& arguments, const QString& workingFolder);

private:
    struct Pending {
        QStringList Arguments;
        QString WorkingFolder;
    };
    void Deliver();

    OpenHandler handler_;
    QList<Pending> pending_;  // handed over before the window was there
    bool registered_ = false;
};

}  // namespace lirra
