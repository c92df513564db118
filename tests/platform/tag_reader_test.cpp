// Real files, real tags: each case encodes a short tone with ffmpeg, writes
// tags and pictures through TagLib's own API for that format, and reads them
// back through TagReader.
#include "platform/taglib_tag_reader.h"

#include <functional>

#include <gtest/gtest.h>
#include <QFile>
#include <QProcess>

#include <taglib/asffile.h>
#include <taglib/asfpicture.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/tpropertymap.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>

#include "tests/support/temp_folders.h"

namespace lirra {
namespace {

// Two distinct payloads let the test tell which picture the reader returns first.
const TagLib::ByteVector kBackCover("back-cover-bytes");
const TagLib::ByteVector kFrontCover("front-cover-bytes");

// Runs ffmpeg, which must be on the search path, to render 0.3 seconds of sine tone into out,
// overwriting any file there. Success needs the process to finish within 30 seconds, exit with 0
// and leave the file behind. codecArgs are placed before the output name so they apply to it.
bool Encode(const QString& out, const QStringList& codecArgs) {
    QStringList args = {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                        QStringLiteral("error"),        QStringLiteral("-y"),
                        QStringLiteral("-f"),           QStringLiteral("lavfi"),
                        QStringLiteral("-i"),           QStringLiteral("sine=duration=0.3")};
    args += codecArgs;
    args += out;
    QProcess p;
    p.start(QStringLiteral("ffmpeg"), args);
    return p.waitForFinished(30000) && p.exitCode() == 0 && QFile::exists(out);
}

// These are the tags every format case writes. ALBUM carries non-ASCII text to check decoding, and
// DATE is expected back as YEAR.
TagLib::PropertyMap SampleProperties() {
    TagLib::PropertyMap m;
    m.replace("ARTIST", TagLib::StringList(TagLib::String("AC/DC", TagLib::String::UTF8)));
    m.replace("TITLE", TagLib::StringList(TagLib::String("Thunderstruck", TagLib::String::UTF8)));
    m.replace("ALBUM", TagLib::StringList(TagLib::String("Live 東京", TagLib::String::UTF8)));
    m.replace("TRACKNUMBER", TagLib::StringList("7"));
    m.replace("GENRE", TagLib::StringList("Rock"));
    m.replace("DATE", TagLib::StringList("1990"));
    m.replace("LYRICS", TagLib::StringList("[00:01.00]line one"));
    m.replace("LYRICIST", TagLib::StringList("Young"));
    return m;
}

// Writes the sample properties and, when `pictures`, a back cover followed by
// a front cover. Returns false when TagLib could not save.
using TagWriter = std::function<bool(const char* path, bool pictures)>;

// Pictures are attached before this call, so one save writes tags and pictures together.
template <typename File>
bool SaveProperties(File& f) {
    f.setProperties(SampleProperties());
    return f.save();
}

// Adds a back cover and then a front cover, so picking the front one cannot come from order alone.
// Each frame is created with new and handed to the tag, which owns it from then on.
void AddApic(TagLib::ID3v2::Tag* tag) {
    for (auto [type, data] : {std::pair{TagLib::ID3v2::AttachedPictureFrame::BackCover, kBackCover},
                              std::pair{TagLib::ID3v2::AttachedPictureFrame::FrontCover, kFrontCover}}) {
        auto* frame = new TagLib::ID3v2::AttachedPictureFrame;
        frame->setMimeType("image/jpeg");
        frame->setType(type);
        frame->setPicture(data);
        tag->addFrame(frame);
    }
}

// Returns a heap picture; both callers pass it to TagLib's addPicture, which takes ownership.
TagLib::FLAC::Picture* NewFlacPicture(TagLib::FLAC::Picture::Type type, const TagLib::ByteVector& data) {
    auto* p = new TagLib::FLAC::Picture;
    p->setType(type);
    p->setMimeType("image/jpeg");
    p->setData(data);
    return p;
}

// MPEG tags go into an ID3v2 tag, which is created here when the file has none.
const TagWriter kMp3 = [](const char* path, bool pictures) {
    TagLib::MPEG::File f(path);
    if (pictures) AddApic(f.ID3v2Tag(true));
    return SaveProperties(f);
};
const TagWriter kWav = [](const char* path, bool pictures) {
    TagLib::RIFF::WAV::File f(path);
    if (pictures) AddApic(f.ID3v2Tag());
    return SaveProperties(f);
};
const TagWriter kFlac = [](const char* path, bool pictures) {
    TagLib::FLAC::File f(path);
    if (pictures) {
        f.addPicture(NewFlacPicture(TagLib::FLAC::Picture::BackCover, kBackCover));
        f.addPicture(NewFlacPicture(TagLib::FLAC::Picture::FrontCover, kFrontCover));
    }
    return SaveProperties(f);
};
// Ogg Vorbis comments hold pictures as FLAC picture blocks.
const TagWriter kVorbis = [](const char* path, bool pictures) {
    TagLib::Ogg::Vorbis::File f(path);
    if (pictures) {
        f.tag()->addPicture(NewFlacPicture(TagLib::FLAC::Picture::BackCover, kBackCover));
        f.tag()->addPicture(NewFlacPicture(TagLib::FLAC::Picture::FrontCover, kFrontCover));
    }
    return SaveProperties(f);
};
// MP4 cover art carries no type: the first one counts.
const TagWriter kMp4 = [](const char* path, bool pictures) {
    TagLib::MP4::File f(path);
    if (pictures) {
        TagLib::MP4::CoverArtList covers;
        covers.append(TagLib::MP4::CoverArt(TagLib::MP4::CoverArt::JPEG, kFrontCover));
        covers.append(TagLib::MP4::CoverArt(TagLib::MP4::CoverArt::PNG, kBackCover));
        f.tag()->setItem("covr", covers);
    }
    return SaveProperties(f);
};
// ASF stores each picture as a WM/Picture attribute.
const TagWriter kAsf = [](const char* path, bool pictures) {
    TagLib::ASF::File f(path);
    if (pictures) {
        for (auto [type, data] : {std::pair{TagLib::ASF::Picture::BackCover, kBackCover},
                                  std::pair{TagLib::ASF::Picture::FrontCover, kFrontCover}}) {
            TagLib::ASF::Picture p;
            p.setType(type);
            p.setMimeType("image/jpeg");
            p.setPicture(data);
            f.tag()->addAttribute("WM/Picture", TagLib::ASF::Attribute(p));
        }
    }
    return SaveProperties(f);
};

// Describes one format under test: name labels the instance, extension picks the container ffmpeg
// writes, codecArgs select the encoder, and writer tags the result.
struct FormatCase {
    const char* name;
    const char* extension;
    QStringList codecArgs;
    const TagWriter* writer;
};

class TagReaderFormats : public ::testing::TestWithParam<FormatCase> {};

// Encodes, tags with pictures, then reads back through TagLibTagReader. TRACK and TRACKNUMBER are
// checked by their first character only, and COMPOSER, never written, reads empty. FirstPicture
// must be the front cover even though most writers add the back cover first.
TEST_P(TagReaderFormats, ReadsFieldsAndPrefersFrontCover) {
    const FormatCase& c = GetParam();
    test::TempFolder dir;
    const QString path = dir.file(QStringLiteral("song.") + QLatin1String(c.extension));
    ASSERT_TRUE(Encode(path, c.codecArgs)) << c.name;
    // TagLib's file classes here take a char path, so the name is converted with QFile's local
    // file name encoding.
    const QByteArray encoded = QFile::encodeName(path);
    ASSERT_TRUE((*c.writer)(encoded.constData(), true)) << c.name;

    TagLibTagReader tags;
    ASSERT_TRUE(tags.Load(path));
    EXPECT_EQ(tags.Tag(QStringLiteral("ARTIST")), QStringLiteral("AC/DC"));
    EXPECT_EQ(tags.Tag(QStringLiteral("TITLE")), QStringLiteral("Thunderstruck"));
    EXPECT_EQ(tags.Tag(QStringLiteral("ALBUM")), QStringLiteral("Live 東京"));
    EXPECT_TRUE(tags.Tag(QStringLiteral("TRACK")).startsWith(u'7'));
    EXPECT_TRUE(tags.Tag(QStringLiteral("TRACKNUMBER")).startsWith(u'7'));
    EXPECT_EQ(tags.Tag(QStringLiteral("GENRE")), QStringLiteral("Rock"));
    EXPECT_EQ(tags.Tag(QStringLiteral("YEAR")), QStringLiteral("1990"));
    EXPECT_EQ(tags.Tag(QStringLiteral("LYRICS")), QStringLiteral("[00:01.00]line one"));
    EXPECT_EQ(tags.Tag(QStringLiteral("LYRICIST")), QStringLiteral("Young"));
    EXPECT_EQ(tags.Tag(QStringLiteral("COMPOSER")), QString());
    EXPECT_EQ(tags.PictureCount(), 2);
    EXPECT_EQ(tags.FirstPicture(), QByteArray(kFrontCover.data(), kFrontCover.size()));
}

// The last argument names each instance after its case, so a test reads as
// Formats/TagReaderFormats.ReadsFieldsAndPrefersFrontCover/mp3.
INSTANTIATE_TEST_SUITE_P(
    Formats, TagReaderFormats,
    ::testing::Values(
        FormatCase{"mp3", "mp3", {QStringLiteral("-c:a"), QStringLiteral("libmp3lame")}, &kMp3},
        FormatCase{"wav", "wav", {}, &kWav},
        FormatCase{"flac", "flac", {}, &kFlac},
        FormatCase{"vorbis", "ogg", {QStringLiteral("-c:a"), QStringLiteral("libvorbis")}, &kVorbis},
        FormatCase{"mp4", "m4a", {QStringLiteral("-c:a"), QStringLiteral("aac")}, &kMp4},
        FormatCase{"asf", "wma", {QStringLiteral("-c:a"), QStringLiteral("wmav2")}, &kAsf}),
    [](const ::testing::TestParamInfo<FormatCase>& param) { return std::string(param.param.name); });

// A WAV with no tags, a file of one repeated byte, an empty file and a missing path must all fail
// to load.
TEST(TagReader, UntaggedDamagedAndMissingFilesLoadNothing) {
    test::TempFolder dir;
    const QString plain = dir.writeFile(QStringLiteral("plain.wav"), test::MakeWav(0.2));
    const QString junk = dir.writeFile(QStringLiteral("junk.mp3"), QByteArray(4096, '\x5a'));
    const QString empty = dir.writeFile(QStringLiteral("empty.flac"), QByteArray());
    TagLibTagReader tags;
    // A previous load must not leak into a later one.
    const QString tagged = dir.file(QStringLiteral("tagged.mp3"));
    ASSERT_TRUE(Encode(tagged, {QStringLiteral("-c:a"), QStringLiteral("libmp3lame")}));
    ASSERT_TRUE(kMp3(QFile::encodeName(tagged).constData(), true));
    // A successful load comes first, so each failure below is seen to clear the earlier results.
    ASSERT_TRUE(tags.Load(tagged));
    for (const QString& path : {plain, junk, empty, dir.file(QStringLiteral("absent.ogg"))}) {
        EXPECT_FALSE(tags.Load(path)) << path.toStdString();
        EXPECT_EQ(tags.Tag(QStringLiteral("ARTIST")), QString());
        EXPECT_EQ(tags.PictureCount(), 0);
        EXPECT_TRUE(tags.FirstPicture().isEmpty());
    }
}

}  // namespace
}  // namespace lirra
