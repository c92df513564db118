// The real window: renders the window model with Qt widgets and feeds user
// input back to the model's handlers. After each handled event (and after each
// step a worker hands to the user-interface thread) it brings the widgets up
// to date from the model with one Sync().
#pragma once

#include <cstdint>
#include <vector>

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QWidget>

#include "ui/window_frame.h"

class QLabel;
class QPainter;
class QListView;
class QSlider;

namespace lirra {
class TControl;
class TForm1;
}  // namespace lirra

namespace lirra::qt {

class ListItemsModel;
class MenuRowsModel;

class MainWindowView : public QWidget {
    Q_OBJECT
public:
    explicit MainWindowView(TForm1& form, QWidget* parent = nullptr);
    ~MainWindowView() override;

    // Runs the window's show handler, applies the model and shows the window.
    void Start();
    // Brings every widget up to date from the model.
    void Sync();
    // The widget that renders `control` (for tests and screenshots).
    QWidget* WidgetFor(const TControl& control) const;
    // The colour of the lists' texts: the play button's text colour.
    QColor ListTextColor() const;

    // Environment variable: when set, the program prints "first-paint" on
    // standard output at the window's first paint and quits (start-up benchmarks).
    // The font the list rows are drawn in (the application's font at the
    // lists' own size); the number and time columns are measured in it.
    static QFont ListFont();
    static constexpr int kListFontPixels = 15;

    static constexpr const char* kExitAfterFirstPaint = "LIRRA_EXIT_AFTER_FIRST_PAINT";

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void PaintCover(QPainter& painter, const QRect& area);
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Binding {
        TControl* control = nullptr;
        QWidget* widget = nullptr;
        QListView* list = nullptr;  // lists: the view whose viewport gets the input
        ListItemsModel* items = nullptr;
        MenuRowsModel* menu = nullptr;
        std::uint64_t paintSerial = 0;
        std::uint64_t rowsSerial = ~std::uint64_t{0};
        std::uint64_t scrollSerial = 0;
        std::uint64_t scrollTopSerial = 0;
        std::uint64_t checksSerial = 0;
    };

    void CreateWidgets();
    void CreateEmptyHint();
    QWidget* CreateWidget(Binding& b, QWidget* parent);
    void ConnectInput(Binding& b);
    void SyncControl(Binding& b);
    void SyncList(Binding& b);
    void SyncWindow();
    void ScheduleSync();
    bool HandlePointer(Binding& b, QEvent* event);
    // Swipes: a press where one may start (`armed`), on `sender` (null: the
    // window), and its release, both in window coordinates. EndSwipe hands a
    // recognised swipe to the window and tells whether there was one.
    void BeginSwipe(bool armed, const TControl* sender, QPointF windowPos);
    bool EndSwipe(QPointF windowPos);
    static void JumpSliderTo(QSlider& slider, QPointF pos);
    static void FitCaption(QWidget& w);
    Binding* BindingForWidget(const QObject* object);

    TForm1& form_;
    std::vector<Binding> bindings_;
    TWindowFrame applied_;       // the frame last applied to the real window
    std::uint64_t windowPaintSerial_ = 0;
    // The cover's band already scaled to the window: every frame of the
    // lyrics page paints the background again, and scaling is not cheap.
    struct ScaledCover {
        qint64 picture = 0;  // cacheKey of the picture it was made from
        QRectF source;
        QSize pixels;
        QImage image;
    } scaledCover_;
    bool syncing_ = false;
    bool syncPending_ = false;
    bool started_ = false;
    bool firstPaintDone_ = false;
    QLabel* emptyHint_ = nullptr;  // what a tap on the empty window does
    bool swipeArmed_ = false;
    const TControl* swipeSender_ = nullptr;
    QPointF swipeFrom_;
};

}  // namespace lirra::qt
