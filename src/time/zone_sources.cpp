#include "time/zone_sources.h"

#include "hubkit/format.h"
#include "hubkit/installation.h"
#include "time/object_arrays.h"
#include "time/time_zone_info.h"

namespace vemo {
namespace {

constexpr StringView kZonesKey = u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Time Zones";

struct REG_TZI_FORMAT {
    LONG Bias;
    LONG StandardBias;
    LONG DaylightBias;
    SYSTEMTIME StandardDate;
    SYSTEMTIME DaylightDate;
};

/// A value of any type, as the bytes of a `T`. Nothing when it is too long; a short one is filled up with zeros.
template <class T>
std::optional<T> ReadBytes(const RegKey& key, StringView name) {
    const auto value = key.Read(name);
    if (!value || value->data.size() > sizeof(T)) return std::nullopt;
    std::array<BYTE, sizeof(T)> bytes{};
    std::ranges::copy(value->data, bytes.begin());
    return std::bit_cast<T>(bytes);
}

String ReadText(const RegKey& key, StringView name) {
    using Buffer = std::array<char16_t, 512>;
    const Buffer units = ReadBytes<Buffer>(key, name).value_or(Buffer{});
    return {units.begin(), std::ranges::find(units, u'\0')};
}

std::optional<TIME_ZONE_INFORMATION> ReadRule(const RegKey& key, StringView name) {
    const auto rule = ReadBytes<REG_TZI_FORMAT>(key, name);
    if (!rule) return std::nullopt;
    return TIME_ZONE_INFORMATION{rule->Bias,        {}, rule->StandardDate, rule->StandardBias, {}, rule->DaylightDate,
                                 rule->DaylightBias};
}

void ReadDynamicRules(const RegKey& key, ZoneRecord& record) {
    const auto first = ReadBytes<LONG>(key, u"FirstEntry");
    const auto last = ReadBytes<LONG>(key, u"LastEntry");
    if (!first || !last) return;
    for (const String& name : key.ValueNames()) {
        const LONG year = AsLong(name);
        if (year < std::max(*first, 0) || year > std::min<LONG>(*last, INT16_MAX) || name != Format("{}", year))
            continue;
        if (const auto rule = ReadRule(key, name)) record.dynamicRules[year] = *rule;
    }
}

ZoneRecord ReadZone(const RegKey& key, const String& id) {
    ZoneRecord record;
    record.WindowsID = id;
    record.DisplayName = ReadText(key, u"Display");
    record.defaultRule = ReadRule(key, u"TZI").value_or(TIME_ZONE_INFORMATION{});
    record.defaultRule.StandardName = RuleName(ReadText(key, u"Std"));
    record.defaultRule.DaylightName = RuleName(ReadText(key, u"Dlt"));
    ReadDynamicRules(key.Open(u"Dynamic DST"), record);
    return record;
}

HRESULT OpenXmlFile(StringView path, ComPtr<IXMLReader>& reader) {
    ComPtr<IXMLStream> stream;
    RETURN_IF_FAILED(CreateOrFail(stream, CLSID_XMLStream));
    RETURN_IF_FAILED(CreateOrFail(reader, CLSID_XMLReader));
    RETURN_IF_FAILED(stream->LoadFromFile(BString(path)));
    return reader->ReadFrom(stream.get());
}

/// Null when there is none.
HRESULT ReadAttribute(IXMLAttributes& attributes, BSTR name, BString& value) noexcept {
    LONG index = -1;
    RETURN_IF_FAILED(attributes.FindAttribute(name, nullptr, &index));
    return index >= 0 ? attributes.get_Value(index, value.put()) : S_OK;
}

HRESULT ReadMapEntry(IXMLReader& reader, const ZoneTable& zones, ZoneIdMap& map) {
    BString name;
    RETURN_IF_FAILED(reader.get_LocalName(name.put()));
    if (name.view() != u"TimeZoneIDsMap") return S_OK;
    ComPtr<IXMLAttributes> attributes;
    BString windowsId;
    BString ianaId;
    RETURN_IF_FAILED(reader.get_Attributes(attributes.put()));
    RETURN_IF_FAILED(ReadAttribute(*attributes, u"WindowsID"_bstr, windowsId));
    RETURN_IF_FAILED(ReadAttribute(*attributes, u"OlsonID"_bstr, ianaId));
    if (zones.contains(windowsId.view())) map[String(ianaId.view())] = windowsId.view();
    return S_OK;
}

}  // namespace

SharedZoneTable AddUtcZone(ZoneTable zones) {
    const ZoneRecord utc = UtcZoneRecord();
    zones.try_emplace(utc.WindowsID, utc);
    return std::make_shared<const ZoneTable>(std::move(zones));
}

SharedZoneTable ReadRegistryZones() {
    const RegKey key = OpenVersionedRegKey(HKEY_LOCAL_MACHINE, kZonesKey);
    if (!key) return {SharedZoneTable(), &BuiltInZones()};  // It owns nothing: the table outlives every factory.
    ZoneTable zones;
    for (const String& id : key.SubKeyNames()) {
        if (const RegKey zone = key.Open(id)) zones[id] = ReadZone(zone, id);
    }
    return AddUtcZone(std::move(zones));
}

HRESULT ReadOverrideZones(StringView path, SharedZoneTable& zones) {
    ComPtr<IXMLReader> reader;
    ComPtr<IXMLSerializer> serializer;
    ComPtr<IUnknown> array;
    RETURN_IF_FAILED(OpenXmlFile(path, reader));
    RETURN_IF_FAILED(CreateOrFail(serializer, CLSID_XMLSerializer));
    RETURN_IF_FAILED(serializer->ReadObjectOfType(reader.get(), nullptr, nullptr, c_bstr_xml_ns_vemo,
                                                  u"ArrayOfTimeZoneInfo"_bstr, array.put()));
    ZoneTable read;
    const auto file = [&](const TimeZoneInfo& zone) { read[zone.Record().WindowsID] = zone.Record(); };
    RETURN_IF_FAILED(ForEachElement<TimeZoneInfo>(array.get(), file));
    zones = AddUtcZone(std::move(read));
    return S_OK;
}

HRESULT WriteZones(const ZoneTable& zones, StringView path) {
    ComPtr<IArray> array;
    RETURN_IF_FAILED(CreateXmlArray(u"TimeZoneInfo"_bstr, array));
    for (const auto& [id, record] : zones) RETURN_IF_FAILED(array->Add(Make<TimeZoneInfo>(record)->AsUnknown()));

    ComPtr<IXMLStream> stream;
    ComPtr<IXMLWriter> writer;
    ComPtr<IXMLSerializer> serializer;
    RETURN_IF_FAILED(CreateOrFail(stream, CLSID_XMLStream));
    RETURN_IF_FAILED(CreateOrFail(writer, CLSID_XMLWriter));
    RETURN_IF_FAILED(CreateOrFail(serializer, CLSID_XMLSerializer));
    RETURN_IF_FAILED(writer->WriteTo(Query<IStream>(stream).get()));
    RETURN_IF_FAILED(writer->WriteXMLDeclaration());
    RETURN_IF_FAILED(
        serializer->WriteObject(writer.get(), nullptr, nullptr, u"VemoTimeZoneInformation"_bstr, nullptr, array.get()));
    return stream->SaveToFile(BString(path));
}

HRESULT ReadZoneIdMap(StringView path, const ZoneTable& zones, ZoneIdMap& map) {
    ComPtr<IXMLReader> reader;
    BString name;
    RETURN_IF_FAILED(OpenXmlFile(path, reader));
    RETURN_IF_FAILED(reader->get_LocalName(name.put()));
    if (name.view() != u"TimeZoneIDsMapping") return S_OK;
    for (HRESULT moved = reader->OpenElement(); SUCCEEDED(moved); moved = reader->NextElement())
        RETURN_IF_FAILED(ReadMapEntry(*reader, zones, map));
    return S_OK;
}

}  // namespace vemo
