/*
 * Puts the player on the session bus as the MPRIS root and player interfaces, two adaptors that
 * read the host's status and pass commands to it. The service registers one object and then
 * watches every event of the application, because any of them may have changed the player. It
 * queues one Publish per turn of the event loop; Publish compares the host's status with the last
 * one announced and sends only the properties that differ. Tracks are named by object paths built
 * from their serial. Embedded cover bytes become a file in a temporary folder, so they can be
 * offered as a file address.
 */
#include "desktop/mpris_service.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDBusAbstractAdaptor>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDir>
#include <QImageReader>
#include <QSaveFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

namespace lirra {

namespace {

const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
// TrackPath and SerialOfTrackPath both rely on this prefix followed by the decimal serial.
const QString kTrackPrefix = QStringLiteral("/lirra/track/");

// The serial in a track path; 0 (no track) for any other path.
std::uint64_t SerialOfTrackPath(const QString& path) {
    // "/lirra/track/42" gives 42. The NoTrack path, a foreign prefix or "/lirra/track/x" all give
    // 0, and SetPosition then drops the call.
    if (!path.startsWith(kTrackPrefix)) return 0;
    bool ok = false;
    const qulonglong serial = QStringView(path).sliced(kTrackPrefix.size()).toULongLong(&ok);
    return ok ? serial : 0;
}

}  // namespace

// org.mpris.MediaPlayer2: who the player is, raising and quitting it.
class MprisRootAdaptor final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ CanQuit)
    Q_PROPERTY(bool CanRaise READ CanRaise)
    Q_PROPERTY(bool HasTrackList READ HasTrackList)
    Q_PROPERTY(QString Identity READ Identity)
    Q_PROPERTY(QString DesktopEntry READ DesktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ SupportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ SupportedMimeTypes)

public:
    // The adaptor is a child of the service, so it is freed with it and exported through
    // ExportAdaptors when the service registers.
    explicit MprisRootAdaptor(MprisService* service) : QDBusAbstractAdaptor(service), service_(service) {}

    bool CanQuit() const { return true; }
    bool CanRaise() const { return true; }
    bool HasTrackList() const { return false; }
    QString Identity() const { return QStringLiteral("lirra"); }
    QString DesktopEntry() const { return QStringLiteral("lirra"); }
    // The player opens no addresses or files it is handed.
    QStringList SupportedUriSchemes() const { return {}; }
    QStringList SupportedMimeTypes() const { return {}; }

public Q_SLOTS:
    // Both go through the host, whose commands run later on the user-interface thread rather than
    // inside this bus call.
    void Raise() { service_->Host().Command(MediaCommand::Raise); }
    void Quit() { service_->Host().Command(MediaCommand::Quit); }

private:
    MprisService* service_;
};

// org.mpris.MediaPlayer2.Player: the transport, the playing track and the
// play-order options.
class MprisPlayerAdaptor final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
    Q_PROPERTY(QString LoopStatus READ LoopStatus WRITE SetLoopStatus)
    Q_PROPERTY(double Rate READ Rate)
    Q_PROPERTY(double MinimumRate READ Rate)
    Q_PROPERTY(double MaximumRate READ Rate)
    Q_PROPERTY(bool Shuffle READ Shuffle WRITE SetShuffle)
    Q_PROPERTY(QVariantMap Metadata READ Metadata)
    Q_PROPERTY(qlonglong Position READ Position)
    Q_PROPERTY(bool CanGoNext READ CanGoNext)
    Q_PROPERTY(bool CanGoPrevious READ CanGoPrevious)
    Q_PROPERTY(bool CanPlay READ CanPlay)
    Q_PROPERTY(bool CanPause READ CanPause)
    Q_PROPERTY(bool CanSeek READ CanSeek)
    Q_PROPERTY(bool CanControl READ CanControl)

public:
    explicit MprisPlayerAdaptor(MprisService* service) : QDBusAbstractAdaptor(service), service_(service) {}

    // Each getter asks the host again rather than reading announced_, so a read between publishes
    // already shows the new state.
    QString PlaybackStatus() const { return PlaybackName(service_->CurrentStatus().Playback); }
    QString LoopStatus() const { return LoopName(service_->CurrentStatus().Loop); }
    // A name other than None, Track or Playlist is ignored. An accepted one is announced by a
    // later Publish, once the host's status shows it.
    void SetLoopStatus(const QString& name) {
        if (const auto loop = LoopFromName(name)) service_->Host().SetLoop(*loop);
    }
    double Rate() const { return 1.0; }  // the player plays at its own speed only
    bool Shuffle() const { return service_->CurrentStatus().Shuffle; }
    void SetShuffle(bool on) { service_->Host().SetShuffle(on); }
    // Building the metadata can write the cover file, so this read may touch the disk.
    QVariantMap Metadata() const { return service_->Metadata(service_->CurrentStatus().Track); }
    // Position is read from the host on every request. Publish never announces it; jumps go out
    // through Seeked instead.
    qlonglong Position() const { return service_->Host().PositionUs(); }
    bool CanGoNext() const { return service_->CurrentStatus().CanGoNext; }
    bool CanGoPrevious() const { return service_->CurrentStatus().CanGoPrevious; }
    bool CanPlay() const { return service_->CurrentStatus().CanPlay; }
    bool CanPause() const { return service_->CurrentStatus().CanPause; }
    bool CanSeek() const { return service_->CurrentStatus().CanSeek; }
    bool CanControl() const { return true; }

public Q_SLOTS:
    void Next() { service_->Host().Command(MediaCommand::Next); }
    void Previous() { service_->Host().Command(MediaCommand::Previous); }
    void Pause() { service_->Host().Command(MediaCommand::Pause); }
    void PlayPause() { service_->Host().Command(MediaCommand::PlayPause); }
    void Stop() { service_->Host().Command(MediaCommand::Stop); }
    void Play() { service_->Host().Command(MediaCommand::Play); }
    void Seek(qlonglong Offset) { service_->Host().SeekBy(Offset); }
    void SetPosition(const QDBusObjectPath& TrackId, qlonglong Position) {
        // A path that names no track of this player gives serial 0 and the call ends here.
        const std::uint64_t serial = SerialOfTrackPath(TrackId.path());
        if (serial != 0) service_->Host().SeekTo(serial, Position);
    }

Q_SIGNALS:
    // Emitted by MprisService::Seeked; the adaptor relays it to the bus as the player interface's
    // Seeked signal.
    void Seeked(qlonglong Position);

private:
    MprisService* service_;
};

MprisService::MprisService(QDBusConnection bus, MediaPlayerHost& host) : bus_(std::move(bus)), host_(host) {
    new MprisRootAdaptor(this);
    player_ = new MprisPlayerAdaptor(this);
    // The status at construction counts as already announced, so the first Publish reports only
    // changes made after it.
    announced_ = host_.Status();
    // Without a bus, or if registering fails, registered_ stays false and the service then never
    // publishes, emits or unregisters.
    if (bus_.isConnected()) registered_ = bus_.registerObject(ObjectPath(), this, QDBusConnection::ExportAdaptors);
    // A filter on the application instance sees the events of every object, which is how any event
    // can trigger a comparison.
    if (registered_ && QCoreApplication::instance() != nullptr) QCoreApplication::instance()->installEventFilter(this);
}

MprisService::~MprisService() {
    if (registered_) bus_.unregisterObject(ObjectPath());
}

QString MprisService::TrackPath(std::uint64_t serial) {
    // Serial 0 maps to the MPRIS no-track path. Any other serial, such as 7, gives
    // "/lirra/track/7", which SerialOfTrackPath reads back as 7.
    if (serial == 0) return QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");
    return kTrackPrefix + QString::number(serial);
}

void MprisService::StatusChanged() {
    // publishQueued_ merges bursts: however many changes are reported, only one Publish waits in
    // the queue until it runs.
    if (!registered_ || publishQueued_) return;
    publishQueued_ = true;
    // Queued, so Publish runs on a later turn of the event loop, after the handler that changed
    // the player has returned.
    QMetaObject::invokeMethod(this, &MprisService::Publish, Qt::QueuedConnection);
}

bool MprisService::eventFilter(QObject* watched, QEvent* event) {
    // Its own queued publish is no news.
    if (watched != this) StatusChanged();
    return QObject::eventFilter(watched, event);
}

void MprisService::Seeked(std::int64_t positionUs) {
    if (!registered_) return;
    Q_EMIT player_->Seeked(positionUs);
}

void MprisService::Publish() {
    // Cleared first, so any StatusChanged from here on queues a new Publish instead of being
    // swallowed.
    publishQueued_ = false;
    const MediaStatus now = host_.Status();
    // When the statuses are equal nothing is sent, so an event that changed nothing costs one
    // status read and one comparison.
    if (now == announced_) return;
    QVariantMap changed;
    if (now.Playback != announced_.Playback) changed.insert(QStringLiteral("PlaybackStatus"), PlaybackName(now.Playback));
    // Tracks compare field by field with the cover included, so a new serial or cover resends the
    // whole metadata map.
    if (!(now.Track == announced_.Track)) changed.insert(QStringLiteral("Metadata"), Metadata(now.Track));
    if (now.Loop != announced_.Loop) changed.insert(QStringLiteral("LoopStatus"), LoopName(now.Loop));
    if (now.Shuffle != announced_.Shuffle) changed.insert(QStringLiteral("Shuffle"), now.Shuffle);
    const auto flag = [&](const QString& name, bool value, bool before) {
        if (value != before) changed.insert(name, value);
    };
    flag(QStringLiteral("CanGoNext"), now.CanGoNext, announced_.CanGoNext);
    flag(QStringLiteral("CanGoPrevious"), now.CanGoPrevious, announced_.CanGoPrevious);
    flag(QStringLiteral("CanPlay"), now.CanPlay, announced_.CanPlay);
    flag(QStringLiteral("CanPause"), now.CanPause, announced_.CanPause);
    flag(QStringLiteral("CanSeek"), now.CanSeek, announced_.CanSeek);
    announced_ = now;

    QDBusMessage signal =
        QDBusMessage::createSignal(ObjectPath(), kPropertiesInterface, QStringLiteral("PropertiesChanged"));
    // The arguments are the interface name, the changed properties with their values, and an empty
    // list of invalidated ones, so listeners need not read anything back.
    signal << kPlayerInterface << changed << QStringList();
    bus_.send(signal);
}

QVariantMap MprisService::Metadata(const MediaTrack& track) {
    QVariantMap map;
    map.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(TrackPath(track.Serial))));
    // With no track, only the no-track id is sent.
    if (track.Serial == 0) return map;
    // The length is in microseconds; for example, a seek range of 2000 tenths arrives as
    // 200000000.
    map.insert(QStringLiteral("mpris:length"), qlonglong{track.LengthUs});
    map.insert(QStringLiteral("xesam:title"), track.Title);
    // xesam:artist is a list of strings, so the single artist is wrapped. An empty artist or album
    // and a track number of 0 are left out rather than sent blank.
    if (!track.Artist.isEmpty()) map.insert(QStringLiteral("xesam:artist"), QStringList{track.Artist});
    if (!track.Album.isEmpty()) map.insert(QStringLiteral("xesam:album"), track.Album);
    if (track.TrackNumber > 0) map.insert(QStringLiteral("xesam:trackNumber"), track.TrackNumber);
    const QString art = ArtUrl(track.Cover);
    if (!art.isEmpty()) map.insert(QStringLiteral("mpris:artUrl"), art);
    return map;
}

QString MprisService::ArtUrl(const TrackCover& cover) {
    // With no bytes, a cover file is offered as its own address, and no cover gives an empty
    // address that Metadata leaves out.
    if (cover.Data.isEmpty()) return cover.File.isEmpty() ? QString() : QUrl::fromLocalFile(cover.File).toString();
    // Compares data pointers, so only a copy sharing the bytes last written takes this path. Equal
    // bytes in another buffer are hashed instead, get the same file name, and are not written
    // again.
    if (cover.Data.constData() == artData_.constData() && !artFile_.isEmpty())
        return QUrl::fromLocalFile(artFile_).toString();

    // The folder is made on the first embedded cover and kept for the life of the service.
    // QTemporaryDir removes it with its files when it is freed.
    if (!artFolder_) artFolder_ = std::make_unique<QTemporaryDir>();
    if (!artFolder_->isValid()) return {};
    QByteArray bytes = cover.Data;  // shares the data; the buffer only reads it
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // The format is sniffed from the bytes themselves and becomes the file's extension.
    const QByteArray format = QImageReader::imageFormat(&buffer);
    if (format.isEmpty()) return {};  // no picture a desktop could show
    // Naming the file by the SHA-1 of the bytes sends the same picture to the same file: its 40
    // hex digits, a dot and the sniffed format.
    const QString file = artFolder_->filePath(
        QString::fromLatin1(QCryptographicHash::hash(cover.Data, QCryptographicHash::Sha1).toHex()) + u'.' +
        QString::fromLatin1(format));
    // Only the playing track's picture is kept.
    if (!artFile_.isEmpty() && artFile_ != file) QFile::remove(artFile_);
    // The cache is cleared before writing, so a failed write leaves nothing pointing at a missing
    // file.
    artData_.clear();
    artFile_.clear();
    // An existing file of this name is taken to hold these bytes already. QSaveFile writes to a
    // temporary file and renames it on commit, so a partly written picture never appears under the
    // name.
    if (!QFile::exists(file)) {
        QSaveFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(cover.Data) != cover.Data.size() || !out.commit()) return {};
    }
    // Sharing the bytes here is what lets the pointer check above match on the next call for the
    // same cover.
    artData_ = cover.Data;
    artFile_ = file;
    return QUrl::fromLocalFile(file).toString();
}

}  // namespace lirra

#include "mpris_service.moc"
