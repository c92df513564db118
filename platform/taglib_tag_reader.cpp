/*
 * Reads an audio file through TagLib into the reader's fields. Each property of TagLib's unified
 * map is stored under its upper-cased name, with several values joined by "; ". Pictures are not
 * in that map, so CollectPictures finds the file's concrete type by dynamic_cast and feeds that
 * type's tags to a PictureCollector, which counts them and keeps one. Tag maps a field name onto
 * one or more property names and returns the first non-empty value.
 */
#include "platform/taglib_tag_reader.h"

#include <QFile>

#include <taglib/aifffile.h>
#include <taglib/apefile.h>
#include <taglib/apetag.h>
#include <taglib/asffile.h>
#include <taglib/asfpicture.h>
#include <taglib/asftag.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mp4tag.h>
#include <taglib/mpcfile.h>
#include <taglib/mpegfile.h>
#include <taglib/oggfile.h>
#include <taglib/tpropertymap.h>
#include <taglib/wavfile.h>
#include <taglib/wavpackfile.h>
#include <taglib/xiphcomment.h>

namespace lirra {
namespace {

// toCString(true) gives the text as UTF-8, which fromUtf8 reads back without loss.
QString ToQString(const TagLib::String& s) { return QString::fromUtf8(s.toCString(true)); }

QByteArray ToBytes(const TagLib::ByteVector& v) {
    return QByteArray(v.data(), static_cast<qsizetype>(v.size()));
}

// The pictures of one file in tag order; a front cover, when marked, wins.
class PictureCollector {
public:
    // Empty data is neither counted nor kept. The first picture is kept until a front cover
    // arrives, and the first front cover is then kept for good: back, front, front again keeps the
    // second picture, with a count of three.
    void Add(const TagLib::ByteVector& data, bool frontCover) {
        if (data.isEmpty()) return;
        ++count_;
        if ((first_.isEmpty() && !haveFront_) || (frontCover && !haveFront_)) {
            first_ = ToBytes(data);
            haveFront_ = frontCover;
        }
    }
    int Count() const { return count_; }
    QByteArray First() const { return first_; }

private:
    int count_ = 0;
    bool haveFront_ = false;
    QByteArray first_;
};

void AddId3v2(PictureCollector& out, TagLib::ID3v2::Tag* tag) {
    if (tag == nullptr) return;
    // The dynamic_cast skips any APIC frame that was not parsed as an attached picture.
    for (TagLib::ID3v2::Frame* frame : tag->frameList("APIC")) {
        auto* apic = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame*>(frame);
        if (apic == nullptr) continue;
        out.Add(apic->picture(), apic->type() == TagLib::ID3v2::AttachedPictureFrame::FrontCover);
    }
}

void AddFlacPictures(PictureCollector& out, const TagLib::List<TagLib::FLAC::Picture*>& pictures) {
    for (TagLib::FLAC::Picture* p : pictures)
        out.Add(p->data(), p->type() == TagLib::FLAC::Picture::FrontCover);
}

void AddXiph(PictureCollector& out, TagLib::Ogg::XiphComment* tag) {
    if (tag != nullptr) AddFlacPictures(out, tag->pictureList());
}

// APE binary items "Cover Art (...)" hold a file name, a zero byte, the data.
void AddApe(PictureCollector& out, TagLib::APE::Tag* tag) {
    if (tag == nullptr) return;
    for (const auto& [key, item] : tag->itemListMap()) {
        if (item.type() != TagLib::APE::Item::Binary) continue;
        const TagLib::String upper = key.upper();
        if (!upper.startsWith("COVER ART")) continue;
        const TagLib::ByteVector raw = item.binaryData();
        // find returns -1 when there is no zero byte, and then the whole item is taken as the
        // data; after a nine-character name the data begins at 10.
        const int zero = raw.find('\0');
        const TagLib::ByteVector data = zero < 0 ? raw : raw.mid(static_cast<unsigned>(zero) + 1);
        out.Add(data, upper == "COVER ART (FRONT)");
    }
}

void AddMp4(PictureCollector& out, TagLib::MP4::Tag* tag) {
    if (tag == nullptr || !tag->contains("covr")) return;
    // MP4 cover art carries no picture type here, so none is marked front and the first non-empty
    // one is kept.
    for (const TagLib::MP4::CoverArt& art : tag->item("covr").toCoverArtList())
        out.Add(art.data(), false);
}

void AddAsf(PictureCollector& out, TagLib::ASF::Tag* tag) {
    if (tag == nullptr || !tag->contains("WM/Picture")) return;
    for (const TagLib::ASF::Attribute& attr : tag->attribute("WM/Picture")) {
        const TagLib::ASF::Picture p = attr.toPicture();
        if (p.isValid()) out.Add(p.picture(), p.type() == TagLib::ASF::Picture::FrontCover);
    }
}

// Formats without a tag of their own here (plain MPEG without ID3v2, ...)
// simply contribute nothing.
void CollectPictures(PictureCollector& out, TagLib::File* file) {
    // Each branch returns, so a file's pictures come only from the tags of its own type; within a
    // type, the order of the calls decides which picture counts as first.
    if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(file)) {
        AddId3v2(out, mpeg->ID3v2Tag());
        AddApe(out, mpeg->APETag());
        return;
    }
    if (auto* flac = dynamic_cast<TagLib::FLAC::File*>(file)) {
        AddFlacPictures(out, flac->pictureList());
        AddXiph(out, flac->xiphComment());
        AddId3v2(out, flac->ID3v2Tag());
        return;
    }
    if (auto* ogg = dynamic_cast<TagLib::Ogg::File*>(file)) {
        AddXiph(out, dynamic_cast<TagLib::Ogg::XiphComment*>(ogg->tag()));
        return;
    }
    if (auto* mp4 = dynamic_cast<TagLib::MP4::File*>(file)) {
        AddMp4(out, mp4->tag());
        return;
    }
    if (auto* asf = dynamic_cast<TagLib::ASF::File*>(file)) {
        AddAsf(out, asf->tag());
        return;
    }
    if (auto* ape = dynamic_cast<TagLib::APE::File*>(file)) {
        AddApe(out, ape->APETag());
        return;
    }
    if (auto* mpc = dynamic_cast<TagLib::MPC::File*>(file)) {
        AddApe(out, mpc->APETag());
        return;
    }
    if (auto* wv = dynamic_cast<TagLib::WavPack::File*>(file)) {
        AddApe(out, wv->APETag());
        return;
    }
    if (auto* wav = dynamic_cast<TagLib::RIFF::WAV::File*>(file)) {
        AddId3v2(out, wav->ID3v2Tag());
        return;
    }
    if (auto* aiff = dynamic_cast<TagLib::RIFF::AIFF::File*>(file)) AddId3v2(out, aiff->tag());
}

// Our field names onto TagLib's unified property names, tried in order.
QStringList PropertyNamesFor(const QString& field) {
    const QString upper = field.toUpper();
    // YEAR tries DATE before YEAR, so a file with both reads its DATE.
    if (upper == u"YEAR") return {QStringLiteral("DATE"), QStringLiteral("YEAR")};
    if (upper == u"TRACK" || upper == u"TRACKNUMBER")
        return {QStringLiteral("TRACKNUMBER"), QStringLiteral("TRACK")};
    if (upper == u"LYRICS") return {QStringLiteral("LYRICS"), QStringLiteral("UNSYNCEDLYRICS")};
    return {upper};
}

}  // namespace

void TagLibTagReader::Clear() {
    loaded_ = false;
    fields_.clear();
    pictureCount_ = 0;
    firstPicture_.clear();
}

bool TagLibTagReader::Load(const QString& path) {
    Clear();
    const QByteArray encoded = QFile::encodeName(path);
    // The second argument turns off reading audio properties, since only tags are needed;
    // encodeName gives the path in the local file-name encoding.
    TagLib::FileRef ref(encoded.constData(), false);
    if (ref.isNull() || ref.file() == nullptr || !ref.file()->isValid()) return false;

    const TagLib::PropertyMap props = ref.file()->properties();
    for (const auto& [key, values] : props) {
        QStringList texts;
        for (const TagLib::String& v : values) texts.append(ToQString(v));
        // Keys are upper-cased to match PropertyNamesFor; two keys equal after that leave only the
        // later one, since insert replaces.
        fields_.insert(ToQString(key).toUpper(), texts.join(QStringLiteral("; ")));
    }
    PictureCollector pictures;
    CollectPictures(pictures, ref.file());
    pictureCount_ = pictures.Count();
    firstPicture_ = pictures.First();
    // A valid file with neither properties nor pictures counts as not loaded, and Clear has
    // already run, so nothing of the previous file remains.
    loaded_ = !fields_.isEmpty() || pictureCount_ > 0;
    return loaded_;
}

QString TagLibTagReader::Tag(const QString& field) const {
    for (const QString& name : PropertyNamesFor(field)) {
        const auto it = fields_.constFind(name);
        // An empty value is passed over so the next name can supply one: an empty DATE falls
        // through to YEAR.
        if (it != fields_.cend() && !it->isEmpty()) return *it;
    }
    return {};
}

}  // namespace lirra
