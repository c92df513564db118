// The pure rules of swipes, taps and keys, as tables.
#include <gtest/gtest.h>

#include "ui/gesture_rules.h"

namespace lirra {
namespace {

TEST(GestureRules, ATapIsAPressAndReleaseLessThanTenPixelsApart) {
    const struct {
        QPointF up;
        bool tap;
    } cases[] = {
        {{0, 0}, true}, {{9.9, 0}, true}, {{6, 7.9}, true},  // 9.99 px
        {{10, 0}, false}, {{6, 8}, false},                 // exactly 10 px is a drag
        {{0, -12}, false},
    };
    // Streaming the release point labels the failing row.
    for (const auto& c : cases) EXPECT_EQ(IsTap({0, 0}, c.up), c.tap) << c.up.x() << "," << c.up.y();
}

// Every case starts at (200, 300) and adds its offset, so the rule must work on the difference of
// the two points and not on where they lie. A move of 80 to the left is accepted and one of 79 to
// the right is rejected, so 80 pixels is the least travel. A rise of 50 over 100 passes and 51
// over 100 fails, so the vertical part may be at most half the horizontal one.
TEST(GestureRules, ASwipeTravelsEightyPixelsAndIsClearlyHorizontal) {
    const struct {
        QPointF to;
        // An empty optional means no swipe was recognised.
        std::optional<SwipeDirection> swipe;
    } cases[] = {
        {{-80, 0}, SwipeDirection::Left},
        {{120, 0}, SwipeDirection::Right},
        {{100, 50}, SwipeDirection::Right},  // the steepest that still counts
        {{100, -51}, std::nullopt},          // too steep: a list's scroll
        {{79, 0}, std::nullopt},             // too short
        {{0, 200}, std::nullopt},
        {{5, 5}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RecogniseSwipe({200, 300}, QPointF(200, 300) + c.to), c.swipe) << c.to.x() << "," << c.to.y();
    }
}

TEST(GestureRules, WhatASwipeDoesOnEachPage) {
    using enum SwipeAction;
    constexpr auto L = SwipeDirection::Left;
    constexpr auto R = SwipeDirection::Right;
    // This is the base page: tracks listed and shown, a press in the upper half, and the window as
    // sender. Fields that are not named keep their defaults, and every other page below is a
    // variation of it.
    const SwipePageState tracks{.TrackRows = 5, .TracksVisible = true, .Sender = SwipeSender::Window};
    // with takes the state by value, applies the change to that copy and returns it, so a derived
    // page never alters the page it starts from.
    auto with = [](SwipePageState s, auto change) {
        change(s);
        return s;
    };
    const SwipePageState lower = with(tracks, [](auto& s) { s.DownInLowerHalf = true; });
    const SwipePageState playlists =
        with(tracks, [](auto& s) { s.TracksVisible = false, s.PlaylistsVisible = true; });
    const SwipePageState lyrics = with(tracks, [](auto& s) { s.TracksVisible = false, s.LyricsVisible = true; });
    const SwipePageState editing = with(tracks, [](auto& s) { s.EditMode = true, s.DownInLowerHalf = true; });

    // Read top to bottom, the rows give DecideSwipe's precedence. An empty list, or a menu, folder
    // or timer page over the window, makes the swipe Ignored. The lower half, or the page lock,
    // changes tracks. Edit mode turns locked and lower-half swipes into page moves and makes a
    // left swipe on tracks do nothing. A Playlists sender counts as the playlist page even while
    // tracks are visible. None, unlike Ignored, is handled with nothing done.
    const struct {
        const char* name;
        SwipePageState page;
        SwipeDirection direction;
        SwipeAction action;
    } cases[] = {
        {"empty track list", with(lower, [](auto& s) { s.TrackRows = 0; }), L, Ignored},
        {"menu up", with(tracks, [](auto& s) { s.MenuUp = true; }), L, Ignored},
        {"folder page up", with(lower, [](auto& s) { s.FolderPageUp = true; }), R, Ignored},
        {"timer page up", with(tracks, [](auto& s) { s.TimerPageUp = true; }), R, Ignored},
        {"lower half left", lower, L, PreviousTrack},
        {"lower half right", lower, R, NextTrack},
        {"page lock, upper half", with(tracks, [](auto& s) { s.PageLock = true; }), L, PreviousTrack},
        {"upper half left to lyrics", tracks, L, LyricsPage},
        {"upper half right to playlists", tracks, R, PlaylistPage},
        {"on the title", with(tracks, [](auto& s) { s.Sender = SwipeSender::Title; }), R, PlaylistPage},
        {"playlists left", playlists, L, TrackPageFromPlaylists},
        {"playlists right: nothing, handled", playlists, R, None},
        {"sender playlists wins", with(tracks, [](auto& s) { s.Sender = SwipeSender::Playlists; }), R, None},
        {"lyrics right", lyrics, R, TrackPageFromLyrics},
        {"lyrics left: nothing, handled", lyrics, L, None},
        {"lyrics lower half left", with(lyrics, [](auto& s) { s.DownInLowerHalf = true; }), L, PreviousTrack},
        {"edit mode lower half right", editing, R, PlaylistPage},
        {"edit mode left on tracks", editing, L, None},
        {"edit mode with page lock", with(editing, [](auto& s) { s.PageLock = true; }), R, PlaylistPage},
        {"edit mode playlists left", with(editing, [](auto& s) { s.TracksVisible = false, s.PlaylistsVisible = true; }),
         L, TrackPageFromPlaylists},
    };
    for (const auto& c : cases) EXPECT_EQ(DecideSwipe(c.page, c.direction), c.action) << c.name;
}

// HintStyleFor names the icon style for each action, and None, the handled swipe that does
// nothing, gets an empty style.
TEST(GestureRules, HintIconsAndKeyCodes) {
    EXPECT_EQ(HintStyleFor(SwipeAction::PreviousTrack), QStringLiteral("rewindtoolbutton"));
    EXPECT_EQ(HintStyleFor(SwipeAction::NextTrack), QStringLiteral("forwardtoolbutton"));
    EXPECT_EQ(HintStyleFor(SwipeAction::LyricsPage), QStringLiteral("arrowlefttoolbutton"));
    EXPECT_EQ(HintStyleFor(SwipeAction::TrackPageFromLyrics), QStringLiteral("arrowrighttoolbutton"));
    EXPECT_TRUE(HintStyleFor(SwipeAction::None).isEmpty());

    // Each Qt key code maps to the number the window's key handling compares against. Play and
    // toggle play/pause share one code, a letter maps to its own character, and keys with no entry
    // give 0.
    const struct {
        int qt;
        int window;
    } keys[] = {
        {Qt::Key_Alt, 18},
        {Qt::Key_Back, 137},
        {Qt::Key_Escape, 27},
        {Qt::Key_Space, 32},
        {Qt::Key_MediaTogglePlayPause, kKeyMediaPlayPause},
        {Qt::Key_MediaPlay, kKeyMediaPlayPause},
        {Qt::Key_MediaNext, kKeyMediaNext},
        {Qt::Key_MediaPrevious, kKeyMediaPrevious},
        {Qt::Key_MediaStop, kKeyMediaStop},
        {Qt::Key_A, 'A'},
        {Qt::Key_twosuperior, 0},  // Latin-1 that would read as a media key
        {Qt::Key_F5, 0},
    };
    for (const auto& k : keys) EXPECT_EQ(WindowKeyCode(k.qt), k.window) << k.qt;
}

}  // namespace
}  // namespace lirra
