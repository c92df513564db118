#include "ui/qt/main_window_view.h"

#include <cmath>
#include <cstdio>
#include <functional>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGraphicsOpacityEffect>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QWindow>
#include <QToolButton>

#include "app/main_form.h"
#include "platform/dispatcher.h"
#include "ui/qt/list_delegate.h"
#include "ui/qt/list_input.h"
#include "ui/qt/list_models.h"
#include "ui/qt/lyrics_painter.h"
#include "ui/qt/style_icons.h"
#include "ui/gesture_rules.h"

namespace lirra::qt {

namespace {

// Track bars carry fractional values; the slider works in tenths.
constexpr float kSliderScale = 10.0f;

// The window's fill colour, behind every control and around the lyrics.
constexpr QRgb kWindowFill = 0xFF17181B;

const char* const kStyleSheet = R"(
lirra--qt--MainWindowView { background: #17181b; }
QLabel#emptyHint { color: #8a8c94; font-size: 15px; }
QLabel#lbTitle { color: #f2f2f2; font-size: 17px; font-weight: 600; }
QListView { background: #1f2024; color: #e8e8e8; border: none; outline: none;
            font-size: %1px; }
QListView::item { padding-left: 10px; border-bottom: 1px solid #2a2b30; }
QListView::item:selected { background: #2d4f73; color: #ffffff; }
QListView#lvBackground { background: #1f2024; }
QListView#ListBox1 { background: #25262b; font-size: 15px; }
QWidget#lbAutoStop { background: #25262b; }
QToolButton { color: #e8e8e8; background: transparent; border: none; font-weight: 600; }
QToolButton:pressed { background: rgba(255, 255, 255, 0.12); border-radius: 6px; }
QToolButton:disabled { color: #6b6d75; }
QToolButton#btnGestureHint { background: rgba(242, 242, 242, 0.85); border-radius: 24px; }
QCheckBox { color: #e8e8e8; font-size: 11px; spacing: 3px; }
QCheckBox#cbPlaylistEnd, QCheckBox#cbMinute { font-size: 15px; spacing: 8px; padding-left: 10px; }
QCheckBox:disabled { color: #6b6d75; }
QLineEdit { color: #f2f2f2; background: transparent; border: none;
            border-bottom: 1px solid #3b3d45; padding: 0 10px; font-size: 14px; }
QLineEdit:disabled { color: #8a8c94; }
QListView::indicator, QCheckBox::indicator { width: 14px; height: 14px; border: 2px solid #8a8c94;
                                             border-radius: 4px; background: transparent; }
QListView::indicator:checked, QCheckBox::indicator:checked { background: #7fb2e5; border-color: #7fb2e5; }
QScrollBar:vertical { background: transparent; width: 6px; margin: 0; }
QScrollBar::handle:vertical { background: #4a4c55; border-radius: 3px; min-height: 32px; }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }
QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }
QSlider::groove:horizontal { height: 4px; background: #4a4c55; border-radius: 2px; }
QSlider::sub-page:horizontal { background: #7fb2e5; border-radius: 2px; }
QSlider::handle:horizontal { background: #f2f2f2; width: 14px; height: 14px;
                             margin: -5px 0; border-radius: 7px; }
)";

// `icon` drawn at `size` at least: a theme may offer only small pixmaps.
// Made for the screen's pixel density, so it is enlarged once, not twice.
QIcon AtLeast(const QIcon& icon, QSize size, qreal ratio) {
    if (icon.isNull()) return icon;
    const QPixmap pixmap = icon.pixmap(size, ratio);
    const QSize pixels = size * ratio;
    if (pixmap.width() >= pixels.width()) return icon;
    QPixmap scaled = pixmap.scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(ratio);
    return QIcon(scaled);
}

// The colour of the icons drawn by the player: light on the dark buttons,
// dark on the light disc of the hint icon.
constexpr QRgb kIconColor = 0xFFE8E8E8;
constexpr QRgb kHintIconColor = 0xFF26272B;

QRect ToPixels(const TBounds& b) {
    return {static_cast<int>(std::lround(b.X)), static_cast<int>(std::lround(b.Y)),
            static_cast<int>(std::lround(b.Width)), static_cast<int>(std::lround(b.Height))};
}

TMouseButton ButtonOf(Qt::MouseButton button) {
    switch (button) {
    case Qt::RightButton:
        return TMouseButton::Right;
    case Qt::MiddleButton:
        return TMouseButton::Middle;
    default:
        return TMouseButton::Left;
    }
}

bool LeftOrRightHeld(Qt::MouseButtons buttons) {
    return (buttons & (Qt::LeftButton | Qt::RightButton)) != 0;
}

Qt::WindowStates StatesOf(const TWindowFrame& frame) {
    Qt::WindowStates states;
    if (frame.State == TWindowState::Maximized) states |= Qt::WindowMaximized;
    if (frame.State == TWindowState::Minimized) states |= Qt::WindowMinimized;
    if (frame.FullScreen) states |= Qt::WindowFullScreen;
    return states;
}

// Sees every event of the application and reports those that wake the
// dispatcher (sent to it or to its helper objects): each one runs a step.
class StepWatcher : public QObject {
public:
    StepWatcher(const QObject& dispatcher, std::function<void()> onStep, QObject* parent)
        : QObject(parent), dispatcher_(dispatcher), onStep_(std::move(onStep)) {}

protected:
    bool eventFilter(QObject* watched, QEvent*) override {
        if (watched == &dispatcher_ || (watched != nullptr && watched->parent() == &dispatcher_)) onStep_();
        return false;
    }

private:
    const QObject& dispatcher_;
    std::function<void()> onStep_;
};

// A list of uniform rows that the window model selects: the view never moves
// the selection itself. Touch and drags scroll it; its scroll position is
// mirrored into `scrollY`.
QListView* NewRowList(QWidget* parent, float& scrollY) {
    auto* list = new QListView(parent);
    list->setUniformItemSizes(true);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setFrameShape(QFrame::NoFrame);
    list->setFocusPolicy(Qt::NoFocus);
    EnableKineticScrolling(*list);
    MirrorScrollPosition(*list, scrollY);
    return list;
}

// The lyrics page: draws what the window's paint handler gives it, over the
// window's background (it has no background of its own). It paints when the
// model asks for a repaint, when it is shown and when it is exposed.
class LyricsCanvas : public QWidget {
public:
    using Commands = std::function<QList<TLyricsText>(const TLyricsCanvas&)>;
    LyricsCanvas(QWidget* parent, Commands commands, std::function<QColor()> textColor)
        : QWidget(parent), commands_(std::move(commands)), textColor_(std::move(textColor)) {
        setAttribute(Qt::WA_TransparentForMouseEvents);  // taps pass through to the window
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const QFont base = font();
        TLyricsCanvas canvas;
        canvas.TextColor = textColor_().rgba();
        canvas.FillColor = kWindowFill;
        canvas.FontSize = base.pointSizeF() > 0 ? base.pointSizeF() : base.pixelSize();
        const QList<TLyricsText> commands = commands_(canvas);
        if (commands.isEmpty()) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter_.Paint(painter, commands, base);
    }

private:
    Commands commands_;
    std::function<QColor()> textColor_;
    LyricsPainter painter_;  // keeps the lines' layouts across the frames of a scroll
};

}  // namespace

MainWindowView::MainWindowView(TForm1& form, QWidget* parent) : QWidget(parent), form_(form) {
    setObjectName(QStringLiteral("lirra"));
    setStyleSheet(QString::fromLatin1(kStyleSheet).arg(kListFontPixels));
    setAttribute(Qt::WA_StyledBackground, true);
    setMinimumSize(240, 320);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);  // moves without a button held reach the window
    CreateWidgets();
    CreateEmptyHint();
    if (QWidget* title = WidgetFor(form_.lbTitle)) title->setMouseTracking(true);
    // Steps that workers hand over change the model: bring the widgets up to
    // date after each of them. The dispatcher is woken through events to
    // itself or to its own helper objects, so the view watches the whole
    // application's events for those.
    qApp->installEventFilter(new StepWatcher(form_.Ui, [this] { ScheduleSync(); }, this));
    form_.OnCloseRequest = [this] {
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    };
}

MainWindowView::~MainWindowView() {
    form_.OnCloseRequest = nullptr;
}

QFont MainWindowView::ListFont() {
    QFont font = QApplication::font();
    font.setPixelSize(kListFontPixels);
    return font;
}

void MainWindowView::CreateEmptyHint() {
    // One centred line over the plain background, under every control.
    emptyHint_ = new QLabel(this);
    emptyHint_->setObjectName(QStringLiteral("emptyHint"));
    emptyHint_->setAlignment(Qt::AlignCenter);
    emptyHint_->setTextFormat(Qt::PlainText);
    emptyHint_->setAttribute(Qt::WA_TransparentForMouseEvents);  // a tap there is the window's
    emptyHint_->hide();
    if (QWidget* title = WidgetFor(form_.lbTitle)) emptyHint_->stackUnder(title);
}

void MainWindowView::CreateWidgets() {
    bindings_.reserve(form_.Controls().size());
    for (TControl* control : form_.Controls()) {
        Binding b;
        b.control = control;
        bindings_.push_back(b);
    }
    for (Binding& b : bindings_) {
        QWidget* parent = this;
        if (b.control->Parent != nullptr) parent = WidgetFor(*b.control->Parent);
        b.widget = CreateWidget(b, parent);
        b.widget->setObjectName(b.control->Name);
        b.widget->raise();  // stacked in the model's order
        ConnectInput(b);
    }
}

QWidget* MainWindowView::CreateWidget(Binding& b, QWidget* parent) {
    TControl* c = b.control;
    if (c == &form_.lvBackground) {
        // A list view without rows: only the plain list background.
        auto* list = new QListView(parent);
        list->setAttribute(Qt::WA_TransparentForMouseEvents);
        list->setFocusPolicy(Qt::NoFocus);
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        return list;
    }
    if (auto* listView = dynamic_cast<TListView*>(c)) {
        auto* list = NewRowList(parent, listView->ScrollY);
        b.items = new ListItemsModel(*listView, list);
        list->setModel(b.items);
        list->setTextElideMode(Qt::ElideRight);
        if (listView == &form_.MList || listView == &form_.ListView1) {
            list->setItemDelegate(new ListRowDelegate(form_, *listView, [this] { return ListTextColor(); }, list));
        }
        b.list = list;
        return list;
    }
    if (auto* menu = dynamic_cast<TListBox*>(c)) {
        auto* list = NewRowList(parent, menu->ScrollY);
        b.menu = new MenuRowsModel(*menu, list);
        list->setModel(b.menu);
        connect(b.menu, &MenuRowsModel::markSet, this, &MainWindowView::Sync);
        b.list = list;
        return list;
    }
    if (dynamic_cast<TLabel*>(c) != nullptr) {
        if (c == &form_.lbLRC) {
            return new LyricsCanvas(
                parent, [this](const TLyricsCanvas& canvas) { return form_.lbLRCPaint(canvas); },
                [this] { return ListTextColor(); });
        }
        auto* label = new QLabel(parent);
        label->setWordWrap(false);
        label->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
        label->setTextFormat(Qt::PlainText);
        return label;
    }
    if (dynamic_cast<TSpeedButton*>(c) != nullptr) {
        auto* button = new QToolButton(parent);
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRaise(true);
        button->setIconSize(c == &form_.btnGestureHint ? QSize(40, 40) : QSize(26, 26));
        return button;
    }
    if (dynamic_cast<TCheckBox*>(c) != nullptr) {
        auto* box = new QCheckBox(parent);
        box->setFocusPolicy(Qt::NoFocus);
        return box;
    }
    if (dynamic_cast<TTrackBar*>(c) != nullptr) {
        auto* slider = new QSlider(Qt::Horizontal, parent);
        slider->setFocusPolicy(Qt::NoFocus);
        if (c->Opacity < 1.0f) {
            auto* effect = new QGraphicsOpacityEffect(slider);
            effect->setOpacity(c->Opacity);
            slider->setGraphicsEffect(effect);
        }
        return slider;
    }
    if (dynamic_cast<TEdit*>(c) != nullptr) {
        auto* edit = new QLineEdit(parent);
        return edit;
    }
    auto* panel = new QWidget(parent);  // TPanel: a plain container
    panel->setAttribute(Qt::WA_StyledBackground, true);
    return panel;
}

void MainWindowView::ConnectInput(Binding& b) {
    TControl* c = b.control;
    if (b.list != nullptr) {
        b.list->viewport()->installEventFilter(this);
    } else if (c != &form_.lvBackground && c != &form_.lbLRC) {
        b.widget->installEventFilter(this);
    }
    if (auto* button = qobject_cast<QToolButton*>(b.widget)) {
        connect(button, &QToolButton::clicked, this, [this, c] {
            c->Click();
            Sync();
        });
    } else if (auto* box = qobject_cast<QCheckBox*>(b.widget)) {
        auto* model = static_cast<TCheckBox*>(c);
        connect(box, &QCheckBox::clicked, this, [this, model](bool checked) {
            model->SetChecked(checked);
            model->Click();
            Sync();
        });
    } else if (auto* slider = qobject_cast<QSlider*>(b.widget)) {
        auto* model = static_cast<TTrackBar*>(c);
        connect(slider, &QSlider::valueChanged, this, [this, model](int value) {
            if (syncing_) return;
            model->SetValue(static_cast<float>(value) / kSliderScale);
            Sync();
        });
    } else if (auto* edit = qobject_cast<QLineEdit*>(b.widget)) {
        auto* model = static_cast<TEdit*>(c);
        connect(edit, &QLineEdit::textEdited, this, [this, model](const QString& text) {
            model->TypeText(text);
            Sync();
        });
        connect(edit, &QLineEdit::returnPressed, this, [this, model] {
            model->PressEnter();
            Sync();
        });
    }
}

MainWindowView::Binding* MainWindowView::BindingForWidget(const QObject* object) {
    for (Binding& b : bindings_) {
        if (b.widget == object || (b.list != nullptr && b.list->viewport() == object)) return &b;
    }
    return nullptr;
}

QColor MainWindowView::ListTextColor() const {
    const QWidget* play = WidgetFor(form_.btnPlay);
    return (play != nullptr ? play->palette() : palette()).color(QPalette::ButtonText);
}

QWidget* MainWindowView::WidgetFor(const TControl& control) const {
    for (const Binding& b : bindings_) {
        if (b.control == &control) return b.widget;
    }
    return nullptr;
}

void MainWindowView::Start() {
    form_.FormShow();
    Sync();
    show();
    activateWindow();
    started_ = true;
}

void MainWindowView::ScheduleSync() {
    if (syncPending_) return;
    syncPending_ = true;
    QTimer::singleShot(0, this, [this] {
        syncPending_ = false;
        Sync();
    });
}

void MainWindowView::Sync() {
    if (syncing_) return;
    syncing_ = true;
    // Covers are reduced to the screen's own pixels, so they stay sharp.
    form_.Cover.PixelRatio = devicePixelRatioF();
    SyncWindow();
    for (Binding& b : bindings_) SyncControl(b);
    const QString hint = form_.EmptyWindowHintText();
    if (emptyHint_->text() != hint) emptyHint_->setText(hint);
    if (emptyHint_->geometry() != rect()) emptyHint_->setGeometry(rect());
    if (emptyHint_->isVisibleTo(this) == hint.isEmpty()) emptyHint_->setVisible(!hint.isEmpty());
    if (form_.WindowPaintSerial() != windowPaintSerial_) {
        windowPaintSerial_ = form_.WindowPaintSerial();
        update();
    }
    syncing_ = false;
}

void MainWindowView::SyncControl(Binding& b) {
    TControl& c = *b.control;
    QWidget* w = b.widget;
    const QRect geometry = ToPixels(c.Bounds);
    if (w->geometry() != geometry) w->setGeometry(geometry);
    // The hint icon takes no input, but a disabled widget would draw it
    // greyed out: it stays enabled and lets the pointer through instead.
    const bool enabled = c.Enabled || &c == &form_.btnGestureHint;
    if (w->isEnabled() != enabled) w->setEnabled(enabled);
    if (w->isVisibleTo(w->parentWidget()) != c.Visible) {
        if (!c.Visible && w->hasFocus()) setFocus(Qt::OtherFocusReason);  // the window's keys stay the window's
        w->setVisible(c.Visible);
        // The path box takes the keys as soon as its page opens: its text
        // cursor shows, and typing goes there without a tap first.
        if (c.Visible && c.Enabled && qobject_cast<QLineEdit*>(w) != nullptr) w->setFocus(Qt::OtherFocusReason);
    }
    if (c.PaintSerial() != b.paintSerial) {
        b.paintSerial = c.PaintSerial();
        w->update();
    }

    if (auto* label = qobject_cast<QLabel*>(w)) {
        if (label->text() != c.Text) label->setText(c.Text);
    } else if (auto* button = qobject_cast<QToolButton*>(w)) {
        if (button->text() != c.Text) button->setText(c.Text);
        const QString style = c.StyleLookup;
        if (button->property("lirraStyle").toString() != style) {
            button->setProperty("lirraStyle", style);
            const bool hint = &c == &form_.btnGestureHint;
            QIcon icon = IconForStyle(style, QColor::fromRgba(hint ? kHintIconColor : kIconColor));
            if (hint) icon = AtLeast(icon, button->iconSize(), devicePixelRatioF());
            button->setIcon(icon);
        }
        const auto mode = button->icon().isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly;
        if (button->toolButtonStyle() != mode) button->setToolButtonStyle(mode);
        // Disabled buttons (the hint icon) take no input.
        w->setAttribute(Qt::WA_TransparentForMouseEvents, !c.Enabled || !c.HitTest);
    } else if (auto* box = qobject_cast<QCheckBox*>(w)) {
        const auto& model = static_cast<const TCheckBox&>(c);
        if (box->text() != c.Text) box->setText(c.Text);
        FitCaption(*box);
        if (box->isChecked() != model.IsChecked()) {
            const QSignalBlocker block(box);
            box->setChecked(model.IsChecked());
        }
    } else if (auto* slider = qobject_cast<QSlider*>(w)) {
        const auto& model = static_cast<const TTrackBar&>(c);
        const int lo = static_cast<int>(std::lround(model.Min * kSliderScale));
        const int hi = static_cast<int>(std::lround(model.Max * kSliderScale));
        if (slider->minimum() != lo || slider->maximum() != hi) slider->setRange(lo, hi);
        const int value = static_cast<int>(std::lround(model.Value() * kSliderScale));
        if (slider->value() != value && !slider->isSliderDown()) slider->setValue(value);
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        if (edit->text() != c.Text) edit->setText(c.Text);
    }
    if (b.list != nullptr) SyncList(b);
}

void MainWindowView::FitCaption(QWidget& w) {
    // A caption wider than its control ("EXCLUDE" in a 73-pixel box) would
    // run into its neighbour: the font steps down until it fits.
    const QString key = w.property("text").toString() + u'|' + QString::number(w.width());
    if (w.property("lirraFitted").toString() == key) return;
    w.setProperty("lirraFitted", key);
    w.setStyleSheet(QString());
    constexpr int kSmallestPixels = 7;
    for (int pixels = w.fontInfo().pixelSize() - 1; w.sizeHint().width() > w.width() && pixels >= kSmallestPixels;
         --pixels) {
        w.setStyleSheet(QStringLiteral("font-size: %1px;").arg(pixels));
    }
}

void MainWindowView::SyncList(Binding& b) {
    QListView* view = b.list;
    int selected = -1;
    if (b.items != nullptr) {
        const auto& model = static_cast<const TListView&>(*b.control);
        if (model.ItemsSerial() != b.rowsSerial && !model.Updating()) {
            b.rowsSerial = model.ItemsSerial();
            b.items->Reload();
        }
        if (model.ChecksSerial() != b.checksSerial && !model.Updating()) {
            b.checksSerial = model.ChecksSerial();
            b.items->ChecksChanged();
        }
        selected = model.ItemIndex();
        if (model.ScrollSerial() != b.scrollSerial) {
            b.scrollSerial = model.ScrollSerial();
            if (selected >= 0) view->scrollTo(b.items->index(selected));
        }
        if (model.ScrollTopSerial() != b.scrollTopSerial) {
            b.scrollTopSerial = model.ScrollTopSerial();
            view->scrollToTop();
        }
    } else if (b.menu != nullptr) {
        const auto& model = static_cast<const TListBox&>(*b.control);
        if (model.RowsSerial() != b.rowsSerial) {
            b.rowsSerial = model.RowsSerial();
            b.menu->Reload();
        }
        selected = model.ItemIndex();
    }
    QItemSelectionModel* selection = view->selectionModel();
    const QModelIndex wanted = selected >= 0 ? view->model()->index(selected, 0) : QModelIndex();
    if (!selection->isSelected(wanted) || selection->selectedIndexes().size() != (wanted.isValid() ? 1 : 0)) {
        if (wanted.isValid()) {
            selection->select(wanted, QItemSelectionModel::ClearAndSelect);
        } else {
            selection->clearSelection();
        }
    }
}

void MainWindowView::SyncWindow() {
    const TWindowFrame& want = form_.Window;
    if (windowTitle() != want.Caption) setWindowTitle(want.Caption);

    if (want.Frameless != applied_.Frameless) {
        applied_.Frameless = want.Frameless;
        Qt::WindowFlags flags = windowFlags();
        flags.setFlag(Qt::FramelessWindowHint, want.Frameless);
        if (QWindow* window = windowHandle(); window != nullptr && isVisible()) {
            // The shown window changes its frame in place. Setting the
            // widget's flags would hide and show it again, and a window shown
            // again is left inactive (the seek bar, which follows the sound
            // only while the window is active, then stops for good).
            overrideWindowFlags(flags);
            window->setFlags(flags);
        } else {
            setWindowFlags(flags);
        }
    }
    const bool placementChanged = want.Left != applied_.Left || want.Top != applied_.Top ||
                                  want.ClientWidth != applied_.ClientWidth ||
                                  want.ClientHeight != applied_.ClientHeight;
    const bool statesChanged = want.FullScreen != applied_.FullScreen || want.State != applied_.State;
    const TWindowFrame target = want;  // the resize below may move the model's size
    applied_ = want;
    if (statesChanged) {
        setWindowState(StatesOf(target));
        // Without a window manager nobody else resizes a full-screen window.
        if (target.FullScreen && screen() != nullptr) setGeometry(screen()->geometry());
    }
    if (placementChanged && !target.FullScreen && target.State == TWindowState::Normal) {
        setGeometry(target.Left, target.Top, target.ClientWidth, target.ClientHeight);
    }
}

bool MainWindowView::eventFilter(QObject* watched, QEvent* event) {
    Binding* b = BindingForWidget(watched);
    if (b == nullptr) return false;
    return HandlePointer(*b, event);
}

bool MainWindowView::HandlePointer(Binding& b, QEvent* event) {
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonRelease) {
        return false;
    }
    auto* mouse = static_cast<QMouseEvent*>(event);
    TControl& c = *b.control;
    const QPointF pos = mouse->position();  // the control's (or its viewport's) coordinates
    // A menu row's check box takes its click itself (the model's setData).
    if (b.menu != nullptr && OnRowCheckBox(*b.list, pos)) return false;
    if (type == QEvent::MouseButtonPress) {
        // Swipes are recognised on the title and the two lists; a press on
        // any other control is no swipe.
        const bool swipes = &c == &form_.lbTitle || &c == &form_.MList || &c == &form_.ListView1;
        BeginSwipe(swipes, &c, mouse->scenePosition());
        if (auto* slider = qobject_cast<QSlider*>(b.widget); slider != nullptr && mouse->button() == Qt::LeftButton) {
            JumpSliderTo(*slider, pos);
        }
        c.MouseDown(ButtonOf(mouse->button()), pos);
    } else if (type == QEvent::MouseMove) {
        c.MouseMove(LeftOrRightHeld(mouse->buttons()), pos);
    } else {
        c.MouseUp(ButtonOf(mouse->button()), pos);
        // A swipe on a list picks no row.
        if (!EndSwipe(mouse->scenePosition()) && b.list != nullptr) {
            const int row = b.list->indexAt(pos.toPoint()).row();
            if (b.items != nullptr) {
                if (row >= 0) static_cast<TListView&>(c).TapRow(row);
            } else if (b.menu != nullptr && row >= 0) {
                // The whole row answers a tap alike; only its check box (left
                // above) takes the click itself.
                static_cast<TListBox&>(c).SelectByUser(row);
            }
        }
    }
    Sync();
    // Widgets that do not take the pointer themselves (labels, panels) would
    // pass it on to the window, whose own handlers would then run as well.
    const QWidget* w = b.widget;
    const bool takesPointer = b.list != nullptr || qobject_cast<const QAbstractButton*>(w) != nullptr ||
                              qobject_cast<const QSlider*>(w) != nullptr ||
                              qobject_cast<const QLineEdit*>(w) != nullptr;
    return !takesPointer;
}

// The window's background under the lyrics page: the cover picture. It is
// placed for the whole client area, so a partial repaint shows the same crop.
void MainWindowView::PaintCover(QPainter& painter, const QRect& area) {
    const TCoverPaint paint = form_.FormPaint(kWindowFill, QRectF(rect()));
    painter.save();
    painter.setClipRect(area);
    if (paint.Fill) painter.fillRect(paint.FillRect, QColor::fromRgba(paint.FillColor));
    if (paint.Picture.isNull()) {
        painter.restore();
        return;
    }
    painter.setOpacity(paint.Opacity);
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (paint.Target.size() * ratio).toSize();
    ScaledCover& cached = scaledCover_;
    if (cached.picture != paint.Picture.cacheKey() || cached.source != paint.Source || cached.pixels != pixels) {
        cached.picture = paint.Picture.cacheKey();
        cached.source = paint.Source;
        cached.pixels = pixels;
        cached.image = paint.Picture.copy(paint.Source.toAlignedRect())
                           .scaled(pixels, Qt::IgnoreAspectRatio,
                                   paint.Smooth ? Qt::SmoothTransformation : Qt::FastTransformation);
        cached.image.setDevicePixelRatio(ratio);
    }
    painter.drawImage(paint.Target.topLeft(), cached.image);
    painter.restore();
}

void MainWindowView::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(kWindowFill));
    PaintCover(painter, event->rect());
    if (!firstPaintDone_) {
        firstPaintDone_ = true;
        if (qEnvironmentVariableIsSet(kExitAfterFirstPaint)) {
            // Tell the benchmark once the whole frame, the controls included,
            // has been painted, then leave without the close path (the
            // settings file stays as it was).
            QTimer::singleShot(0, qApp, [] {
                std::fputs("first-paint\n", stdout);
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
    }
}

void MainWindowView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The real size wins: a window manager, full screen or the user decided it.
    if (width() != form_.Window.ClientWidth || height() != form_.Window.ClientHeight) {
        form_.SetClientSize(width(), height());
        applied_.ClientWidth = width();
        applied_.ClientHeight = height();
    }
    if (syncing_) {
        ScheduleSync();
    } else {
        Sync();
    }
}

void MainWindowView::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    if (syncing_ || isFullScreen() || isMaximized() || isMinimized()) return;
    form_.Window.Left = applied_.Left = geometry().x();
    form_.Window.Top = applied_.Top = geometry().y();
}

void MainWindowView::closeEvent(QCloseEvent* event) {
    if (form_.RunClosePath()) {
        event->accept();
    } else {
        event->ignore();
    }
}

void MainWindowView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow()) {
            form_.FormActivate();
        } else {
            form_.FormDeactivate();
        }
        Sync();
    } else if (event->type() == QEvent::WindowStateChange && !syncing_) {
        const Qt::WindowStates states = windowState();
        const TWindowState state = (states & Qt::WindowMinimized)   ? TWindowState::Minimized
                                   : (states & Qt::WindowMaximized) ? TWindowState::Maximized
                                                                    : TWindowState::Normal;
        const bool fullScreen = (states & Qt::WindowFullScreen) != 0;
        if (fullScreen && !form_.Window.FullScreen && form_.Window.Frameless) {
            // A frameless window over the work area is reported full screen
            // (a window manager's guess, or the state of the window before
            // its frame changed): surface mode stands, and so does its row.
            QTimer::singleShot(0, this, [this] { setWindowState(StatesOf(applied_)); });
            return;
        }
        applied_.State = state;
        applied_.FullScreen = fullScreen;
        form_.WindowStateChanged(fullScreen, state);
        Sync();
    }
}

void MainWindowView::keyReleaseEvent(QKeyEvent* event) {
    // Text typed into the folder path box is the box's own.
    const bool typing = qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr &&
                        !event->text().isEmpty() && event->text().at(0).isPrint();
    int key = WindowKeyCode(event->key());
    if (!event->isAutoRepeat() && !typing && key != 0 && form_.OnFormKeyUp) {
        form_.OnFormKeyUp(key);
        Sync();
        if (key == 0) {
            event->accept();
            return;
        }
    }
    QWidget::keyReleaseEvent(event);
}

void MainWindowView::BeginSwipe(bool armed, const TControl* sender, QPointF windowPos) {
    swipeArmed_ = armed;
    swipeSender_ = sender;
    swipeFrom_ = windowPos;
}

bool MainWindowView::EndSwipe(QPointF windowPos) {
    if (!swipeArmed_) return false;
    swipeArmed_ = false;
    const std::optional<SwipeDirection> swipe = RecogniseSwipe(swipeFrom_, windowPos);
    if (!swipe) return false;
    bool handled = false;
    if (form_.OnFormGesture) form_.OnFormGesture(swipeSender_, static_cast<int>(*swipe), handled);
    return true;
}

void MainWindowView::JumpSliderTo(QSlider& slider, QPointF pos) {
    // A click beside the knob puts the knob there, as desktop players do,
    // rather than moving it by a page; the press then drags the knob.
    QStyleOptionSlider option;
    option.initFrom(&slider);
    option.orientation = slider.orientation();
    option.minimum = slider.minimum();
    option.maximum = slider.maximum();
    option.sliderPosition = slider.sliderPosition();
    option.sliderValue = slider.value();
    option.subControls = QStyle::SC_All;
    const QStyle* style = slider.style();
    const QRect knob = style->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &slider);
    if (knob.contains(pos.toPoint())) return;
    const QRect groove = style->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, &slider);
    const int span = groove.width() - knob.width();
    const int x = static_cast<int>(std::lround(pos.x())) - groove.x() - knob.width() / 2;
    slider.setValue(QStyle::sliderValueFromPosition(slider.minimum(), slider.maximum(), x, std::max(1, span)));
}

void MainWindowView::mousePressEvent(QMouseEvent* event) {
    BeginSwipe(true, nullptr, event->scenePosition());
    if (form_.OnFormMouseDown) form_.OnFormMouseDown(ButtonOf(event->button()), event->position());
    Sync();
}

void MainWindowView::mouseMoveEvent(QMouseEvent* event) {
    if (form_.OnFormMouseMove) form_.OnFormMouseMove(LeftOrRightHeld(event->buttons()), event->position());
    Sync();
}

void MainWindowView::mouseReleaseEvent(QMouseEvent* event) {
    if (form_.OnFormMouseUp) form_.OnFormMouseUp(ButtonOf(event->button()), event->position());
    EndSwipe(event->scenePosition());
    Sync();
}

}  // namespace lirra::qt
