// Record types of the player state.
#pragma once

#include <optional>

#include <QString>

namespace lirra {

// The playing entry.
struct TMyListItem {
    QString Text;    // the track-list row's text when the entry was started
    QString Detail;  // the entry string
    // The track-list row of the playing entry; nullopt when no playing row is
    // known (nothing plays, or another playlist was loaded meanwhile). Code that
    // removes or moves rows of the track list keeps it pointing at the same row.
    std::optional<int> Item;
    int Index = -1;      // its track-list index
    int ListIndex = -1;  // the index of its playlist
};

// Tags and format of the playing stream.
struct TStreamInfo {
    QString Artist;
    QString Title;
    QString Album;
    QString Track;
    QString Genre;
    QString Year;
    QString Freq;
    QString BitRate;
};

}  // namespace lirra
