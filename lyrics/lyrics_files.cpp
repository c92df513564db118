#include "lyrics/lyrics_files.h"

#include <algorithm>

#include <QSet>

#include "library/track_entry.h"
#include "lyrics/lrc_parser.h"
#include "lyrics/lyrics_state.h"
#include "platform/file_system.h"
#include "platform/text_file.h"

namespace lirra {

namespace {

// One run of the lookup. Files that yielded no line and were left on disk are
// remembered, so the run goes on as if they were not there and always ends.
class Lookup {
public:
    Lookup(LyricsState& state, const LyricsLookupInput& input, const StartLyricsDownload& startDownload)
        : s_(state),
          in_(input),
          startDownload_(startDownload),
          files_(LyricsFilesOf(input.Entry, input.TrackArtist, input.TrackTitle)) {}

    QString Run(bool reset) {
        if (reset) {
            s_.LrcStartNo = s_.LrcNo == 0 ? 1 : s_.LrcNo;
            s_.LrcRetries = 0;
        }
        s_.LrcFromTag = false;
        s_.LrcFileName.clear();
        for (;;) {
            bool found = ChooseSource();
            bool readFile = false;
            bool downloaded = false;
            if (found && s_.LrcFromTag) {
                ParseLyrics(TagText(), s_);
                s_.LrcLoaded = !s_.LrcTimes.isEmpty();
                if (!s_.LrcLoaded) {  // a tag without timed lines: the files get their turn
                    s_.LrcFromTag = false;
                    found = OwnNameOrNamedFile();
                }
            }
            if (found && !s_.LrcFromTag) {
                downloaded = ParseLyrics(ReadTextFile(s_.LrcFileName, in_.LanguageId), s_);
                s_.LrcLoaded = !s_.LrcTimes.isEmpty();
                readFile = true;
            }
            if (!found) s_.LrcLoaded = false;

            s_.LrcLine = -1;
            s_.LrcShownLine = -1;

            if (s_.LrcLoaded) return SelectLrcCaption(in_.ChineseUI, QString::number(s_.LrcNo));
            if (readFile) {
                skipped_.insert(s_.LrcFileName);
                // A file the user put there is never deleted: the lookup goes
                // on without it. A downloaded candidate without timed lines is
                // worthless and makes way for the next candidate, unless it
                // cannot be removed, in which case no other could be saved there.
                if (!downloaded) continue;
                if (DeleteFile(s_.LrcFileName) && (s_.LrcRetries == 0 || s_.LrcNo != s_.LrcStartNo)) {
                    s_.LrcNo += 1;
                    s_.LrcLoaded = true;  // rejects whatever the named file holds
                    s_.LrcRetries += 1;
                    continue;
                }
            }
            if (s_.LrcDownloading) return SelectLrcCaption(in_.ChineseUI, QStringLiteral(".."));
            if (s_.LrcNo > 0) {  // the candidates are exhausted: try the plain sources once more
                s_.LrcNo = 0;
                continue;
            }
            return SelectLrcCaption(in_.ChineseUI, QStringLiteral("-1"));
        }
    }

private:
    bool HasArtistAndTitle() const { return !in_.TrackArtist.isEmpty() && !in_.TrackTitle.isEmpty(); }

    bool Usable(const QString& path) const { return FileExists(path) && !skipped_.contains(path); }

    // Where the lyrics come from: a chosen candidate only from the named file;
    // otherwise the tag, the own-name file and the named file, in that order.
    // A CUE segment shares the tag and the own-name file with the other
    // segments of its audio file, so it uses the named file alone.
    bool ChooseSource() {
        s_.LrcFromTag = false;
        if (s_.LrcNo > 0 && HasArtistAndTitle()) return NamedFile();
        if (s_.LrcNo < 1 && !in_.IsSegment) {
            s_.LrcFromTag = !TagText().isEmpty();
            return s_.LrcFromTag || OwnNameOrNamedFile();
        }
        return NamedFile();
    }

    bool OwnNameOrNamedFile() {
        s_.LrcFileName = files_.OwnName;
        if (Usable(files_.OwnName)) return true;
        return NamedFile();
    }

    // The named file; when it is missing (or rejected), a download of the
    // candidate LrcNo, if downloading is on.
    bool NamedFile() {
        if (!HasArtistAndTitle()) return false;
        s_.LrcFileName = files_.Named;
        bool found = false;
        if (!s_.LrcLoaded) {
            // The lyrics that were in use while a download ran: back in place
            // when the download saved nothing, stale beside a new file.
            if (FileExists(files_.SetAside)) {
                if (FileExists(files_.Named)) {
                    if (IsDownloadedLyrics(files_.SetAside, in_.LanguageId)) DeleteFile(files_.SetAside);
                } else if (MoveFile(files_.SetAside, files_.Named)) {
                    skipped_.remove(files_.Named);
                }
            }
            found = Usable(files_.Named);
        }
        if (!found && in_.DownloadLrc && !s_.LrcDownloading && (s_.LrcLoaded || !in_.Playing))
            StartDownload();
        return found;
    }

    void StartDownload() {
        if (s_.LrcLoaded) {
            s_.LrcLoaded = false;
            s_.LrcTimes.clear();
            s_.LrcTexts.clear();
            if (FileExists(files_.Named)) MoveFile(files_.Named, files_.SetAside);
        }
        // The download replaces the named file; one the user wrote stays.
        if (FileExists(files_.Named) && !IsDownloadedLyrics(files_.Named, in_.LanguageId)) return;
        if (!DirectoryExists(files_.Folder)) CreateDirectories(files_.Folder);
        s_.LrcDownloading = true;
        if (s_.CoverDownloading) return;  // the end of the cover download starts it
        const int index = std::max(s_.LrcNo - 1, 0);
        if (!startDownload_ || !startDownload_(in_.TrackArtist, in_.TrackTitle, files_.Folder, index))
            s_.LrcDownloading = false;
    }

    const QString& TagText() {
        if (!tagRead_) {
            tagRead_ = true;
            if (in_.TagText) {
                tagText_ = in_.TagText(QStringLiteral("LYRICS"));
                if (tagText_.isEmpty()) tagText_ = in_.TagText(QStringLiteral("LYRICIST"));
            }
        }
        return tagText_;
    }

    LyricsState& s_;
    const LyricsLookupInput& in_;
    const StartLyricsDownload& startDownload_;
    const LyricsFiles files_;
    QSet<QString> skipped_;
    bool tagRead_ = false;
    QString tagText_;
};

}  // namespace

QString WithExtension(const QString& path, const QString& extension) {
    const qsizetype nameAt = LastPathDelimiter(path) + 1;
    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot >= nameAt) return path.first(dot) + extension;
    return path + extension;
}

QString NamedLyricsFile(const QString& folder, const QString& artist, const QString& title) {
    return folder + FileNamePart(artist) + QStringLiteral(" - ") + FileNamePart(title) +
           QStringLiteral(".lrc");
}

LyricsFiles LyricsFilesOf(const QString& entry, const QString& artist, const QString& title) {
    const QString audio = EntryKindOf(entry) == kEntrySegment ? SplitSegment(entry).Path : entry;
    LyricsFiles files;
    files.Folder = audio.first(LastPathDelimiter(audio) + 1);
    files.OwnName = WithExtension(audio, QStringLiteral(".lrc"));
    if (!artist.isEmpty() && !title.isEmpty()) {
        files.Named = NamedLyricsFile(files.Folder, artist, title);
        files.SetAside = WithExtension(files.Named, QStringLiteral(".lr~"));
    }
    return files;
}

bool IsDownloadedLyrics(const QString& path, int languageId) {
    return CandidateHeader(ReadTextFile(path, languageId)).has_value();
}

std::optional<QString> LoadLyrics(LyricsState& state, const LyricsLookupInput& input, bool reset,
                                  const StartLyricsDownload& startDownload) {
    if (!input.FormActive || !input.ShowLrc) return std::nullopt;
    return Lookup(state, input, startDownload).Run(reset);
}

QString SelectLrcCaption(bool chineseUI, const QString& suffix) {
    QString caption = chineseUI ? QStringLiteral("选择歌词") : QStringLiteral("Select lrc");
    if (!suffix.isEmpty()) {
        caption += u' ';
        caption += suffix;
    }
    return caption;
}

bool RejectCurrentLyrics(LyricsState& state) {
    const bool wasLoaded = state.LrcLoaded;
    if (wasLoaded) state.LrcNo += 1;
    state.LrcLoaded = true;
    return wasLoaded;
}

void HideLyrics(LyricsState& state) {
    state.LrcLoaded = false;
    state.LrcLine = -1;
    state.LrcShownLine = -1;
}

void ForgetLyrics(LyricsState& state) {
    state.LrcTimes.clear();
    state.LrcTexts.clear();
    state.LrcLoaded = false;
    state.LrcNo = 0;
}

}  // namespace lirra
