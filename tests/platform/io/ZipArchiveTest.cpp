/*
 * Writes small archives to disk and reads them back, whole, cut short and damaged, to pin down
 * which error each kind of trouble gives: FileError for a file that is not there, DataError for
 * contents that make no sense.
 */
#include "platform/io/ZipArchive.h"

#include "platform/device/Application.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace Vesk {
namespace {

std::string Folder() {
    return Application::persistentDataPath() + "/zip";
}

// Each call uses the same path, so a test that needs a second archive beside this one writes it
// under another name.
std::string Written(const std::vector<std::pair<std::string, std::string>>& entries) {
    const std::string path = Folder() + "/a.zip";
    ZipWriter writer(path);
    for (const auto& [name, text] : entries)
        writer.Add(name, AsBytes(text));
    writer.Commit();
    return path;
}

TEST(ZipArchive, ReadsWhatWasWrittenAndKeepsNamesAsTheyAre) {
    const std::string big(300000, 'x');
    const ZipArchive archive(Written({{"a/b.txt", "first"}, {"../up.txt", "hostile"}, {"big.bin", big}}));
    ASSERT_EQ(archive.size(), 3u);
    // Names come back just as stored, even one that climbs out of its folder, so whoever builds a
    // path from a name must check it first.
    EXPECT_EQ(archive.At(1).name, "../up.txt");
    EXPECT_EQ(archive.At(2).size, 300000);
    EXPECT_EQ(archive.Find("a/b.txt"), 0u);
    EXPECT_EQ(archive.Find("missing"), std::nullopt);
    EXPECT_EQ(AsText(archive.Read(0)), "first");

    const std::string out = Folder() + "/out.bin";
    {
        // The inner block closes the file before it is read back.
        File file(out, File::Mode::Overwrite);
        EXPECT_EQ(archive.ExtractTo(2, file), 300000);
    }
    EXPECT_EQ(ReadTextFile(out), big);
    EXPECT_THROW(archive.At(3), DataError);
}

TEST(ZipArchive, RefusesDamage) {
    const std::string path = Written({{"a.txt", std::string(5000, 'y') + "z"}});
    Bytes bytes = ReadFile(path);
    EXPECT_THROW(ZipArchive(Folder() + "/none.zip"), FileError);

    // A zip keeps its directory at the end, so half a file has lost it and fails on opening.
    WriteFileAtomically(Folder() + "/cut.zip", ByteView(bytes).first(bytes.size() / 2));
    EXPECT_THROW(ZipArchive(Folder() + "/cut.zip"), DataError);

    // A byte of the deflated data, just past the local header and the name.
    bytes[30 + 5 + 3] ^= 0xFF;
    WriteFileAtomically(Folder() + "/bad.zip", bytes);
    // The directory is intact, so opening succeeds and the damage comes to light only when the
    // entry is unpacked, by either way of reading.
    const ZipArchive archive(Folder() + "/bad.zip");
    EXPECT_THROW(archive.Read(0), DataError);
    File file(Folder() + "/bad.out", File::Mode::Overwrite);
    EXPECT_THROW(archive.ExtractTo(0, file), DataError);
}

TEST(ZipWriter, PacksAFolder) {
    WriteFileAtomically(Folder() + "/in/x/y.txt", AsBytes("y"));
    WriteFileAtomically(Folder() + "/in/a.txt", AsBytes("a"));
    ZipWriter::CreateFromFolder(Folder() + "/in", Folder() + "/in.zip");
    const ZipArchive archive(Folder() + "/in.zip");
    ASSERT_EQ(archive.size(), 2u);
    // The file in the subfolder was written first, yet a.txt leads: entries follow their names,
    // relative to the folder and with forward slashes.
    EXPECT_EQ(archive.At(0).name, "a.txt");
    EXPECT_EQ(archive.At(1).name, "x/y.txt");

    // An archive of no entries was once not written, and one that stood at its path was removed, all without a word.
    std::filesystem::create_directories(Folder() + "/nothing");
    ZipWriter::CreateFromFolder(Folder() + "/nothing", Folder() + "/in.zip");
    EXPECT_EQ(ZipArchive(Folder() + "/in.zip").size(), 0u);
}

} // namespace
} // namespace Vesk
