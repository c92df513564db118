// Connects the controls' events to the window's handlers. Each subsystem adds
// the lines for its own handlers to its section.
#include "app/main_form.h"

namespace lirra {

// Runs once from the constructor, after BuildControls. The lambdas keep `this`, which stays valid
// because TForm1 can be neither copied nor moved.
void TForm1::WireHandlers() {
    // Layout and pages
    btnMenu.OnClick = [this] { btnMenuClick(); };

    // Playback
    btnPlay.OnClick = [this] { btnPlayClick(); };
    btnNext.OnClick = [this] { btnNextClick(); };
    btnPrev.OnClick = [this] { btnPrevClick(); };
    TrackBar1.OnChange = [this] { TrackBar1Change(); };

    // Playlists and lists
    MList.OnChange = [this] { MListChange(); };
    ListView1.OnChange = [this] { ListView1Change(); };
    ListView1.OnMouseDown = [this](TMouseButton b, QPointF p) { ListView1MouseDown(b, p); };
    MList.OnMouseDown = [this](TMouseButton b, QPointF p) { MListMouseDown(b, p); };
    // A release on either list goes to MListMouseUp, while each list keeps its own press handler.
    ListView1.OnMouseUp = [this](TMouseButton b, QPointF p) { MListMouseUp(b, p); };
    MList.OnMouseUp = [this](TMouseButton b, QPointF p) { MListMouseUp(b, p); };

    // Folder browser and scan
    edFolder.OnChange = [this] { edFolderTyping(); };
    edFolder.OnEnter = [this] { edFolderEnter(); };
    lvFolder.OnMouseDown = [this](TMouseButton b, QPointF p) { lvFolderMouseDown(b, p); };
    lvFolder.OnMouseUp = [this](TMouseButton b, QPointF p) { lvFolderMouseUp(b, p); };
    lvFolder.OnChange = [this] { lvFolderChange(); };
    cbLock.OnChange = [this] { cbLockChange(); };
    cbAll.OnChange = [this] { cbAllChange(); };
    btnScan.OnClick = [this] { btnScanClick(); };

    // Options menu
    ListBox1.OnMouseDown = [this](TMouseButton b, QPointF p) { ListBox1MouseDown(b, p); };
    ListBox1.OnMouseUp = [this](TMouseButton b, QPointF p) { ListBox1MouseUp(b, p); };
    ListBox1.OnChange = [this] { ListBox1Change(); };
    // The changed row's index is dropped, since ListBox1ChangeCheck takes no argument.
    ListBox1.OnChangeCheck = [this](int) { ListBox1ChangeCheck(); };

    // Stop timer
    cbMinute.OnChange = [this] { cbMinuteChange(); };
    cbPlaylistEnd.OnChange = [this] { cbPlaylistEndChange(); };
    tbMinute.OnChange = [this] { tbMinuteChange(); };

    // Gestures, taps and keys
    OnFormGesture = [this](const TControl* sender, int gesture, bool& handled) { FormGesture(sender, gesture, handled); };
    // These members must be set before the lines below. lvBackground and lbTitle take copies of
    // these std::function objects, so reassigning one here later would not reach them.
    OnFormMouseDown = [this](TMouseButton b, QPointF p) { FormMouseDown(b, p); };
    OnFormMouseMove = [this](bool held, QPointF p) { FormMouseMove(held, p); };
    OnFormMouseUp = [this](TMouseButton b, QPointF p) { FormMouseUp(b, p); };
    // The key arrives by reference, so FormKeyUp can change or clear it for the caller.
    OnFormKeyUp = [this](int& key) { FormKeyUp(key); };
    // The background passes the pointer through to the window's handlers.
    lvBackground.OnMouseDown = OnFormMouseDown;
    lvBackground.OnMouseMove = OnFormMouseMove;
    lvBackground.OnMouseUp = OnFormMouseUp;
    // lbTitle handles its own press but shares move and release with the window.
    lbTitle.OnMouseDown = [this](TMouseButton b, QPointF p) { lbTitleMouseDown(b, p); };
    lbTitle.OnMouseMove = OnFormMouseMove;
    lbTitle.OnMouseUp = OnFormMouseUp;
    btnTime.OnClick = [this] { btnTimeClick(); };

    // Edit mode
    btnDelete.OnClick = [this] { btnDeleteClick(); };
    // MirrorAllDelBox checks this box with its guard tag (1) set, so cbAllDelChange does not act
    // on those changes.
    cbAllDel.OnChange = [this] { cbAllDelChange(); };
    cbExclude.OnChange = [this] { cbExcludeChange(); };
    btnReset.OnClick = [this] { btnResetClick(); };
}

}  // namespace lirra
