/*
 * Stateless decisions for the window's input. Distance and slope tests turn a press and release
 * into a tap or a swipe. DecideSwipe maps a swipe, together with a snapshot of the pages, to an
 * action, and HintStyleFor names the icon that confirms it. WindowKeyCode translates Qt keys to
 * the window's own key codes.
 */
#include "ui/gesture_rules.h"

#include <cmath>

#include <QLineF>
#include <Qt>

namespace lirra {

// Example: (0,0) to (6,8) is 10 apart and is not a tap; (0,0) to (6,7) is about 9.2 apart and is
// one.
bool IsTap(QPointF down, QPointF up) { return QLineF(down, up).length() < kTapDistance; }

std::optional<SwipeDirection> RecogniseSwipe(QPointF from, QPointF to) {
    const double dx = to.x() - from.x();
    const double dy = to.y() - from.y();
    // Examples: dx -100 with dy 40 (40 ≤ 50) is Left; with dy 60 it is nothing; dx 79 is never a
    // swipe.
    if (std::abs(dx) < kSwipeMinTravel || std::abs(dy) > std::abs(dx) * kSwipeMaxSlope) return std::nullopt;
    return dx < 0 ? SwipeDirection::Left : SwipeDirection::Right;
}

SwipeAction DecideSwipe(const SwipePageState& page, SwipeDirection direction) {
    // With no tracks, every swipe is left unhandled.
    if (page.TrackRows == 0) return SwipeAction::Ignored;
    if (page.MenuUp || page.FolderPageUp || page.TimerPageUp) return SwipeAction::Ignored;
    const bool left = direction == SwipeDirection::Left;

    // Edit mode always moves pages; otherwise the lower half (or any swipe
    // under the page lock) moves tracks.
    const bool pageMode = page.EditMode || (!page.DownInLowerHalf && !page.PageLock);
    // A left swipe goes back one track, and a right swipe goes forward.
    if (!pageMode) return left ? SwipeAction::PreviousTrack : SwipeAction::NextTrack;

    // The pages form a row: playlists, tracks, lyrics.
    if (page.Sender == SwipeSender::Playlists || page.PlaylistsVisible) {
        return left ? SwipeAction::TrackPageFromPlaylists : SwipeAction::None;
    }
    if (page.Sender == SwipeSender::Tracks || page.TracksVisible) {
        if (!left) return SwipeAction::PlaylistPage;
        // In edit mode, a left swipe from the tracks does not reach the lyrics page.
        return page.EditMode ? SwipeAction::None : SwipeAction::LyricsPage;
    }
    // This is reached only for swipes from the title or the window when neither list shows.
    if (page.LyricsVisible && !left) return SwipeAction::TrackPageFromLyrics;
    return SwipeAction::None;
}

QString HintStyleFor(SwipeAction action) {
    switch (action) {
    case SwipeAction::PreviousTrack:
        return QStringLiteral("rewindtoolbutton");
    case SwipeAction::NextTrack:
        return QStringLiteral("forwardtoolbutton");
    case SwipeAction::TrackPageFromPlaylists:
    case SwipeAction::LyricsPage:
        return QStringLiteral("arrowlefttoolbutton");
    case SwipeAction::PlaylistPage:
    case SwipeAction::TrackPageFromLyrics:
        return QStringLiteral("arrowrighttoolbutton");
    case SwipeAction::Ignored:
    case SwipeAction::None:
        break;
    }
    // Ignored and None fall through to an empty name, so the caller shows no icon.
    return {};
}

int WindowKeyCode(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Alt:
        return kKeyMenu;
    case Qt::Key_Back:
        return kKeyBack;
    case Qt::Key_Escape:
        return kKeyEscape;
    case Qt::Key_MediaPlay:
    case Qt::Key_MediaPause:
    case Qt::Key_MediaTogglePlayPause:
        return kKeyMediaPlayPause;
    case Qt::Key_MediaNext:
        return kKeyMediaNext;
    case Qt::Key_MediaPrevious:
        return kKeyMediaPrevious;
    case Qt::Key_MediaStop:
        return kKeyMediaStop;
    default:
        // Letters, digits and ASCII signs share their codes; the rest of
        // Latin-1 would collide with the media keys.
        return qtKey >= 0 && qtKey < 0x80 ? qtKey : 0;
    }
}

QString EmptyWindowHint(bool chinese) {
    return chinese ? QStringLiteral("轻触以选择音乐文件夹") : QStringLiteral("Tap to choose a music folder");
}

}  // namespace lirra
