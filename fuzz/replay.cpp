// Stands in for libFuzzer in the tests: gives a target each file of a folder once.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    int seeds = 0;
    for (const auto& seed : std::filesystem::directory_iterator(argv[1])) {
        std::fprintf(stderr, "%s\n", seed.path().c_str());
        std::ifstream file(seed.path(), std::ios::binary);
        const std::vector<std::uint8_t> bytes(std::istreambuf_iterator<char>(file), {});
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
        ++seeds;
    }
    return seeds == 0;
}
