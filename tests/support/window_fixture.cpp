/*
 * Builds window models for tests and drives them. TestFormServices connects a window's services to
 * objects the fixture owns: recorded messages, a fixed work area and screen, and a fake text
 * measure. WindowFixture::NewForm picks an audio library for the chosen Engine, lays the test's
 * folders and desktop factories over the defaults, and builds the form. Start and StartAndActivate
 * then run the form's create, show and activate steps, in that order. Advance moves the manual
 * clock in steps and pumps the dispatcher until every worker sleeps again. The file helpers write
 * settings, playlists and tracks into the temporary program folder.
 */
#include "tests/support/window_fixture.h"

#include <algorithm>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSizeF>

#include <gtest/gtest.h>

#include "platform/taglib_tag_reader.h"

namespace lirra::test {

// The lambdas capture messages, workArea and screen by reference, so these objects must outlive
// the form; the fixture passes its own members.
FormServices TestFormServices(const QString& exeDir, AudioLibrary& audio, Dispatcher& ui,
                              const Clock& clock, int languageId, QStringList& messages,
                              const QRect& workArea, const QRect& screen) {
    return FormServices{
        .ExeDir = exeDir,
        .SettingsDir = {},  // beside the program
        .PlaylistDir = {},
        .Audio = audio,
        .Ui = ui,
        .Time = clock,
        .MakeTagReader = [] { return std::make_unique<TagLibTagReader>(); },
        .LanguageId = languageId,
        .ShowMessage = [&messages](const QString& text) { messages.append(text); },
        .WorkArea = [&workArea] { return workArea; },
        .ScreenArea = [&screen] { return screen; },
        .MeasureText =
            [](const QString& text, double scale) {
                // Width depends only on the character count. For example, "abc" at scale 1.5
                // measures 8*3*1.5 = 36 wide and 16*1.5 = 24 high.
                return QSizeF(8.0 * static_cast<double>(text.size()) * scale, 16.0 * scale);
            },
        .MeasureListText = nullptr,  // the lists draw in the window's font here
        .MakeNotifier = nullptr,     // no desktop services unless a test gives them
        .MakeMediaControls = nullptr,
        .MakeHttpClient = nullptr,   // WindowFixture::makeHttpClient
    };
}

// clock_ points at the steady clock only for Engine::Real, because a real device runs on real
// time. Every other engine shares manualClock_. scripted::Reset clears the scripted engine's
// shared state, so each fixture starts fresh.
WindowFixture::WindowFixture(Engine engine, int language)
    : folder(engine == Engine::Real),
      languageId(language),
      engine_(engine),
      clock_(engine == Engine::Real ? static_cast<const Clock*>(&SteadyClock::Instance()) : &manualClock_) {
    scripted::Reset();
}

// A form that has already gone through its close path is not closed again, so the close path runs
// at most once.
WindowFixture::~WindowFixture() {
    if (form_ && !form_->Closed()) Close();
}

TForm1& WindowFixture::NewForm() {
    // The old form is destroyed before audio_ is replaced, because that form was built over the
    // old library.
    form_.reset();
    switch (engine_) {
        case Engine::Real:
            // The real engine module is loaded from the temporary program folder.
            audio_ = std::make_unique<AudioLibrary>(folder.file(QStringLiteral("libbass.so")));
            break;
        case Engine::NoModule:
            // The module's plain name: nothing beside the test program provides it.
            audio_ = std::make_unique<AudioLibrary>();
            break;
        case Engine::Scripted:
        case Engine::NoDevice:
            audio_ = std::make_unique<AudioLibrary>();
            // Scripted and NoDevice bind the same scripted API. The flag is true only for
            // Scripted.
            audio_->BindScripted(scripted::Api(engine_ == Engine::Scripted));
            break;
    }
    FormServices services =
        TestFormServices(folder.path(), *audio_, dispatcher_, *clock_, languageId, messages, workArea, screen);
    // The fixture's public fields overwrite the defaults here, so a test must set them before
    // NewForm for them to reach the next window.
    services.SettingsDir = settingsDir;
    services.PlaylistDir = playlistDir;
    services.MakeNotifier = makeNotifier;
    services.MakeMediaControls = makeMediaControls;
    services.MakeHttpClient = makeHttpClient;
    form_ = std::make_unique<TForm1>(std::move(services));
    return *form_;
}

TForm1& WindowFixture::Start() {
    // FormCreate runs right after construction, with no settings written in between.
    NewForm().FormCreate();
    return *form_;
}

TForm1& WindowFixture::StartAndActivate() {
    Start();
    form_->FormShow();
    form_->FormActivate();
    return *form_;
}

TForm1& WindowFixture::Restart() {
    // Closing through the close path first lets the new form read whatever the previous run saved.
    if (form_) Close();
    return StartAndActivate();
}

TForm1& WindowFixture::StartWithPlaylist(const QStringList& entries) {
    // The settings file is written before Restart, because the new form reads it at creation.
    WriteSettings({QStringLiteral("auto_play=0"), QStringLiteral("sort=0")});
    QStringList lines = {QStringLiteral("#EXTM3U")};
    lines += entries;
    WritePlaylist(QStringLiteral("list.m3u8"), lines);
    return Restart();
}

TForm1& WindowFixture::LoadSettingsOnly() {
    NewForm();
    // FormCreate is skipped here, so the App paths are set by hand. They point straight at the
    // program folder and ignore settingsDir and playlistDir.
    form_->App.ExeDir = folder.path();
    form_->App.SettingsDir = folder.path();
    form_->App.PlaylistDir = folder.playlistDir();
    form_->LoadSettings();
    return *form_;
}

// Requires an open form. The form is released before the audio library it was built over.
void WindowFixture::Close() {
    form_->Close();
    form_.reset();
    audio_.reset();
}

bool WindowFixture::WorkersAsleep() const {
    if (!form_) return true;
    // The check adds up the running monitors, countdowns and fades, and asks the manual clock to
    // have at least that many sleepers waiting. For example, 2 monitors and 1 countdown against 2
    // sleepers gives false, so the pump goes on.
    const int sleepers = form_->Playback.Monitors->Running() + form_->AutoStop.Countdowns->Running() +
                         form_->Gesture.Fades->Running();
    return manualClock_.SleepersAhead() >= sleepers;
}

void WindowFixture::Advance(int ms) {
    // Steps never exceed one tick. For example, Advance(250) moves the clock by 100, 100 and then
    // 50, pumping after each step.
    constexpr int kStep = 100;  // the shortest sleep of a worker
    // Workers started just now go to sleep from the time before the move.
    EXPECT_TRUE(PumpUntil([&] { return WorkersAsleep(); })) << "a worker did not go to sleep";
    for (int left = ms; left > 0; left -= kStep) {
        manualClock_.Advance(std::min(left, kStep));
        EXPECT_TRUE(PumpUntil([&] { return WorkersAsleep(); })) << "a worker did not go back to sleep";
        // Steps the workers queued on the way run too.
        dispatcher_.ServeUntil([] { return true; });
    }
}

// Returns true at once if done already holds. The timeout is measured in real time, not on the
// window's clock.
bool WindowFixture::PumpUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs) return false;
        // Waits for the next hand-over (or a few milliseconds) rather than spinning.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // The predicate turns true by its second call at the latest. This bounds what ServeUntil
        // serves in one pass before the loop checks done and the timeout again.
        dispatcher_.ServeUntil([&, rounds = 0]() mutable { return ++rounds > 1 || done(); });
    }
    return true;
}

void WindowFixture::WriteSettings(const QStringList& lines) const {
    // The whole file is replaced: one [main] section, with a newline after the last line.
    folder.writeFile(QStringLiteral("lirra.ini"),
                     (QStringLiteral("[main]\n") + lines.join(u'\n') + u'\n').toUtf8());
}

QString WindowFixture::WritePlaylist(const QString& name, const QStringList& lines) const {
    // A UTF-8 byte order mark comes first, and every line, the last included, ends in CRLF.
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QString& line : lines) bytes += line.toUtf8() + "\r\n";
    return folder.writeFile(QStringLiteral("playlists/") + name, bytes);
}

QString WindowFixture::MakePlaylist(const QString& name, int tracks) const {
    // The static means one 0.05-second WAV is built once and shared by every call and every
    // fixture.
    static const QByteArray wav = MakeWav(0.05);
    QStringList lines{QStringLiteral("#EXTM3U")};
    for (int i = 0; i < tracks; ++i) {
        // Track numbers are zero-padded to two digits, so track 3 of "rock" becomes
        // music/rock/03.wav. The playlist lists the full paths that writeFile returns.
        lines << folder.writeFile(QStringLiteral("music/%1/%2.wav").arg(name).arg(i, 2, 10, QLatin1Char('0')), wav);
    }
    const QString file = name + QStringLiteral(".m3u8");
    // This playlist has no byte order mark and uses LF line ends, unlike WritePlaylist.
    folder.writeFile(QStringLiteral("playlists/") + file, lines.join(u'\n').toUtf8());
    return file;
}

QString WindowFixture::AddTrack(const QString& relative, double seconds) const {
    // Only the real engine gets a WAV it can decode, at 8000 Hz mono. The others get a one-byte
    // file whose length is registered with the scripted engine as seconds * 10, so 60 s gives 600.
    const QString path = folder.writeFile(QStringLiteral("music/") + relative,
                                          engine_ == Engine::Real ? MakeWav(seconds, 8000, 1) : QByteArray("x"));
    if (engine_ != Engine::Real) scripted::AddFile(path, static_cast<int>(seconds * 10));
    return path;
}

void WindowFixture::Tap(TListView& list, int row) {
    // UserPick is set before the selection, so the form handles the change as the user's pick.
    form_->Gesture.UserPick = true;
    list.SelectByUser(row);
}

}  // namespace lirra::test
