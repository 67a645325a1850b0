#include "server/object_map.h"

#include <bit>

#include "calendars/date_format.h"
#include "classify/base_statistics.h"
#include "classify/frequency_methods.h"
#include "classify/interval_methods.h"
#include "classify/standard_deviation.h"
#include "collections/arrays/array.h"
#include "collections/arrays/typed_arrays.h"
#include "collections/long_to_long_map.h"
#include "collections/properties/property_set.h"
#include "collections/properties/property_set_property.h"
#include "collections/set.h"
#include "collections/uid.h"
#include "collections/vector/variant_vector.h"
#include "formats/angle_format.h"
#include "formats/angular_converter.h"
#include "formats/currency_format.h"
#include "formats/custom_number_format.h"
#include "formats/direction_format.h"
#include "formats/fraction_format.h"
#include "formats/lat_lon_format.h"
#include "formats/numeric_format.h"
#include "formats/percentage_format.h"
#include "formats/rate_format.h"
#include "formats/scale_format.h"
#include "formats/scientific_format.h"
#include "formats/talvik_locale.h"
#include "formats/unit_converter.h"
#include "json/amf/amf_writer.h"
#include "json/json_converter.h"
#include "json/model/json_array.h"
#include "json/model/json_object.h"
#include "json/reader/json_reader.h"
#include "json/writer/json_writer.h"
#include "messages/calls/binary_message.h"
#include "messages/dispatch/co_rest_dispatcher.h"
#include "messages/dispatch/co_rest_operation.h"
#include "messages/dispatch/co_rest_resource.h"
#include "messages/html/xss_prevention.h"
#include "messages/http/http_headers.h"
#include "messages/http/http_request.h"
#include "messages/rest/rest_parameters.h"
#include "messages/rest/rest_request.h"
#include "messages/soap/message.h"
#include "messages/soap/xml_serializer_alt.h"
#include "module/category_factory.h"
#include "module/class_factory.h"
#include "module/component_category_manager.h"
#include "module/extended_error_info.h"
#include "services/environment_manager.h"
#include "services/extension_manager.h"
#include "services/file_name.h"
#include "services/file_names.h"
#include "services/input_device_manager.h"
#include "services/job_message.h"
#include "services/message_logger.h"
#include "services/name_factory.h"
#include "services/profiler.h"
#include "services/script_engine.h"
#include "services/system_helper.h"
#include "streams/archives/seven_zip/seven_zip_archive_wrapper.h"
#include "streams/archives/zip/zip_archive.h"
#include "streams/byte_swap_stream_io.h"
#include "streams/combined_stream.h"
#include "streams/compression/compressed_file_stream.h"
#include "streams/compression/compression.h"
#include "streams/file_stream.h"
#include "streams/memory_blob_stream.h"
#include "streams/object_copy.h"
#include "streams/object_stream.h"
#include "streams/variant_stream_io.h"
#include "time/date_time.h"
#include "time/locale_info.h"
#include "time/time_duration.h"
#include "time/time_extent.h"
#include "time/time_instant.h"
#include "time/time_reference.h"
#include "time/time_zone_factory.h"
#include "time/time_zone_info.h"
#include "time/time_zone_rule.h"
#include "time/timestamp_offset.h"
#include "transport/message_connection.h"
#include "transport/settings/message_support_helper_impl.h"
#include "transport/settings/proxy_server_info.h"
#include "transport/settings/ssl_info.h"
#include "transport/settings/tov_signon_helper.h"
#include "xml/attributes.h"
#include "xml/file_log.h"
#include "xml/flags.h"
#include "xml/namespace_utils.h"
#include "xml/namespaces.h"
#include "xml/persisted_object.h"
#include "xml/reader.h"
#include "xml/serializer.h"
#include "xml/stream.h"
#include "xml/text_reader.h"
#include "xml/type_mapper.h"
#include "xml/writer.h"

namespace vemo {
namespace {

template <class T, class Factory>
Factory factoryOf([]() -> Unknown* { return Make<T>().detach(); });

template <class T, class Factory = ClassFactory>
constexpr ObjectMapEntry Row(const char16_t* name, const CATID* category = nullptr) {
    return {T::kClass.id, name, &factoryOf<T, Factory>, category};
}

// clang-format off
constexpr ObjectMapEntry kObjectMap[] = {
    Row<ComponentCategoryManager>(u"ComponentCategoryManager"),
    Row<CompressedFileStream>(u"CompressedFileStream"),
    Row<CurrencyFormat>(u"CurrencyFormat"),
    Row<CustomNumberFormat>(u"CustomNumberFormat"),
    Row<AngleFormat>(u"AngleFormat"),
    Row<PercentageFormat>(u"PercentageFormat"),
    Row<FractionFormat>(u"FractionFormat"),
    Row<ScientificFormat>(u"ScientificFormat"),
    Row<RateFormat>(u"RateFormat"),
    Row<DateFormat>(u"DateFormat"),
    Row<SystemHelper, SingletonClassFactory>(u"SystemHelper"),
    Row<ShortcutName>(u"ShortcutName"),
    Row<Quantile>(u"Quantile", &ClassifyMethodCategory),
    Row<DefinedInterval>(u"DefinedInterval", &ClassifyMethodCategory),
    Row<StandardDeviation>(u"StandardDeviation", &ClassifyMethodCategory),
    Row<GeometricalInterval>(u"GeometricalInterval", &ClassifyMethodCategory),
    Row<Compression>(u"Compression"),
    Row<Array>(u"Array"),
    Row<PropertySet>(u"PropertySet"),
    Row<Set>(u"Set"),
    Row<ObjectStream>(u"ObjectStream"),
    Row<UID>(u"UID"),
    Row<CategoryFactory>(u"CategoryFactory"),
    Row<BaseStatistics>(u"BaseStatistics"),
    Row<NumericFormat>(u"NumericFormat"),
    Row<DirectionFormat>(u"DirectionFormat"),
    Row<LatLonFormat>(u"LatLonFormat"),
    Row<FileStream>(u"FileStream"),
    Row<BufferedFileStream>(u"BufferedFileStream"),
    Row<UnbufferedFileStream>(u"UnbufferedFileStream"),
    Row<NameFactory>(u"NameFactory"),
    Row<FileName>(u"FileName"),
    Row<MemoryBlobStream>(u"MemoryBlobStream"),
    Row<ExtensionManager, SingletonClassFactory>(u"ExtensionManager"),
    Row<InputDeviceManager, SingletonClassFactory>(u"InputDeviceManager"),
    Row<FileNamesCom>(u"FileNames"),
    Row<ByteSwapStreamIO>(u"ByteSwapStreamIO"),
    Row<VariantStreamIO>(u"VariantStreamIO"),
    Row<VEMOExtendedErrorInfo>(u"VEMOExtendedErrorInfo"),
    Row<DoubleArray>(u"DoubleArray"),
    Row<LongArray>(u"LongArray"),
    Row<LongLongArray>(u"LongLongArray"),
    Row<StrArray>(u"StrArray"),
    Row<VarStrArray>(u"VarStrArray"),
    Row<VarArray>(u"VarArray"),
    Row<VariantVector>(u"VariantVector"),
    Row<PropertySetProperty>(u"PropertySetProperty"),
    Row<PropertySetPropertyArray>(u"PropertySetPropertyArray"),
    Row<PropertySetArray>(u"PropertySetArray"),
    Row<UnitConverter>(u"UnitConverter"),
    Row<AngularConverter>(u"AngularConverter"),
    Row<ObjectCopy>(u"ObjectCopy"),
    Row<XMLPersistedObject>(u"XMLPersistedObject"),
    Row<MessageLogger, SingletonClassFactory>(u"MessageLogger"),
    Row<ScaleFormat>(u"ScaleFormat"),
    Row<XmlNamespaceUtils>(u"XmlNamespaceUtils"),
    Row<EnvironmentManager, SingletonClassFactory>(u"EnvironmentManager"),
    Row<ZipArchive>(u"ZipArchive"),
    Row<ZipArchiveExtended>(u"ZipArchiveExtended"),
    Row<Profiler>(u"Profiler"),
    Row<JobMessage>(u"JobMessage"),
    Row<JobMessages>(u"JobMessages"),
    Row<XMLFileLog>(u"XMLFileLog"),
    Row<TovSignonHelper>(u"TovSignonHelper"),
    Row<TalvikLocale>(u"TalvikLocale"),
    Row<Time>(u"Time"),
    Row<TimeDuration>(u"TimeDuration"),
    Row<TimeInstant>(u"TimeInstant"),
    Row<TimeExtent>(u"TimeExtent"),
    Row<TimeZoneRule>(u"TimeZoneRule"),
    Row<TimeZoneInfo>(u"TimeZoneInfo"),
    Row<LocaleInfo>(u"LocaleInfo"),
    Row<TimeReference>(u"TimeReference"),
    Row<TimeZoneFactory, SingletonClassFactory>(u"TimeZoneFactory"),
    Row<VEMOScriptEngine>(u"VEMOScriptEngine"),
    Row<SevenZipArchiveWrapper>(u"SevenZipArchiveWrapper"),
    Row<XssPrevention>(u"XssPrevention"),
    Row<LongToLongMap>(u"LongToLongMap"),
    Row<TimestampOffset>(u"TimestampOffset"),
    Row<NaturalBreaks>(u"NaturalBreaks", &ClassifyMethodCategory),
    Row<EqualInterval>(u"EqualInterval", &ClassifyMethodCategory),
    Row<Message>(u"Message"),
    Row<BinaryMessage>(u"BinaryMessage"),
    Row<MessageConnection>(u"MessageConnection"),
    Row<ProxyServerInfo, SingletonClassFactory>(u"ProxyServerInfo"),
    Row<SSLInfo>(u"SSLInfo"),
    Row<HttpRequest>(u"HttpRequest"),
    Row<RESTRequest>(u"RESTRequest"),
    Row<HttpHeaders>(u"HttpHeaders"),
    Row<RESTParameters>(u"RESTParameters"),
    Row<MessageSupportHelperImpl>(u"MessageSupportHelperImpl"),
    Row<XMLStream>(u"XMLStream"),
    Row<XMLReader>(u"XMLReader"),
    Row<XMLTextReader>(u"XMLTextReader"),
    Row<XMLAttributes>(u"XMLAttributes"),
    Row<XMLNamespaces>(u"XMLNamespaces"),
    Row<XMLTypeMapper, SingletonClassFactory>(u"XMLTypeMapper"),
    Row<XMLSerializer>(u"XMLSerializer"),
    Row<XMLSerializerAlt>(u"XMLSerializerAlt"),
    Row<XMLWriter>(u"XMLWriter"),
    Row<XMLFlags>(u"XMLFlags"),
    Row<JSONWriter>(u"JSONWriter"),
    Row<AMFWriter>(u"AMFWriter"),
    Row<JSONReader>(u"JSONReader"),
    Row<JSONArray>(u"JSONArray"),
    Row<JSONObject>(u"JSONObject"),
    Row<CombinedStream>(u"CombinedStream"),
    Row<CoRESTResource>(u"CoRESTResource"),
    Row<CoRESTOperation>(u"CoRESTOperation"),
    Row<CoRESTDispatcher>(u"CoRESTDispatcher"),
    Row<JSONConverter>(u"JSONConverter"),
};
// clang-format on

/// An open-addressing index of the map by the first field of the identifier. It is at most half full.
class ClassIndex {
public:
    constexpr ClassIndex() {
        for (const ObjectMapEntry& entry : kObjectMap) {
            std::size_t slot = entry.clsid.Data1 % kSlots;
            while (m_slots[slot]) slot = (slot + 1) % kSlots;
            m_slots[slot] = &entry;
        }
    }

    const ObjectMapEntry* Find(REFCLSID clsid) const noexcept {
        std::size_t slot = clsid.Data1 % kSlots;
        while (m_slots[slot] && m_slots[slot]->clsid != clsid) slot = (slot + 1) % kSlots;
        return m_slots[slot];
    }

private:
    static constexpr std::size_t kSlots = std::bit_ceil(2 * std::size(kObjectMap));
    const ObjectMapEntry* m_slots[kSlots]{};
};

constexpr ClassIndex kClassIndex;

}  // namespace

std::span<const ObjectMapEntry> ObjectMap() noexcept { return kObjectMap; }

const ObjectMapEntry* FindClass(REFCLSID clsid) noexcept { return kClassIndex.Find(clsid); }

}  // namespace vemo
