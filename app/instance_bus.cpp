#include "app/instance_bus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QTimer>

#include "app/bus_names.h"

namespace lirra {

namespace {

// A running player answers at once (it takes the names in later); one that
// does not answer in this time is taken as stuck, and this start runs alone.
constexpr int kHandOverTimeoutMs = 10000;

}  // namespace

InstanceBus::InstanceBus(QObject* parent) : QObject(parent) {}

InstanceBus::~InstanceBus() {
    if (registered_) QDBusConnection::sessionBus().unregisterObject(QString(kInstanceObjectPath));
}

bool InstanceBus::Claim() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return true;
    // The object is in place before the name is claimed: a second start that
    // finds the name finds the object too.
    registered_ = bus.registerObject(QString(kInstanceObjectPath), this, QDBusConnection::ExportScriptableSlots);
    // A second claim from this same connection (the media controls ask for
    // the name too) succeeds; another process holding the name makes it fail.
    if (bus.registerService(PlayerBusName())) return true;
    const QDBusConnectionInterface* daemon = bus.interface();
    return daemon == nullptr || !daemon->isServiceRegistered(PlayerBusName()).value();
}

bool InstanceBus::HandOver(const QStringList& arguments, const QString& workingFolder) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    QDBusMessage call = QDBusMessage::createMethodCall(PlayerBusName(), QString(kInstanceObjectPath),
                                                       QString(kInstanceInterface), QStringLiteral("Open"));
    call << arguments << workingFolder;
    const QDBusMessage reply = bus.call(call, QDBus::Block, kHandOverTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage;
}

void InstanceBus::SetHandler(OpenHandler handler) {
    handler_ = std::move(handler);
    if (!pending_.isEmpty()) QTimer::singleShot(0, this, &InstanceBus::Deliver);
}

void InstanceBus::Open(const QStringList& arguments, const QString& workingFolder) {
    // The caller is answered first: what the names lead to (a scan, a
    // message box) never keeps a second start waiting.
    pending_.append({arguments, workingFolder});
    if (handler_) QTimer::singleShot(0, this, &InstanceBus::Deliver);
}

void InstanceBus::Deliver() {
    if (!handler_) return;
    while (!pending_.isEmpty()) {
        const Pending next = pending_.takeFirst();
        handler_(next.Arguments, next.WorkingFolder);
    }
}

}  // namespace lirra
