#include "fuzzing.h"
#include "vemo/messages.h"
#include "vemo/xml.h"

namespace vemo::fuzz {
namespace {

/// The envelope that a message writes, if it can.
std::optional<std::string> EnvelopeOf(ISystemMessage& message) {
    const auto stream = StreamOf();
    if (message.WriteXML(stream.get()) != S_OK) return std::nullopt;
    return std::string(BytesOf(*stream));
}

}  // namespace

void Try(std::string_view input) {
    const auto message = Create<ISystemMessage>(CLSID_Message);
    if (FAILED(message->ReadXML(StreamOf(input).get()))) return;

    ComPtr<IXMLSerializeData> parameters;
    LONG count = 0;
    Expect(SUCCEEDED(message->get_Parameters(parameters.put())) && SUCCEEDED(parameters->get_Count(&count)));
    for (LONG i = 0; i < count; ++i) {
        Variant value;
        Expect(SUCCEEDED(parameters->GetVariant(i, &value)) || value.vt == VT_EMPTY);
    }

    // What a message writes, another reads, and writes again the same.
    const auto written = EnvelopeOf(*message);
    if (!written) return;
    const auto again = Create<ISystemMessage>(CLSID_Message);
    Expect(again->ReadXML(StreamOf(*written).get()) == S_OK);
    Expect(EnvelopeOf(*again) == written);
}

}  // namespace vemo::fuzz
