// Tags and embedded pictures of an audio file, read through TagLib.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

namespace lirra {

// One file's tags, read whole by Load and kept until the next Load or Clear.
// Used on the user-interface thread only.
class TagReader {
public:
    // Reads the tags and pictures of the audio file at `path`. Returns whether
    // the file had any tag; an unreadable or untagged file clears the reader.
    bool Load(const QString& path);
    void Clear();

    bool Loaded() const { return loaded_; }

    // A tag's text by field name: "ARTIST", "TITLE", "ALBUM", "TRACK",
    // "TRACKNUMBER", "GENRE", "YEAR", "LYRICS", "LYRICIST" (any case). Several
    // values of one field are joined by "; ". An absent field reads as "".
    QString Tag(const QString& field) const;

    // Embedded pictures of every tag of the file.
    int PictureCount() const { return pictureCount_; }
    // The bytes of the front cover when the format marks one, else of the
    // first picture; empty without pictures.
    QByteArray FirstPicture() const { return firstPicture_; }

private:
    bool loaded_ = false;
    QHash<QString, QString> fields_;  // TagLib property name -> joined values
    int pictureCount_ = 0;
    QByteArray firstPicture_;
};

}  // namespace lirra
