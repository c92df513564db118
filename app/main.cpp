// Program entry: the application, the window model over its services, the
// Qt view over the model, and the message loop until the window closes.
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

#include "app/main_form.h"
#include "audio/audio_library.h"
#include "platform/clock.h"
#include "platform/taglib_tag_reader.h"
#include "platform/dispatcher.h"
#include "platform/file_system.h"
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

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("lirra"));
    // Qt follows every orientation the screen reports (portrait, landscape and
    // both inverted forms); the layout fits any client size.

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
    lirra::FormServices services{
        .ExeDir = lirra::ExecutableDir(),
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
        .MakeHttpClient = [] { return std::make_unique<lirra::CurlHttpClient>(); },
    };
    lirra::TForm1 form(std::move(services));
    closable = &form;
    // The model starts before its view is built, so the start's work that
    // needs no widgets overlaps the font list being read; a message shown
    // meanwhile has no parent window.
    form.FormCreate();
    fonts.Wait();  // the widgets lay out text from here on
    lirra::qt::MainWindowView window(form);
    view = &window;
    window.Start();
    return QApplication::exec();
}
