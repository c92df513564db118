// Placeholder entry point until the window lands: says so honestly.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("lirra\n\nThe player window is not built yet."));
    label.setAlignment(Qt::AlignCenter);
    label.setWindowTitle(QStringLiteral("lirra"));
    label.resize(360, 560);
    label.show();
    return QApplication::exec();
}
