/*
 * Measures gzip, ZIP and 7z work against zlib and command-line tools, and the peak memory that 128
 * MiB inputs take. RunBenchmarks works in a new temporary folder that it makes the current
 * directory, so the relative names in the helpers and in the shell commands mean the same files.
 * Those files link the steps: the generated folders come first, reading needs the a.gz that a
 * writer left, and extracting needs the peer.zip that the adding benchmark packs.
 */
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "harness/harness.h"
#include "vemo/archives.h"

namespace vemo::bench {
namespace {

namespace fs = std::filesystem;

// The helpers pass this size without looking at the buffer, so every block must hold at least
// 65,536 bytes. 32 blocks make 2 MiB, and 2048 make 128 MiB.
constexpr ULONG kBlockSize = 64 * 1024;

// Resolves the name against the directory that is current at the moment of the call.
BString Path(const std::string& name) { return BString(fs::absolute(name).u16string()); }

Side Command(std::string command) {
    return {[command] { Check(std::system(command.c_str()) == 0 ? S_OK : E_FAIL); }};
}

/// Lines of numbers, which compress about as well as a table does.
std::string Table(std::size_t size, unsigned seed) {
    std::minstd_rand random(seed);
    std::string text;
    // The loop overshoots by up to one line, and the cut below brings the text to the exact size.
    while (text.size() < size)
        text += "point," + std::to_string(random() % 100'000) + "," + std::to_string(random() % 1000) + "\n";
    return text.substr(0, size);
}

void MakeFiles(const std::string& folder, unsigned count) {
    fs::create_directory(folder);
    for (unsigned i = 1; i <= count; ++i) std::ofstream(folder + "/" + std::to_string(i) + ".csv") << Table(1500, i);
}

void WriteGzip(const std::string& block, int count) {
    const auto file = Create<ICompressedFileStream>(CLSID_CompressedFileStream);
    Check(file->OpenWrite(Path("a.gz")));
    const auto stream = Query<IStream>(file);
    for (int i = 0; i < count; ++i) Check(stream->Write(block.data(), kBlockSize, nullptr));
    Check(file->Close());
}

/// Reads all of a.gz in blocks, and answers how many bytes came out; `all` gets them, when given.
std::size_t ReadGzip(std::string& block, std::string* all = nullptr) {
    const auto file = Create<ICompressedFileStream>(CLSID_CompressedFileStream);
    Check(file->OpenRead(Path("a.gz")));
    std::size_t total = 0;
    ULONG count = 0;
    // Any result but S_OK ends the loop, an error as well as the end of the data, which is why
    // Gzip compares contents and counts.
    for (const auto stream = Query<IStream>(file); stream->Read(block.data(), kBlockSize, &count) == S_OK;) {
        total += count;
        // Only the first `count` bytes are new; the rest of the block is left from earlier.
        if (all) all->append(block, 0, count);
    }
    Check(file->Close());
    return total;
}

/// The same with zlib's own reader, with the given room for its reading.
std::size_t ReadBareGzip(std::string& block, unsigned bufferSize, std::string* all = nullptr) {
    gzFile file = gzopen("a.gz", "rb");
    // zlib takes a buffer size only before the first read. Zero keeps its default.
    if (bufferSize) gzbuffer(file, bufferSize);
    std::size_t total = 0;
    for (int count; (count = gzread(file, block.data(), kBlockSize)) > 0;) {
        total += count;
        if (all) all->append(block, 0, count);
    }
    gzclose(file);
    return total;
}

void Gzip() {
    constexpr int kBlocks = 32;
    constexpr unsigned kPeerBuffer = 128 * 1024;
    std::string block = Table(kBlockSize, 1);
    const auto bareWrite = [&] {
        gzFile file = gzopen("b.gz", "wb9");
        for (int i = 0; i < kBlocks; ++i) gzwrite(file, block.data(), kBlockSize);
        gzclose(file);
    };
    Compare("gzip stream, writing 2 MiB", {[&] { WriteGzip(block, kBlocks); }}, "zlib", {bareWrite}, SpeedAtLeast(0.9),
            5);

    // Both sides read what ours wrote, and must agree on it.
    std::string ours;
    std::string theirs;
    ReadGzip(block, &ours);
    ReadBareGzip(block, kPeerBuffer, &theirs);
    // Equality alone would also hold if both readers stopped early at the same place, so the size
    // must be 32 * 65,536 = 2,097,152 as well.
    Check(ours == theirs && ours.size() == std::size_t{kBlocks} * kBlockSize ? S_OK : E_FAIL);
    std::size_t ourCount = 0;
    std::size_t theirCount = 0;
    const auto agree = [&] { return ourCount == theirCount ? std::string() : std::string("the counts read differ"); };
    const Side reading{[&] { ourCount = ReadGzip(block); }};
    Compare("gzip stream, reading 2 MiB", reading, "zlib", {[&] { theirCount = ReadBareGzip(block, 0); }, 1, agree},
            SpeedAtLeast(0.9));
    Compare("gzip stream, reading 2 MiB", reading, "zlib 128 KiB buffer",
            {[&] { theirCount = ReadBareGzip(block, kPeerBuffer); }, 1, agree}, SpeedAtLeast(1));
}

void AddToZip(const std::string& folder) {
    const auto archive = Create<IArchiveWrite>(CLSID_ZipArchive);
    Check(archive->CreateArchive(Path(folder + ".zip")));
    Check(archive->AddFolder(Path(folder)));
    Check(archive->CloseArchive());
}

/// A folder that does not exist yet, so that neither side pays for deleting.
std::string NewFolder() {
    static int count = 0;
    return "out" + std::to_string(++count);
}

void ExtractZip(const std::string& name) {
    const auto archive = Create<IArchiveRead>(CLSID_ZipArchive);
    Check(archive->OpenArchive(Path(name + ".zip")));
    Check(archive->ExtractAll(Path(NewFolder())));
}

Side ZipRoundTrip(const std::string& folder, double entries) {
    return {[folder] {
                AddToZip(folder);
                ExtractZip(folder);
            },
            entries};
}

void Zip() {
    // Given an existing archive, zip would update it, so each run deletes it first. The last
    // peer.zip stays for the extraction below.
    Compare("ZIP, adding 5,000 files", {[] { AddToZip("many"); }}, "zip -9",
            Command("rm -f peer.zip; zip -9qr peer.zip many"), SpeedAtLeast(0.9), 5);
    // The peer's command is built inside the lambda, so that each run gets a folder name of its
    // own.
    Compare("ZIP, extracting 5,000 files", {[] { ExtractZip("peer"); }}, "unzip",
            {[] { Command("unzip -q peer.zip -d " + NewFolder()).work(); }}, SpeedAtLeast(0.9), 11);
    // Work that grew with the square of the entries would cost five times as much per entry here,
    // far over the 1.5 allowed.
    Compare("ZIP both ways, per entry of 5,000", ZipRoundTrip("many", 5000), "of 1,000", ZipRoundTrip("few", 1000),
            CostAtMost(1.5), 3);
}

void SevenZip() {
    const auto add = [] {
        const auto archive = Create<IZipArchiveEx>(CLSID_SevenZipArchiveWrapper);
        Check(archive->CreateArchive(Path("a.7z")));
        Check(archive->AddFolder(Path("few"), VARIANT_TRUE));
    };
    Compare("7z, adding 1,000 files", {add}, "7z a",
            Command("rm -f b.7z; 7z a -ms=off -md=22 -m0=LZMA b.7z few >/dev/null"), CostAtMost(1.5), 3);
}

void Memory() {
    constexpr int kBlocks = 2048;
    constexpr double kLimit = 64;
    const auto gzip = [] {
        std::string block(kBlockSize, 'x');
        WriteGzip(block, kBlocks);
        ReadGzip(block);
    };
    Report("memory, gzip file of 128 MiB", PeakMemory(gzip), "limit", kLimit, "MiB", CostAtMost(1));
    MakeFiles("large", 1);
    // Grows the 1500-byte file to 128 MiB without writing the data; the added part reads as zeros.
    fs::resize_file("large/1.csv", std::uintmax_t{kBlocks} * kBlockSize);
    Report("memory, ZIP entry of 128 MiB", PeakMemory(ZipRoundTrip("large", 1).work), "limit", kLimit, "MiB",
           CostAtMost(1));
}

}  // namespace

void RunBenchmarks() {
    std::string folder = fs::temp_directory_path() / "vemo-bench-XXXXXX";
    // mkdtemp replaces the six X characters in place, so it needs the string's own buffer.
    Check(::mkdtemp(folder.data()) ? S_OK : E_FAIL);
    const auto start = fs::current_path();
    fs::current_path(folder);
    MakeFiles("many", 5000);
    MakeFiles("few", 1000);
    Memory();
    Gzip();
    Zip();
    SevenZip();
    // Steps out of the folder before it is deleted.
    fs::current_path(start);
    fs::remove_all(folder);
}

}  // namespace vemo::bench
