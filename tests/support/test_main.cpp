// Test entry point: a Qt application object exists for every test, headless.
#include <cstdlib>

#include <gtest/gtest.h>
#ifdef LIRRA_TEST_GUI
#include <QApplication>
#else
#include <QCoreApplication>
#endif

int main(int argc, char** argv) {
    // Headless unless a caller chose otherwise (screenshots run under Xvfb).
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ::testing::InitGoogleTest(&argc, argv);
#ifdef LIRRA_TEST_GUI
    QApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    return RUN_ALL_TESTS();
}
