/*
 * Writes a table of 1,000 lines to a file, then packs and unpacks it with two kinds of archive and
 * prints the sizes.
 */
#include <filesystem>

#include "tour.h"
#include "vemo/archives.h"

namespace tour {
namespace {

std::string SizeOf(const std::string& path) { return std::to_string(std::filesystem::file_size(path)) + " bytes"; }

void ShowStreams() {
    const std::string table = ScratchFile("stations.csv");
    const auto file = Create<IStream>(CLSID_FileStream);
    Check(Query<IFile>(file)->Open(ToBString(table), vemoFileReadWrite));
    for (int station = 0; station < 1000; ++station) {
        // A line is the station number and 15 more characters, so the table has 15,000 + 2,890 =
        // 17,890 bytes.
        const std::string line = std::to_string(station) + ",59.437,24.754\n";
        Check(file->Write(line.data(), static_cast<ULONG>(line.size()), nullptr));
    }
    // The size and the archives are read through the path and not through this stream, which stays
    // open, so its data is committed first.
    Check(file->Commit(0));
    Show("a table of", SizeOf(table));

    // One interface serves both kinds of archive.
    for (const auto& [clsid, name] :
         {std::pair(CLSID_ZipArchive, "stations.zip"), std::pair(CLSID_SevenZipArchiveWrapper, "stations.7z")}) {
        const std::string path = ScratchFile(name);
        const auto archive = Create<IZipArchive>(clsid);
        Check(archive->CreateArchive(ToBString(path)));
        Check(archive->AddFile(ToBString(table)));
        Check(archive->CloseArchive());
        Check(archive->OpenArchive(ToBString(path)));
        // The folder is named after the archive, so the two extractions do not overwrite each
        // other.
        Check(archive->ExtractAll(ToBString(path + ".out")));
        Show(name, SizeOf(path) + ", extracted to " + SizeOf(path + ".out/stations.csv"));
    }
}

const Chapter kChapter{4, "Streams and archives", ShowStreams};

}  // namespace
}  // namespace tour
