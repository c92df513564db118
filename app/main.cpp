// Program entry: the application, the window model over its services, the
// Qt view over the model, and the message loop until the window closes.
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

#include "app/main_form.h"
#include "audio/audio_library.h"
#include "platform/clock.h"
#include "platform/dispatcher.h"
#include "platform/file_system.h"
#include "platform/system_language.h"
#include "ui/font_metrics.h"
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

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("lirra"));
    // Qt follows every orientation the screen reports (portrait, landscape and
    // both inverted forms); the layout fits any client size.

    lirra::Dispatcher dispatcher;
    lirra::AudioLibrary audio;
    lirra::qt::MainWindowView* view = nullptr;
    lirra::FormServices services{
        .ExeDir = lirra::ExecutableDir(),
        .Audio = audio,
        .Ui = dispatcher,
        .Time = lirra::SteadyClock::Instance(),
        .LanguageId = lirra::SystemLanguageId(),
        .ShowMessage = [&view](const QString& text) { lirra::qt::ShowModalMessage(view, text); },
        .WorkArea = PrimaryAvailableGeometry,
        .ScreenArea = PrimaryGeometry,
        .MeasureText = lirra::FontTextMeasurer(QApplication::font()),
    };
    lirra::TForm1 form(std::move(services));
    lirra::qt::MainWindowView window(form);
    view = &window;
    form.FormCreate();
    window.Start();
    return QApplication::exec();
}
