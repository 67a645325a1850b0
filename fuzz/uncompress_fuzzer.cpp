// zlib's inflation of a whole buffer. The first two bytes give the room for the output, the rest is the input.
#include <vector>

#include "fuzzing.h"
#include "vemo/archives.h"

namespace vemo::fuzz {

void Try(std::string_view input) {
    if (input.size() < 2) return;
    static const auto zlib = Create<IZlibCompression>(CLSID_Compression);
    const ULONG room = static_cast<unsigned char>(input[0]) << 8 | static_cast<unsigned char>(input[1]);
    const auto* packed = reinterpret_cast<const BYTE*>(input.data() + 2);
    const auto size = static_cast<ULONG>(input.size() - 2);

    // The output never runs past its room, and an answer that is not S_OK leaves the size alone.
    std::vector<BYTE> output(room + 16, 0xA5);
    ULONG produced = room;
    const HRESULT result = zlib->Uncompress(size, packed, &produced, output.data());
    for (std::size_t i = room; i < output.size(); ++i) Expect(output[i] == 0xA5);
    if (result != S_OK) {
        Expect(produced == room);
        return;
    }
    Expect(produced <= room);

    // What came out packs and comes back the same.
    ULONG bound = 0;
    Expect(zlib->GetCompressBound(static_cast<LONG>(produced), &bound) == S_OK);
    std::vector<BYTE> repacked(bound);
    ULONG repackedSize = bound;
    Expect(zlib->Compress(produced, output.data(), &repackedSize, repacked.data()) == S_OK);
    std::vector<BYTE> again(produced + 1);
    ULONG againSize = produced + 1;
    Expect(zlib->Uncompress(repackedSize, repacked.data(), &againSize, again.data()) == S_OK);
    Expect(againSize == produced && std::equal(again.begin(), again.begin() + produced, output.begin()));
}

}  // namespace vemo::fuzz
