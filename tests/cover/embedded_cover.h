// A picture embedded in an ID3v2 tag as the front cover, as tag editors write it.
#pragma once

#include <QByteArray>

#include <taglib/attachedpictureframe.h>
#include <taglib/id3v2tag.h>

namespace lirra::test {

// Adds `png` to `tag` as its front cover; the tag's file still has to be saved.
inline void EmbedFrontCover(TagLib::ID3v2::Tag* tag, const QByteArray& png) {
    auto* frame = new TagLib::ID3v2::AttachedPictureFrame;  // the tag owns its frames
    frame->setMimeType("image/png");
    frame->setType(TagLib::ID3v2::AttachedPictureFrame::FrontCover);
    frame->setPicture(TagLib::ByteVector(png.constData(), static_cast<unsigned>(png.size())));
    tag->addFrame(frame);
}

}  // namespace lirra::test
