// The references of the start-up benchmark, each printing "first-paint" once
// its first frame is painted and then quitting:
//   (no argument)  a minimal Qt widgets program that shows an empty window;
//   --text-and-sound  the same window showing one line of text, after opening
//                  the audio output through the engine module, one step after
//                  the other: the least a player window must do before its
//                  first frame (the font list and the sound system).
#include <cstdio>
#include <cstring>
#include <memory>

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include "audio/audio_library.h"

namespace {

class EmptyWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        if (painted_) return;
        painted_ = true;
        // Reported once the whole frame, children included, has been painted.
        QTimer::singleShot(0, qApp, [] {
            std::fputs("first-paint\n", stdout);
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
    }

private:
    bool painted_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const bool textAndSound = argc > 1 && std::strcmp(argv[1], "--text-and-sound") == 0;
    std::unique_ptr<lirra::AudioLibrary> audio;
    if (textAndSound) {
        audio = std::make_unique<lirra::AudioLibrary>(QCoreApplication::applicationDirPath() +
                                                      QStringLiteral("/libbass.so"));
        if (!audio->LoadAudioLibrary() || !audio->StartOutput(nullptr)) {
            std::fputs("the audio output did not start\n", stderr);
            return 1;
        }
    }
    EmptyWindow window;
    window.resize(360, 560);
    if (textAndSound) {
        auto* label = new QLabel(QStringLiteral("lirra"), &window);
        label->setGeometry(0, 0, 360, 40);
        label->setAlignment(Qt::AlignCenter);
    }
    window.show();
    const int result = QApplication::exec();
    if (audio) audio->FreeAudioLibrary(true);
    return result;
}
