// A real window model in a temporary program folder for playback, playlist
// and play-order tests, bound either to a scripted engine that the test moves
// position by position, or to the real engine module with sound output on the
// dummy driver.
#pragma once

#include <functional>
#include <memory>
#include <ostream>

#include <QString>
#include <QStringList>

#include "app/main_form.h"
#include "audio/audio_library.h"
#include "platform/clock.h"
#include "platform/dispatcher.h"
#include "tests/support/temp_folders.h"

// Readable QString values in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace lirra::test {

// The scripted engine: one process-wide script (the binding takes plain
// function pointers). Positions and lengths are in tenths of a second; one
// tenth is 10 bytes. Safe to use from the monitor's thread.
namespace scripted {

// Files the engine can open, with their length; others fail to open.
void Reset();
void AddFile(const QString& path, int tenths);
// A length given in bytes (one tenth of a second is 10 bytes).
void AddFileBytes(const QString& path, int bytes);
// Opening succeeds but starting it fails ("Error playing stream!").
void FailPlay(const QString& path);
// Position and state of the stream opened last.
void SetPosition(int tenths);
int Position();
void StopStream();  // the stream reports itself stopped (end of file)
bool Paused();
int OpenStreams();  // created and not yet freed
QString LastOpened();

}  // namespace scripted

enum class Engine { Scripted, Real };

class PlaybackFixture {
public:
    explicit PlaybackFixture(Engine engine = Engine::Scripted);
    ~PlaybackFixture();

    // lirra.ini as UTF-8 [main] with these key=value lines.
    void WriteSettings(const QStringList& lines) const;
    // A playlist file in playlists/ written as the player writes them.
    QString WritePlaylist(const QString& name, const QStringList& lines) const;
    // A 16-bit WAV tone in music/ (real engine) or a scripted file (scripted).
    QString AddTrack(const QString& relative, double seconds) const;

    // A new window over the same folder: FormCreate, FormShow, first activation.
    TForm1& Start();
    // Start with one playlist of `entries` (lines after the header), auto
    // play and sorting off.
    TForm1& StartWithPlaylist(const QStringList& entries);
    // Closes the window the way the user does (the close path runs once).
    void Close();
    TForm1& form() { return *form_; }

    // Runs handed-over steps until `done` holds or `timeoutMs` passed.
    bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 5000);
    // Lets the monitor run for about `ms` milliseconds, serving its steps.
    void Pump(int ms);

    // A tap on row `row` of a list: a user's pick.
    void Tap(TListView& list, int row);

    TempProgramFolder folder;
    QStringList messages;
    int languageId = 1033;  // the system language the window is given

private:
    Engine engine_;
    Dispatcher dispatcher_;
    ManualClock clock_;
    std::unique_ptr<AudioLibrary> audio_;
    std::unique_ptr<TForm1> form_;
};

}  // namespace lirra::test
