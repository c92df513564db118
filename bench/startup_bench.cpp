// Start-up to the first painted frame: the player against a minimal Qt
// widgets program that shows an empty window, alternating, in the same run.
// Prints each median and the ratio (player / reference). Beside them, the
// floor: the same window showing a line of text after opening the audio
// output, the least a player window does before its first frame.
//
// Usage: lirra_startup_bench [runs]   (default 9)
#include <algorithm>
#include <cstdio>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

// Milliseconds from starting `program` until it reports its first painted
// frame on standard output, or -1 on failure.
double TimeToFirstPaint(const QString& program, const QStringList& arguments = {}) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LIRRA_EXIT_AFTER_FIRST_PAINT"), QStringLiteral("1"));
    if (!env.contains(QStringLiteral("DISPLAY")) && !env.contains(QStringLiteral("WAYLAND_DISPLAY"))) {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }
    env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    double ms = -1;
    while (process.waitForReadyRead(20000)) {
        if (process.readAll().contains("first-paint")) {
            ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
            break;
        }
    }
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    return ms;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 9;
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/");
    const QString player = dir + QStringLiteral("lirra");
    const QString reference = dir + QStringLiteral("lirra_empty_window");

    const QStringList floorArguments = {QStringLiteral("--text-and-sound")};

    std::vector<double> playerMs;
    std::vector<double> referenceMs;
    std::vector<double> floorMs;
    TimeToFirstPaint(player);  // warm the file cache for all three
    TimeToFirstPaint(reference);
    TimeToFirstPaint(reference, floorArguments);
    for (int i = 0; i < runs; ++i) {
        const double r = TimeToFirstPaint(reference);
        const double p = TimeToFirstPaint(player);
        const double f = TimeToFirstPaint(reference, floorArguments);
        if (r < 0 || p < 0 || f < 0) {
            std::fprintf(stderr, "a start failed (player %.1f ms, reference %.1f ms, floor %.1f ms)\n", p, r,
                         f);
            return 1;
        }
        referenceMs.push_back(r);
        playerMs.push_back(p);
        floorMs.push_back(f);
    }
    const double p = Median(playerMs);
    const double r = Median(referenceMs);
    const double f = Median(floorMs);
    std::printf("start-up to first paint, median of %d: player %.1f ms, empty window %.1f ms, "
                "ratio %.2f (goal <= 1.5)\n",
                runs, p, r, p / r);
    std::printf("  floor, the empty window with a line of text after opening the audio output: %.1f ms, "
                "ratio %.2f to the empty window; the player is %.2f times the floor\n",
                f, f / r, p / f);
    return 0;
}
