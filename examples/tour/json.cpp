#include "vemo/json.h"

#include "tour.h"

namespace tour {
namespace {

void ShowJson() {
    const BSTR text = uR"({"name": "Harbour light", "position": [10.75, 59.9], "range": 12})"_bstr;

    // The reader finds one value without building a document.
    const auto reader = Create<IJSONReader>(CLSID_JSONReader);
    Check(reader->ReadFromString(text));
    VARIANT_BOOL found = VARIANT_FALSE;
    Check(reader->MoveToProperty(u"range"_bstr, &found));
    LONG range = 0;
    Check(reader->ReadLong(&range));
    Show("range", std::to_string(range));

    // The model is parsed, changed in place and written again.
    const auto light = Create<IJSONObject>(CLSID_JSONObject);
    Check(light->ParseString(text));
    ComPtr<IJSONArray> position;
    Check(light->GetValueAsArray(u"position"_bstr, position.put(), nullptr));
    Check(position->AddDoubleWithPrecision(100.0 / 7, 2));
    Check(light->DeleteMember(u"range"_bstr));
    BString written;
    Check(light->ToJSONString(nullptr, written.put()));
    Show("with a height", written.view());
}

const Chapter kChapter{6, "JSON", ShowJson};

}  // namespace
}  // namespace tour
