#include "fuzzing.h"
#include "vemo/messages.h"
#include "vemo/xml.h"

void vemo::fuzz::Try(std::string_view input) {
    const auto message = Create<ISystemMessage>(CLSID_Message);
    if (FAILED(message->ReadXML(StreamOf(input).get()))) return;

    ComPtr<IXMLSerializeData> parameters;
    LONG count = 0;
    Expect(SUCCEEDED(message->get_Parameters(parameters.put())) && SUCCEEDED(parameters->get_Count(&count)));
    for (LONG i = 0; i < count; ++i) {
        Variant value;
        Expect(SUCCEEDED(parameters->GetVariant(i, &value)) || value.vt == VT_EMPTY);
    }
    message->WriteXML(StreamOf().get());
}
