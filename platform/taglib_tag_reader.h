// The tag reader over TagLib.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include "platform/tag_reader.h"

namespace lirra {

// After a failed or tagless Load every getter reads as empty, because Load runs Clear before
// anything else.
class TagLibTagReader final : public TagReader {
public:
    bool Load(const QString& path) override;
    void Clear() override;
    bool Loaded() const override { return loaded_; }
    QString Tag(const QString& field) const override;
    int PictureCount() const override { return pictureCount_; }
    QByteArray FirstPicture() const override { return firstPicture_; }

private:
    // Set only by Load, to whether it found a field or a picture.
    bool loaded_ = false;
    QHash<QString, QString> fields_;  // TagLib property name -> joined values
    int pictureCount_ = 0;
    QByteArray firstPicture_;
};

}  // namespace lirra
