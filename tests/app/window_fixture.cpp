/*
 * Builds one window model per simulated run over a shared temporary program folder, with an engine
 * binding whose start-up functions are fixed to succeed or fail. TestFormServices packs the folder
 * path, the engine, dispatcher and clock, a fixed-size text measure and a recording message box
 * into the services the window is constructed with. NewForm makes the next run; Start adds
 * FormCreate, StartAndActivate adds FormShow and the first FormActivate, and LoadSettingsOnly
 * stops after reading the settings file. WriteSettings and MakePlaylist prepare the folder's
 * contents before a run.
 */
#include "tests/app/window_fixture.h"

#include <QSizeF>

#include "platform/taglib_tag_reader.h"

namespace lirra::test {

namespace {

// The two scripted outcomes of starting the engine; every argument is ignored and only the return
// value matters.
BASS_BOOL InitWorks(int, BASS_DWORD, BASS_DWORD, void*, const void*) { return 1; }
BASS_BOOL InitFails(int, BASS_DWORD, BASS_DWORD, void*, const void*) { return 0; }
// Configuration and release always report success, so only Init decides whether start-up fails.
BASS_BOOL SetConfig(BASS_DWORD, BASS_DWORD) { return 1; }
BASS_BOOL Free() { return 1; }

}  // namespace

// messages, workArea and screen are captured by reference and read only when the window calls
// them, so a test can change the fixture's screen before a call and the window sees the new value;
// all three must outlive the window.
FormServices TestFormServices(const QString& exeDir, AudioLibrary& audio, Dispatcher& ui,
                              const Clock& clock, int languageId, QStringList& messages,
                              const QRect& workArea, const QRect& screen) {
    return FormServices{
        .ExeDir = exeDir,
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
                // Width is 8 per character and height 16, both times the scale: "Lirra" at 1.2
                // measures 48 by 19.2.
                return QSizeF(8.0 * static_cast<double>(text.size()) * scale, 16.0 * scale);
            },
    };
}

WindowFixture::WindowFixture(EngineScript script, int language)
    : languageId(language), script_(script) {}

TForm1& WindowFixture::NewForm() {
    // The old window goes first, while the engine binding it was built over still exists;
    // replacing audio_ first would destroy the binding under a live window.
    form_.reset();
    if (script_ == EngineScript::NoModule) {
        // The module's plain name: nothing beside the test program provides it.
        audio_ = std::make_unique<AudioLibrary>();
    } else {
        audio_ = std::make_unique<AudioLibrary>();
        AudioApi api;
        // Works binds the succeeding Init; NoDevice binds the failing one, so the engine loads but
        // cannot start.
        api.BASS_Init = script_ == EngineScript::Works ? InitWorks : InitFails;
        api.BASS_SetConfig = SetConfig;
        api.BASS_Free = Free;
        audio_->BindScripted(api);
    }
    FormServices services =
        TestFormServices(folder.path(), *audio_, dispatcher_, clock_, languageId, messages, workArea, screen);
    form_ = std::make_unique<TForm1>(std::move(services));
    return *form_;
}

TForm1& WindowFixture::Start() {
    NewForm().FormCreate();
    return *form_;
}

TForm1& WindowFixture::StartAndActivate() {
    Start();
    form_->FormShow();
    form_->FormActivate();
    return *form_;
}

TForm1& WindowFixture::LoadSettingsOnly() {
    NewForm();
    // FormCreate is skipped here, so the folders LoadSettings needs are set by hand.
    form_->App.ExeDir = folder.path();
    form_->App.PlaylistDir = folder.playlistDir();
    form_->LoadSettings();
    return *form_;
}

void WindowFixture::WriteSettings(const QStringList& lines) const {
    // LF line endings, UTF-8 with no BOM, a trailing newline, and no quoting of the lines.
    folder.writeFile(QStringLiteral("lirra.ini"),
                     (QStringLiteral("[main]\n") + lines.join(u'\n') + u'\n').toUtf8());
}

QString WindowFixture::MakePlaylist(const QString& name, int tracks) const {
    // Built once per process and shared by every playlist, since each track only needs to be a
    // valid short WAV.
    static const QByteArray wav = MakeWav(0.05);
    QStringList lines{QStringLiteral("#EXTM3U")};
    for (int i = 0; i < tracks; ++i) {
        // Track numbers are padded to two digits, so track 3 of "a" is music/a/03.wav; the value
        // writeFile returns becomes the playlist line.
        lines << folder.writeFile(QStringLiteral("music/%1/%2.wav").arg(name).arg(i, 2, 10, QLatin1Char('0')), wav);
    }
    const QString file = name + QStringLiteral(".m3u8");
    // The playlist is the #EXTM3U header and one line per track, joined with LF and no trailing
    // newline.
    folder.writeFile(QStringLiteral("playlists/") + file, lines.join(u'\n').toUtf8());
    return file;
}

}  // namespace lirra::test
