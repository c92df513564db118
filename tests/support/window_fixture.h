// A real window model in a temporary program folder, for the tests of every
// subsystem: a dispatcher, a clock, a fixed screen, a font 8 pixels a
// character and 16 high, a message box that records what it was asked to
// show, and an engine of the test's choice.
#pragma once

#include <functional>
#include <memory>
#include <ostream>

#include <QRect>
#include <QString>
#include <QStringList>

#include "app/main_form.h"
#include "audio/audio_library.h"
#include "platform/clock.h"
#include "platform/dispatcher.h"
#include "tests/support/scripted_engine.h"
#include "tests/support/temp_folders.h"

// Readable QString values in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace lirra::test {

enum class Engine {
    Scripted,  // the scripted engine: positions move only when the test moves them
    Real,      // the engine module of this build, sound on SDL's dummy driver
    NoDevice,  // the scripted engine whose output device fails to start
    NoModule,  // no engine module at all
};

// The services of a window under test (they must outlive the window).
FormServices TestFormServices(const QString& exeDir, AudioLibrary& audio, Dispatcher& ui, const Clock& clock,
                              int languageId, QStringList& messages, const QRect& workArea, const QRect& screen);

class WindowFixture {
public:
    explicit WindowFixture(Engine engine = Engine::Scripted, int languageId = 1033);
    ~WindowFixture();  // closes an open window through its close path
    WindowFixture(const WindowFixture&) = delete;
    WindowFixture& operator=(const WindowFixture&) = delete;

    // A new window model over the same program folder (the next run); the
    // old one, if any, is destroyed without its close path.
    TForm1& NewForm();
    // NewForm, then FormCreate.
    TForm1& Start();
    // Start, FormShow and the first activation.
    TForm1& StartAndActivate();
    // Closes the open window the way the user does, then StartAndActivate.
    TForm1& Restart();
    // StartAndActivate with one playlist of `entries` (lines after the
    // header), auto play and sorting off.
    TForm1& StartWithPlaylist(const QStringList& entries);
    // A new window model that only reads the settings file, without the
    // playlists and the folder browser that start-up loads after it.
    TForm1& LoadSettingsOnly();
    // Closes the window the way the user does (the close path runs once) and
    // frees it and its engine.
    void Close();

    TForm1& form() { return *form_; }
    Dispatcher& dispatcher() { return dispatcher_; }
    // The window's clock. With the real engine it is the steady clock, which
    // the device follows; otherwise a manual clock that moves only when the
    // test moves it.
    const Clock& clock() const { return *clock_; }
    ManualClock& manualClock() { return manualClock_; }

    // Moves the manual clock by `ms`, a worker tick (100 ms) at a time, and
    // after each step serves hand-overs until every monitor and countdown is
    // asleep again: what the workers do at a time has been done when this
    // returns.
    void Advance(int ms);
    // Serves hand-overs until `done` holds; false after `timeoutMs` of real
    // time (a safety net for a broken test, never a measure).
    bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 10000);

    // lirra.ini as UTF-8 [main] with these key=value lines.
    void WriteSettings(const QStringList& lines) const;
    // A playlist file in playlists/ written as the player writes them.
    QString WritePlaylist(const QString& name, const QStringList& lines) const;
    // Writes `tracks` short WAV files into music/<name>/ and a playlist file
    // playlists/<name>.m3u8 that lists them; returns the playlist's file name.
    QString MakePlaylist(const QString& name, int tracks) const;
    // A 16-bit WAV tone in music/ (real engine) or a scripted file of that length.
    QString AddTrack(const QString& relative, double seconds) const;
    // A tap on row `row` of a list: a user's pick.
    void Tap(TListView& list, int row);

    TempProgramFolder folder;
    QStringList messages;
    QRect workArea{0, 0, 1366, 728};
    QRect screen{0, 0, 1366, 768};
    int languageId;
    // Where the window keeps lirra.ini and its playlists; empty: in `folder`,
    // beside the program, as a portable copy does.
    QString settingsDir;
    QString playlistDir;
    // The desktop's services the next window gets; none unless a test sets them.
    std::function<std::unique_ptr<Notifier>()> makeNotifier;
    std::function<std::unique_ptr<MediaControls>(MediaPlayerHost&)> makeMediaControls;
    // The downloads' HTTP client for the next window; none by default, so
    // that no test reaches a real service.
    std::function<std::unique_ptr<HttpClient>()> makeHttpClient;

private:
    // Whether every worker that sleeps on the clock is asleep until a time ahead.
    bool WorkersAsleep() const;

    Engine engine_;
    Dispatcher dispatcher_;
    ManualClock manualClock_;
    const Clock* clock_;
    std::unique_ptr<AudioLibrary> audio_;
    std::unique_ptr<TForm1> form_;
};

}  // namespace lirra::test
