// Tags and embedded pictures of an audio file: the window's view of a tag
// reader, injected through its services.
#pragma once

#include <QByteArray>
#include <QString>

namespace lirra {

// One file's tags, read whole by Load and kept until the next Load or Clear.
// Used on the user-interface thread only.
class TagReader {
public:
    virtual ~TagReader() = default;

    // Reads the tags and pictures of the audio file at `path`. Returns whether
    // the file had any tag; an unreadable or untagged file clears the reader.
    virtual bool Load(const QString& path) = 0;
    virtual void Clear() = 0;

    virtual bool Loaded() const = 0;

    // A tag's text by field name: "ARTIST", "TITLE", "ALBUM", "TRACK",
    // "TRACKNUMBER", "GENRE", "YEAR", "LYRICS", "LYRICIST" (any case). Several
    // values of one field are joined by "; ". An absent field reads as "".
    virtual QString Tag(const QString& field) const = 0;

    // Embedded pictures of every tag of the file.
    virtual int PictureCount() const = 0;
    // The bytes of the front cover when the format marks one, else of the
    // first picture; empty without pictures.
    virtual QByteArray FirstPicture() const = 0;
};

}  // namespace lirra
