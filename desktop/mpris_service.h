// The media controls of the desktop (MPRIS 2): the object
// /org/mpris/MediaPlayer2 with the interfaces org.mpris.MediaPlayer2 and
// org.mpris.MediaPlayer2.Player, over a MediaPlayerHost.
#pragma once

#include <cstdint>
#include <memory>

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include "desktop/media_status.h"

class QTemporaryDir;

namespace lirra {

class MprisRootAdaptor;
class MprisPlayerAdaptor;

// Registers the object on `bus` (the name is claimed apart, ClaimPlayerBusName)
// and unregisters it when destroyed. Lives on the user-interface thread, like
// the host it calls; the bus delivers its calls there.
//
// Changes are announced with org.freedesktop.DBus.Properties.PropertiesChanged:
// after every event on this thread (the player's state changes only in event
// handlers) and whenever the player says so, the host's status is compared
// with the one announced last, once per turn of the event loop.
class MprisService final : public QObject, public MediaControls {
    Q_OBJECT
public:
    MprisService(QDBusConnection bus, MediaPlayerHost& host);
    ~MprisService() override;

    void StatusChanged() override;
    void Seeked(std::int64_t positionUs) override;

    static QString ObjectPath() { return QStringLiteral("/org/mpris/MediaPlayer2"); }
    // The object path that names a track in Metadata and SetPosition.
    static QString TrackPath(std::uint64_t serial);

    // What the adaptors read and forward; user-interface thread.
    MediaPlayerHost& Host() { return host_; }
    MediaStatus CurrentStatus() const { return host_.Status(); }
    QVariantMap Metadata(const MediaTrack& track);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Publish();
    // A file:// address of the cover: its file, or its embedded bytes
    // written once to a private temporary folder.
    QString ArtUrl(const TrackCover& cover);

    QDBusConnection bus_;
    MediaPlayerHost& host_;
    MprisPlayerAdaptor* player_ = nullptr;  // owned by this object
    bool registered_ = false;
    bool publishQueued_ = false;
    MediaStatus announced_;
    std::unique_ptr<QTemporaryDir> artFolder_;
    QByteArray artData_;  // the embedded picture last written, shared
    QString artFile_;
};

}  // namespace lirra
