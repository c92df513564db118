// The decisions behind swipes and taps, apart from the window: what counts as
// a tap, what a pointer drag must look like to be a swipe, and what a swipe
// does on the page that is up.
#pragma once

#include <optional>

#include <QPointF>
#include <QString>

namespace lirra {

// A press and release less than this many pixels apart (Euclidean) are a tap.
inline constexpr double kTapDistance = 10;

// Whether a release at `up` after a press at `down` (one coordinate system)
// is a tap. Every tap test of the window and its view goes through here.
bool IsTap(QPointF down, QPointF up);

// Swipe identifiers, as the swipe handler receives them.
enum class SwipeDirection { Left = 1, Right = 2 };

// A drag becomes a swipe when it travels at least this far horizontally...
inline constexpr double kSwipeMinTravel = 80;
// ...and its vertical travel is at most this share of the horizontal one
// (under about 27 degrees from the horizontal), so a list's vertical drag,
// which scrolls, is never taken for a swipe.
inline constexpr double kSwipeMaxSlope = 0.5;

// The swipe a pointer or finger drawn from `from` to `to` makes, if any.
std::optional<SwipeDirection> RecogniseSwipe(QPointF from, QPointF to);

// The control a swipe was made on.
enum class SwipeSender { Window, Title, Playlists, Tracks };

// What the swipe handler reads of the window.
struct SwipePageState {
    int TrackRows = 0;
    bool MenuUp = false;
    bool FolderPageUp = false;
    bool TimerPageUp = false;
    bool EditMode = false;
    bool DownInLowerHalf = false;
    bool PageLock = false;
    bool PlaylistsVisible = false;
    bool TracksVisible = false;
    bool LyricsVisible = false;
    SwipeSender Sender = SwipeSender::Window;
};

enum class SwipeAction {
    Ignored,          // not the swipe handler's: the swipe is not marked handled
    None,             // handled, but nothing moves
    PreviousTrack,
    NextTrack,
    TrackPageFromPlaylists,
    PlaylistPage,
    LyricsPage,
    TrackPageFromLyrics,
};

SwipeAction DecideSwipe(const SwipePageState& page, SwipeDirection direction);

// The hint icon's style name for an action; empty when it shows none.
QString HintStyleFor(SwipeAction action);

// The two ways onto the track page: they differ in what they undo.
enum class TrackPageFrom { Playlists, Lyrics };

// Hint icon style names of the window's taps and of a running scan.
inline constexpr char16_t kHintPlay[] = u"playtoolbutton";
inline constexpr char16_t kHintPause[] = u"pausetoolbutton";
inline constexpr char16_t kHintSearch[] = u"searchtoolbutton";

// Key codes of the window's key handler (those of the Windows virtual keys).
inline constexpr int kKeyEscape = 27;
inline constexpr int kKeyMenu = 18;  // Alt
inline constexpr int kKeySpace = 32;
inline constexpr int kKeyBack = 137;  // a tablet's hardware back key
inline constexpr int kKeyMediaNext = 0xB0;
inline constexpr int kKeyMediaPrevious = 0xB1;
inline constexpr int kKeyMediaStop = 0xB2;
inline constexpr int kKeyMediaPlayPause = 0xB3;

// The window's key code for a Qt key (Qt::Key); 0 for keys that have none.
int WindowKeyCode(int qtKey);

// The line the empty window shows, telling what a tap there does.
QString EmptyWindowHint(bool chinese);

}  // namespace lirra
