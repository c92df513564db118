// The real window: renders the window model with Qt widgets and feeds user
// input back to the model's handlers. After each handled event (and after each
// step a worker hands to the user-interface thread) it brings the widgets up
// to date from the model with one Sync().
#pragma once

#include <cstdint>
#include <vector>

#include <QColor>
#include <QWidget>

#include "ui/window_frame.h"

class QListView;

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
    static constexpr const char* kExitAfterFirstPaint = "LIRRA_EXIT_AFTER_FIRST_PAINT";

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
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
    };

    void CreateWidgets();
    QWidget* CreateWidget(Binding& b, QWidget* parent);
    void ConnectInput(Binding& b);
    void SyncControl(Binding& b);
    void SyncList(Binding& b);
    void SyncWindow();
    void ScheduleSync();
    bool HandlePointer(Binding& b, QEvent* event);
    Binding* BindingForWidget(const QObject* object);

    TForm1& form_;
    std::vector<Binding> bindings_;
    TWindowFrame applied_;       // the frame last applied to the real window
    std::uint64_t windowPaintSerial_ = 0;
    bool syncing_ = false;
    bool syncPending_ = false;
    bool started_ = false;
    bool firstPaintDone_ = false;
};

}  // namespace lirra::qt
