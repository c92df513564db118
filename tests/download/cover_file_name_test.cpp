// The name a downloaded cover is written under, and the check that keeps it in
// the track's folder.
#include "download/cover_file_name.h"

#include <gtest/gtest.h>

namespace lirra {
namespace {

// Turns the UTF-8 literals of the tables into QString for comparison.
QString S(const char* text) { return QString::fromUtf8(text); }

// An extension is taken only when the text after the address's last "." is a known picture kind
// with no "/", "\\", "?" or ":" in it. Its case is kept as written: ".JPEG", ".WebP". So
// "x.jpg/../../etc/y" gives nothing, because its last "." is followed by "/".
TEST(CoverFileNameTest, ExtensionFromAddress) {
    const struct {
        const char* address;
        const char* extension;
    } cases[] = {
        {"http://p/album-cover/1.jpg", ".jpg"},
        {"http://p/a.b/c.JPEG", ".JPEG"},
        {"https://p/x.png", ".png"},
        {"http://p/x.gif", ".gif"},
        {"http://p/x.bmp", ".bmp"},
        {"http://p/x.WebP", ".WebP"},
        {"http://h/x.jpg/../../../../etc/y", ""},  // "/" after the last "."
        {"http://h/x.jpg/..", ""},
        {"http://h/x..", ""},
        {"http://h/x.jpg?size=500", ""},
        {"http://h/x.exe", ""},
        {"http://h/x.jpg\\..\\y", ""},
        {"http://h/x.jp:g", ""},
        {"http://h/x", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PictureExtensionFromAddress(S(c.address)), S(c.extension)) << c.address;
}

// Only a recognised picture header gives an extension, always in lower case. Heads cut short, a
// RIFF container of another form, HTML and empty input give nothing.
TEST(CoverFileNameTest, ExtensionFromFirstBytes) {
    const struct {
        QByteArray head;
        const char* extension;
    } cases[] = {
        {QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10), ".jpg"},
        {QByteArray("\x89PNG\r\n\x1A\n\x00\x00\x00\x0DIHDR", 16), ".png"},
        {"GIF89a\x01\x00", ".gif"},
        {"GIF87a", ".gif"},
        {QByteArray("BM\x46\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00\x28\x00\x00\x00", 18), ".bmp"},
        {"BM", ""},
        {QByteArray("RIFF\x24\x00\x00\x00WEBPVP8 ", 16), ".webp"},
        {QByteArray("RIFF\x24\x00\x00\x00WAVEfmt ", 16), ""},
        {QByteArray("\xFF\xD8", 2), ""},
        {"<html>404</html>", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PictureExtensionFromBytes(c.head), S(c.extension)) << c.head.toHex().constData();
}

// The address wins when it yields an extension. Otherwise the first bytes decide. A script behind
// an ".sh" address gets no name at all, so nothing can be written for it.
TEST(CoverFileNameTest, AddressFirstThenBytesElseNothing) {
    const QByteArray png("\x89PNG\r\n\x1A\n", 8);
    EXPECT_EQ(CoverFileExtension(S("http://p/1.jpg"), png), S(".jpg"));
    EXPECT_EQ(CoverFileExtension(S("http://h/x.jpg/../../../../etc/y"), png), S(".png"));
    EXPECT_EQ(CoverFileExtension(S("http://h/front-500"), png), S(".png"));
    EXPECT_EQ(CoverFileExtension(S("http://h/x.sh"), QByteArray("#!/bin/sh")), QString());
}

// The path must lie strictly below the folder once "." and ".." are resolved, with or without a
// trailing "/" on the folder. "Foobar.jpg" shares the prefix but is a sibling. The folder itself,
// its ".", and an empty folder or path are all outside.
TEST(CoverFileNameTest, InsideFolder) {
    const struct {
        const char* folder;
        const char* path;
        bool inside;
    } cases[] = {
        {"/music/Foo/", "/music/Foo/Foo - Bar.jpg", true},
        {"/music/Foo", "/music/Foo/Foo - Bar.jpg", true},
        {"/music/Foo/", "/music/Foo/sub/../Foo - Bar.jpg", true},
        {"/music/Foo/", "/music/Foo/Foo - Bar.jpg/../../../../etc/y", false},
        {"/music/Foo/", "/music/Foo/../Foo2/x.jpg", false},
        {"/music/Foo/", "/music/Foobar.jpg", false},
        {"/music/Foo/", "/music/Foo/", false},
        {"/music/Foo/", "/music/Foo/.", false},
        {"/music/Foo/", "", false},
        {"", "/x.jpg", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsInsideFolder(S(c.folder), S(c.path)), c.inside) << c.folder << " | " << c.path;
}

}  // namespace
}  // namespace lirra
