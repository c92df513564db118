// Program entry: the application, the window model over its services, the
// Qt view over the model, and the message loop until the window closes.
#include <QApplication>
#include <QDir>
#include <QDBusConnection>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <QStandardPaths>

#include "app/data_folders.h"
#include "app/instance_bus.h"
#include "app/main_form.h"
#include "audio/audio_library.h"
#include "desktop/bus_name.h"
#include "desktop/mpris_service.h"
#include "platform/clock.h"
#include "platform/taglib_tag_reader.h"
#include "platform/dispatcher.h"
#include "platform/file_system.h"
#include "platform/freedesktop_notifier.h"
#include "platform/http_client.h"
#include "platform/system_language.h"
#include "platform/termination_signals.h"
#include "ui/font_metrics.h"
#include "ui/qt/font_list_warm_up.h"
#include "ui/qt/main_window_view.h"
#include "ui/qt/message_box.h"

namespace {

QRect PrimaryAvailableGeometry() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 360, 560);
}

QRect PrimaryGeometry() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->geometry() : QRect(0, 0, 360, 560);
}

// The icon of the installed theme when there is one, else the copy built in.
QIcon AppIcon() {
    QIcon builtIn;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        builtIn.addFile(QStringLiteral(":/icons/lirra-%1.png").arg(size), QSize(size, size));
    }
    return QIcon::fromTheme(QStringLiteral("lirra"), builtIn);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("lirra"));
    QGuiApplication::setDesktopFileName(QStringLiteral("lirra"));
    QApplication::setWindowIcon(AppIcon());
    // Qt follows every orientation the screen reports (portrait, landscape and
    // both inverted forms); the layout fits any client size.

    // Files, folders and playlists named on the command line (the desktop's
    // "Open with" passes them so too). A second start hands them to the
    // running player and ends: the desktop never shows two windows.
    const QStringList openNames = QApplication::arguments().mid(1);
    lirra::InstanceBus instance;
    if (!instance.Claim() && lirra::InstanceBus::HandOver(openNames, QDir::currentPath())) return 0;

    // A shutdown, a logout or a kill closes the window as a close request
    // does, so the settings and the playlist are saved. Installed before the
    // audio engine starts: SDL then leaves these signals alone.
    lirra::TForm1* closable = nullptr;
    const lirra::TerminationSignals terminationSignals([&closable] {
        if (closable != nullptr) closable->Close();
    });

    // Two slow steps of start-up run beside the rest: reading the font list
    // (the longer one, so it starts first) and mapping the audio engine with
    // its sound-system libraries. The steps that need them wait for them.
    lirra::qt::FontListWarmUp fonts;
    lirra::AudioLibrary audio;
    audio.BeginLoading();

    lirra::Dispatcher dispatcher;
    lirra::qt::MainWindowView* view = nullptr;
    const QString exeDir = lirra::ExecutableDir();
    const lirra::DataFolders folders = lirra::ChooseDataFolders(
        exeDir, audio.ModuleFileName(), QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    lirra::FormServices services{
        .ExeDir = exeDir,
        .SettingsDir = folders.SettingsDir,
        .PlaylistDir = folders.PlaylistDir,
        .Audio = audio,
        .Ui = dispatcher,
        .Time = lirra::SteadyClock::Instance(),
        .MakeTagReader = [] { return std::make_unique<lirra::TagLibTagReader>(); },
        .LanguageId = lirra::SystemLanguageId(),
        .ShowMessage =
            [&view, &fonts](const QString& text) {
                fonts.Wait();
                lirra::qt::ShowModalMessage(view, text);
            },
        .WorkArea = PrimaryAvailableGeometry,
        .ScreenArea = PrimaryGeometry,
        // The window's font is asked for when measuring, not before: the font
        // list is still being read, and the start has other work to do first.
        .MeasureText =
            [&fonts](const QString& text, double scale) {
                fonts.Wait();
                return lirra::FontTextMeasurer(QApplication::font())(text, scale);
            },
        .MeasureListText =
            [&fonts](const QString& text, double scale) {
                fonts.Wait();
                return lirra::FontTextMeasurer(lirra::qt::MainWindowView::ListFont())(text, scale);
            },
        // The desktop's services on the session bus; without one they do nothing.
        .MakeNotifier =
            [] {
                return std::make_unique<lirra::FreedesktopNotifier>(
                    QDBusConnection::sessionBus(), QStringLiteral("lirra"), QStringLiteral("lirra"));
            },
        .MakeMediaControls =
            [](lirra::MediaPlayerHost& host) {
                return std::make_unique<lirra::MprisService>(QDBusConnection::sessionBus(), host);
            },
        .MakeHttpClient = [] { return std::make_unique<lirra::CurlHttpClient>(); },
    };
    lirra::TForm1 form(std::move(services));
    closable = &form;
    // The model starts before its view is built, so the start's work that
    // needs no widgets overlaps the font list being read; a message shown
    // meanwhile has no parent window.
    form.FormCreate();
    form.OpenFromOutside(openNames, QDir::currentPath());
    // The name goes up once the objects under it are there.
    lirra::ClaimPlayerBusName(QDBusConnection::sessionBus());
    fonts.Wait();  // the widgets lay out text from here on
    lirra::qt::MainWindowView window(form);
    view = &window;
    form.Desktop.RaiseWindow = [&window] {
        if (window.isMinimized()) window.showNormal();
        window.raise();
        window.activateWindow();
    };
    window.Start();
    instance.SetHandler([&form, &window](const QStringList& names, const QString& workingFolder) {
        form.OpenFromOutside(names, workingFolder);
        window.Sync();
        form.Desktop.RaiseWindow();
    });
    return QApplication::exec();
}
