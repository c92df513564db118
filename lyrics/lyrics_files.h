// The lyric files beside a track and the lookup that chooses the lyrics of
// the playing track: its lyrics tag, the file with the audio file's own name
// ("song.lrc"), the file named after artist and title ("Artist - Title.lrc",
// which the lyrics download writes), and a download of the next candidate
// when none of them has timed lines.
//
// Everything here runs on the user-interface thread: it reads and writes the
// lyrics state and the files beside the track, and starts a download only
// through the callback it is given.
#pragma once

#include <functional>
#include <optional>

#include <QString>

namespace lirra {

struct LyricsState;

// The names of the lyric files of one playing entry.
struct LyricsFiles {
    QString Folder;    // the audio file's folder, with a trailing separator
    QString OwnName;   // the audio file with the extension ".lrc"
    QString Named;     // Folder + "Artist - Title.lrc"; empty without artist or title
    QString SetAside;  // Named with the extension ".lr~": the lyrics in use while a download runs
};

// `entry` is a file path or a CUE segment entry ("path|start|end*album"); the
// files belong to the audio file it names. Path delimiters inside the artist
// or the title become "_", so a tag cannot point outside the folder.
LyricsFiles LyricsFilesOf(const QString& entry, const QString& artist, const QString& title);

// "Artist - Title.lrc" in `folder` (with its trailing separator), as above.
QString NamedLyricsFile(const QString& folder, const QString& artist, const QString& title);

// `path` with its extension (after the last "." of the file name) replaced by
// `extension` (".lrc"), or `extension` added when the name has none.
QString WithExtension(const QString& path, const QString& extension);

// Whether the lyric file at `path` was written by the lyrics download: it
// carries the "[no:N]" candidate header. Only such files are ever deleted.
bool IsDownloadedLyrics(const QString& path, int languageId = -1);

// What the lookup reads from the window.
struct LyricsLookupInput {
    bool FormActive = false;
    bool ShowLrc = false;      // options row "Show lrc"
    bool DownloadLrc = false;  // options row "Download lrc"
    bool Playing = false;      // cleared while the window reloads the lyrics of a playing track
    QString Entry;             // NowPlaying.Detail
    bool IsSegment = false;    // the entry is a CUE segment: no tag, no own-name file
    QString TrackArtist;
    QString TrackTitle;
    bool ChineseUI = false;
    // The text of a tag of the playing stream by field name ("LYRICS",
    // "LYRICIST"); empty when the tag reader holds no tags.
    std::function<QString(const QString& field)> TagText;
    int LanguageId = -1;  // decodes files without a byte-order mark; -1 = system
};

// Starts the download of candidate `index` (from 0) of artist and title into
// `folder`; false when it could not be started. The download ends later by
// writing the named file and calling the lookup again (reset false).
using StartLyricsDownload =
    std::function<bool(const QString& artist, const QString& title, const QString& folder, int index)>;

// The lookup. With `reset` a new candidate cycle begins. Returns the new
// caption of the options row "Select lrc" ("Select lrc 2", "Select lrc ..",
// "Select lrc -1"), or nothing when no lookup happened (window inactive or
// "Show lrc" off) and the caption stays.
std::optional<QString> LoadLyrics(LyricsState& state, const LyricsLookupInput& input, bool reset,
                                  const StartLyricsDownload& startDownload);

// The caption of the options row "Select lrc": with a suffix after one space,
// or the bare caption for an empty suffix.
QString SelectLrcCaption(bool chineseUI, const QString& suffix = {});

// "Select lrc" asks for the next candidate: raises LrcNo when lyrics are
// loaded, and marks them as rejected for the lookup that follows (LoadLyrics
// with reset). Returns whether lyrics were loaded, so that the window puts
// the playing row's own text back.
bool RejectCurrentLyrics(LyricsState& state);

// "Show lrc" switched off: nothing is shown; the table stays.
void HideLyrics(LyricsState& state);

// A stopped track has no lyrics and no candidate.
void ForgetLyrics(LyricsState& state);

}  // namespace lirra
