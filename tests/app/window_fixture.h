// A real window model in a temporary program folder, with a scripted audio
// engine (no sound device needed), a dispatcher, a manual clock, a fixed
// screen and a message box that records what it was asked to show.
#pragma once

#include <memory>

#include <QRect>
#include <QStringList>

#include "app/main_form.h"
#include "audio/audio_library.h"
#include "platform/clock.h"
#include "platform/dispatcher.h"
#include "tests/support/temp_folders.h"

namespace lirra::test {

enum class EngineScript { Works, NoDevice, NoModule };

// The services of a window under test: the program folder, the given engine,
// dispatcher and clock, a font 8 pixels a character and 16 high, a message box
// that records into `messages`, and the screen areas, read when asked (they
// must outlive the window).
FormServices TestFormServices(const QString& exeDir, AudioLibrary& audio, Dispatcher& ui,
                              const Clock& clock, int languageId, QStringList& messages,
                              const QRect& workArea, const QRect& screen);

class WindowFixture {
public:
    explicit WindowFixture(EngineScript script = EngineScript::Works, int languageId = 1033);

    // A new window model over the same program folder (the next run).
    TForm1& NewForm();
    // NewForm, then FormCreate.
    TForm1& Start();
    // Start, FormShow and the first activation.
    TForm1& StartAndActivate();
    // A new window model that only reads the settings file (start-up step 9),
    // without the playlists and the folder browser that start-up loads after it.
    TForm1& LoadSettingsOnly();
    TForm1& form() { return *form_; }
    Dispatcher& dispatcher() { return dispatcher_; }
    // The window's clock; moves only when the test moves it.
    ManualClock& clock() { return clock_; }

    // Writes lirra.ini as UTF-8 [main] with these key=value lines.
    void WriteSettings(const QStringList& lines) const;
    // Writes `tracks` short WAV files into music/<name>/ and a playlist file
    // playlists/<name>.m3u8 that lists them; returns the playlist's file name.
    QString MakePlaylist(const QString& name, int tracks) const;

    TempProgramFolder folder;
    QStringList messages;
    QRect workArea{0, 0, 1366, 728};
    QRect screen{0, 0, 1366, 768};
    int languageId;

private:
    Dispatcher dispatcher_;
    ManualClock clock_;
    std::unique_ptr<AudioLibrary> audio_;
    std::unique_ptr<TForm1> form_;
    EngineScript script_;
};

}  // namespace lirra::test
