/*
 * Builds the table through which the tests and the reloading host walk the library's classes: for
 * each class its name, its CLSID, whether it is a singleton, and the interfaces it must answer. A
 * row is made by Row, which takes the interfaces as template arguments and points into an array
 * that kIdentifiers makes for that list. The finished rows leave this namespace only as the span
 * kClasses. The table is a statement of what is expected: the registration test compares its
 * CLSIDs with the registry, and other tests create objects and compare their answers with the row.
 */
#include "classes.h"

#include "vemo/archives.h"
#include "vemo/calendars.h"
#include "vemo/classify.h"
#include "vemo/collections.h"
#include "vemo/formats.h"
#include "vemo/json.h"
#include "vemo/messages.h"
#include "vemo/module.h"
#include "vemo/platform/automation.h"
#include "vemo/platform/categories.h"
#include "vemo/platform/com_ptr.h"
#include "vemo/platform/error_info.h"
#include "vemo/platform/stream.h"
#include "vemo/platform/unknown.h"
#include "vemo/platform/variant.h"
#include "vemo/scripting.h"
#include "vemo/services.h"
#include "vemo/streams.h"
#include "vemo/time.h"
#include "vemo/transport.h"
#include "vemo/xml.h"

namespace vemo::test {
namespace {

// One array for each distinct list of interfaces, holding their identifiers in the order given. As
// a variable template it has static storage, so a span over it stays valid for the whole run and
// may be part of a constant expression, which an array local to Row could not be. Rows with the
// same list share one array: Quantile, GeometricalInterval and NaturalBreaks all name IClassify
// and IClassifyGEN, and so point to the same two identifiers. The list may not be empty, since
// standard C++ has no array without elements. Each type named must have a static kIID that is
// usable at compile time.
template <class... Interfaces>
constexpr IID kIdentifiers[] = {Interfaces::kIID...};

// The interfaces are written out between the angle brackets, because nothing in the arguments
// could let them be deduced; the rest are plain arguments. A row keeps the name as a bare pointer,
// so pass a string literal or other text that lives as long as the table, while the CLSID is held
// by value. Leaving out the last argument means an ordinary class. For example, Row<ISet>("Set",
// CLSID_Set) gives the name "Set", that CLSID, false, and a span of one identifier.
template <class... Interfaces>
constexpr ClassRow Row(const char* name, REFCLSID clsid, bool isSingleton = false) {
    // The values are matched to the members of ClassRow by position, so this order must follow the
    // declaration in classes.h: a change there has to be repeated here. The span takes its length
    // from the array type, so no count is kept by hand: the row of DefinedInterval names seven
    // interfaces and gets a span of seven, and adding an eighth to the brackets is enough to
    // lengthen it.
    return {name, clsid, isSingleton, kIdentifiers<Interfaces...>};
}

// Gives the bare true at the end of a row a readable name. The flag does not configure the class;
// it says what the aggregation test expects. With it, creating the class inside an outer object
// must give CLASS_E_NOAGGREGATION, and two creations in a row on one thread must give the same
// object. Without it, aggregation must succeed and two creations must give different objects. A
// wrong flag therefore fails that test in either direction.
constexpr bool kSingleton = true;

// A class that is added to or removed from the library's registration needs the same change here,
// since the registered and the listed CLSIDs must be equal sets and no CLSID may occur twice. The
// name is checked too: "Set" must be reported as vemoSystem.Set.1, with ZipArchiveExtended left
// out of that check. List a base interface beside the one derived from it, as ISequentialStream
// beside IStream, because a class is asked for every identifier found in any row and must refuse
// those its own row lacks. So a new interface must be added to each class that answers it.
constexpr ClassRow kRows[] = {
    Row<IComponentCategoryManager, IComponentCategoryInfo>("ComponentCategoryManager", CLSID_ComponentCategoryManager),
    Row<ISequentialStream, IStream, ICompressedFileStream>("CompressedFileStream", CLSID_CompressedFileStream),
    Row<INumberFormat, INumberFormatOperations, IClone, IPersist, IPersistStream>("CurrencyFormat",
                                                                                  CLSID_CurrencyFormat),
    Row<INumberFormat, INumberFormatOperations, ICustomNumberFormat, IClone, IPersist, IPersistStream>(
        "CustomNumberFormat", CLSID_CustomNumberFormat),
    Row<INumberFormat, INumberFormatOperations, INumericFormat, INumericFormat2, IAngleFormat, IClone, IPersist,
        IPersistStream, IDocumentVersionSupportGEN, IXMLSerialize, IXMLVersionSupport>("AngleFormat",
                                                                                       CLSID_AngleFormat),
    Row<INumberFormat, INumberFormatOperations, INumericFormat, INumericFormat2, IPercentageFormat, IClone, IPersist,
        IPersistStream, IXMLSerialize, IXMLVersionSupport>("PercentageFormat", CLSID_PercentageFormat),
    Row<INumberFormat, INumberFormatOperations, IFractionFormat, IClone, IPersist, IPersistStream>(
        "FractionFormat", CLSID_FractionFormat),
    Row<INumberFormat, INumberFormatOperations, IScientificNumberFormat, IClone, IPersist, IPersistStream>(
        "ScientificFormat", CLSID_ScientificFormat),
    Row<INumberFormat, INumberFormatOperations, INumericFormat, INumericFormat2, IRateFormat, IClone, IPersist,
        IPersistStream, IXMLSerialize, IXMLVersionSupport>("RateFormat", CLSID_RateFormat),
    Row<IDateFormat, IDateFormat2, INumberFormat, IClone, IPersist, IPersistStream>("DateFormat", CLSID_DateFormat),
    Row<ISystemBridge>("SystemHelper", CLSID_SystemHelper, kSingleton),
    Row<IPersist, IPersistStream, IName, IFileName, IShortcutName>("ShortcutName", CLSID_ShortcutName),
    Row<IClassify, IClassifyGEN>("Quantile", CLSID_Quantile),
    Row<IClassify, IClassifyGEN, IClassifyMinMax, IClassifyMinMax2, IClassifyValidation, IIntervalRange,
        IIntervalRange2>("DefinedInterval", CLSID_DefinedInterval),
    Row<IClassify, IClassifyGEN, IClassifyValidation, IDeviationInterval, IDeviationInterval2>("StandardDeviation",
                                                                                               CLSID_StandardDeviation),
    Row<IClassify, IClassifyGEN>("GeometricalInterval", CLSID_GeometricalInterval),
    Row<IZlibCompression, ITextureCompression, IGlobeCompression>("Compression", CLSID_Compression),
    Row<IArray, IArray2, IXMLArray, IXMLSerialize>("Array", CLSID_Array),
    Row<IPropertySet, IPropertySet2, IPropertySetImpl, ICIMPersistStream, IJSONObjectSerialize, IClone, IPersist,
        IPersistStream, IXMLSerialize>("PropertySet", CLSID_PropertySet),
    Row<ISet>("Set", CLSID_Set),
    Row<ISequentialStream, IStream, IDocumentVersion, IObjectStream, IObjectStream2, IObjectStreamDebug,
        IObjectStreamRecorder>("ObjectStream", CLSID_ObjectStream),
    Row<IUID, IUIDAdmin, IDispatch, IPersist, IPersistStream, IXMLSerialize>("UID", CLSID_UID),
    Row<ICategoryFactory>("CategoryFactory", CLSID_CategoryFactory),
    Row<IGenerateStatistics, IStatisticsResults, IFrequencyStatistics>("BaseStatistics", CLSID_BaseStatistics),
    Row<INumberFormat, INumberFormatOperations, INumericFormat, INumericFormat2, IClone, IPersist, IPersistStream,
        IXMLSerialize, IXMLVersionSupport>("NumericFormat", CLSID_NumericFormat),
    Row<INumberFormat, INumberFormatOperations, IAngularConverter2, IDirectionFormat, IDirectionFormatDestination,
        IClone, IPersist, IPersistStream, IDocumentVersionSupport>("DirectionFormat", CLSID_DirectionFormat),
    Row<INumberFormat, INumberFormatOperations, INumericFormat, INumericFormat2, ILatLonFormat, ILatLonFormat2,
        ILatLonFormatAdmin, IClone, IPersist, IPersistStream, IDocumentVersionSupport, IXMLSerialize,
        IXMLVersionSupport>("LatLonFormat", CLSID_LatLonFormat),
    Row<ISequentialStream, IStream, IDocumentVersion, IBlobStream, IFile>("FileStream", CLSID_FileStream),
    Row<ISequentialStream, IStream, IDocumentVersion, IBlobStream, IFile>("BufferedFileStream",
                                                                          CLSID_BufferedFileStream),
    Row<ISequentialStream, IStream, IDocumentVersion, IBlobStream, IFile>("UnbufferedFileStream",
                                                                          CLSID_UnbufferedFileStream),
    Row<INameFactory>("NameFactory", CLSID_NameFactory),
    Row<IPersist, IPersistStream, IName, IFileName>("FileName", CLSID_FileName),
    Row<ISupportErrorInfo, ISequentialStream, IStream, IPersistStream, IDocumentVersion, IBlobStream, IMemoryBlobStream,
        IMemoryBlobStream2, IMemoryBlobStream3, IMemoryBlobStreamVariant>("MemoryBlobStream", CLSID_MemoryBlobStream),
    Row<ISupportErrorInfo, IExtensionManager, IExtensionManagerAdmin, IJITExtensionManager>(
        "ExtensionManager", CLSID_ExtensionManager, kSingleton),
    Row<IInputDeviceManager>("InputDeviceManager", CLSID_InputDeviceManager, kSingleton),
    Row<IFileNames, IFileNames2, IFileNamesImpl>("FileNames", CLSID_FileNames),
    Row<IByteSwapStreamIO>("ByteSwapStreamIO", CLSID_ByteSwapStreamIO),
    Row<IDocumentVersion, IVariantStream, IVariantStreamIO>("VariantStreamIO", CLSID_VariantStreamIO),
    Row<IErrorCollection, IErrorInfo, IErrorRecords>("VEMOExtendedErrorInfo", CLSID_VEMOExtendedErrorInfo),
    Row<IDoubleArray, IJSONArraySerialize, IClone, IPersist, IPersistStream, IDocumentVersionSupport, IXMLSerialize,
        IXMLVersionSupport>("DoubleArray", CLSID_DoubleArray),
    Row<ILongArray, IJSONArraySerialize, IClone, IPersist, IPersistStream, IDocumentVersionSupport, IXMLSerialize,
        IXMLVersionSupport>("LongArray", CLSID_LongArray),
    Row<ILongLongArray, ILongLongArrayImpl, IJSONArraySerialize, IClone, IPersist, IPersistStream,
        IDocumentVersionSupport, IXMLSerialize, IXMLVersionSupport, IXMLPreviousVersionSupport>("LongLongArray",
                                                                                                CLSID_LongLongArray),
    Row<IStringArray, IStringArrayImpl, IJSONArraySerialize, IClone, IPersist, IPersistStream, IDocumentVersionSupport,
        IXMLSerialize, IXMLVersionSupport>("StrArray", CLSID_StrArray),
    Row<IVarStringArray, IJSONArraySerialize, IClone, IPersist, IPersistStream, IDocumentVersionSupport, IXMLSerialize,
        IXMLVersionSupport>("VarStrArray", CLSID_VarStrArray),
    Row<IVariantArray, IJSONArraySerialize, IClone, IPersist, IPersistStream, IDocumentVersionSupport, IXMLSerialize,
        IXMLVersionSupport>("VarArray", CLSID_VarArray),
    Row<IVariantVector, ICPPVariantVector, IMarshal, IClone, IPersistStream>("VariantVector", CLSID_VariantVector),
    Row<IPropertySetProperty, IXMLSerialize>("PropertySetProperty", CLSID_PropertySetProperty),
    Row<IPropertySetPropertyArray, IXMLObjectArrayImpl, IJSONArraySerialize, IClone, IPersist, IPersistStream,
        IDocumentVersionSupport, IXMLSerialize, IXMLVersionSupport>("PropertySetPropertyArray",
                                                                    CLSID_PropertySetPropertyArray),
    Row<IPropertySetArray, IXMLObjectArrayImpl, IJSONArraySerialize, IClone, IPersist, IPersistStream,
        IDocumentVersionSupport, IXMLSerialize, IXMLVersionSupport>("PropertySetArray", CLSID_PropertySetArray),
    Row<IUnitConverter>("UnitConverter", CLSID_UnitConverter),
    Row<IAngularConverter, IAngularConverter2>("AngularConverter", CLSID_AngularConverter),
    Row<IObjectCopy>("ObjectCopy", CLSID_ObjectCopy),
    Row<IXMLSerialize, IXMLPersistedObject>("XMLPersistedObject", CLSID_XMLPersistedObject),
    Row<IMessageLogger, IMessageLogger2, IMessageLogger3, INamedSettings>("MessageLogger", CLSID_MessageLogger,
                                                                          kSingleton),
    Row<IScaleFormat, IScaleFormatAdmin, IClone, IPersist, IPersistStream, IDocumentVersionSupportGEN>(
        "ScaleFormat", CLSID_ScaleFormat),
    Row<IXmlNamespaceUtils>("XmlNamespaceUtils", CLSID_XmlNamespaceUtils),
    Row<IEnvironmentManager>("EnvironmentManager", CLSID_EnvironmentManager, kSingleton),
    Row<IArchiveConfig, IArchiveWrite, IArchiveRead, IArchiveRead2, IZipArchive, IZipArchive2, ISequentialStream,
        IStream>("ZipArchive", CLSID_ZipArchive),
    Row<IArchiveConfig, IArchiveWrite, IArchiveRead, IArchiveRead2, IZipArchive, IZipArchive2, ISequentialStream,
        IStream>("ZipArchiveExtended", CLSID_ZipArchiveExtended),
    Row<ITimerInfo, ITimerInfo2, IProcessInfo, IMemoryInfo, IDllInfo>("Profiler", CLSID_Profiler),
    Row<IPersistStream, IJobMessage, IXMLSerialize>("JobMessage", CLSID_JobMessage),
    Row<IJobMessages, IXMLObjectArrayImpl, IJSONArraySerialize, IClone, IPersist, IPersistStream,
        IDocumentVersionSupport, IXMLSerialize, IXMLVersionSupport>("JobMessages", CLSID_JobMessages),
    Row<ILog, ILog2, IXMLFileLog>("XMLFileLog", CLSID_XMLFileLog),
    Row<ITovSignonHelper>("TovSignonHelper", CLSID_TovSignonHelper),
    Row<ITalvikLocale>("TalvikLocale", CLSID_TalvikLocale),
    Row<IClone, IPersistStream, IDocumentVersionSupportGEN, ITime, ITime2, ITimeOffsetOperator, IXMLSerialize,
        IXMLVersionSupport>("Time", CLSID_Time),
    Row<IClone, IPersistStream, IDocumentVersionSupportGEN, ITimeDuration, IXMLSerialize, IXMLVersionSupport>(
        "TimeDuration", CLSID_TimeDuration),
    Row<ICIMPersistStream, IJSONObjectSerialize, IClone, IPersistStream, IDocumentVersionSupportGEN,
        ITimeOffsetOperator, ITimeValue, ITimeInstant, ITimeRelationalOperator, IXMLSerialize, IXMLVersionSupport>(
        "TimeInstant", CLSID_TimeInstant),
    Row<ICIMPersistStream, IJSONObjectSerialize, IClone, IPersistStream, IDocumentVersionSupportGEN,
        ITimeOffsetOperator, ITimeValue, ITimeExtent, ITimeRelationalOperator, IXMLSerialize, IXMLVersionSupport>(
        "TimeExtent", CLSID_TimeExtent),
    Row<IClone, IPersistStream, IDocumentVersionSupportGEN, ITimeZoneRule, IXMLSerialize, IXMLVersionSupport>(
        "TimeZoneRule", CLSID_TimeZoneRule),
    Row<IClone, IPersistStream, IDocumentVersionSupportGEN, ITimeZoneInfo, ITimeZoneInfoAdmin, IXMLSerialize,
        IXMLVersionSupport>("TimeZoneInfo", CLSID_TimeZoneInfo),
    Row<IClone, IPersistStream, IDocumentVersionSupportGEN, ILocaleInfo, IXMLSerialize, IXMLVersionSupport>(
        "LocaleInfo", CLSID_LocaleInfo),
    Row<ICIMPersistStream, IJSONObjectSerialize, IClone, IPersistStream, IDocumentVersionSupportGEN, ITimeReference,
        ITimeReferenceImpl, IXMLSerialize, IXMLVersionSupport>("TimeReference", CLSID_TimeReference),
    Row<ITimeZoneFactory, ITimeZoneFactory2, ITimeZoneFactory3>("TimeZoneFactory", CLSID_TimeZoneFactory, kSingleton),
    Row<IVEMOScriptEngine, IVEMOScriptEngineAdmin>("VEMOScriptEngine", CLSID_VEMOScriptEngine),
    Row<IZipArchive, IZipArchiveEx>("SevenZipArchiveWrapper", CLSID_SevenZipArchiveWrapper),
    Row<IXssPrevention>("XssPrevention", CLSID_XssPrevention),
    Row<ILongToLongMap>("LongToLongMap", CLSID_LongToLongMap),
    Row<ICIMPersistStream, IJSONObjectSerialize, IClone, IPersistStream, IDocumentVersionSupport, ITimestampOffset,
        IXMLSerialize>("TimestampOffset", CLSID_TimestampOffset),
    Row<IClassify, IClassifyGEN>("NaturalBreaks", CLSID_NaturalBreaks),
    Row<IClassify, IClassifyGEN, IClassifyMinMax, IClassifyMinMax2>("EqualInterval", CLSID_EqualInterval),
    Row<ISystemMessage, ISupportErrorInfo>("Message", CLSID_Message),
    Row<ISystemMessage, IBinaryMessageImpl, ISupportErrorInfo, IPersist, IPersistStream>("BinaryMessage",
                                                                                         CLSID_BinaryMessage),
    Row<ISupportErrorInfo, IMessageConnection, IMessageConnection2, IMessageConnection3, IMessageConnection4,
        IMessageConnection5, ICPPMessageConnection, IMessageConnectionConfig, IMessageConnectionHttp,
        IMessageConnectionREST, IMessageConnectionImpl, IHttpUtility>("MessageConnection", CLSID_MessageConnection),
    Row<IProxyServerInfo, IProxyServerInfo2, IProxyServerInfoImpl>("ProxyServerInfo", CLSID_ProxyServerInfo,
                                                                   kSingleton),
    Row<ISSLInfo, ISSLInfoImpl>("SSLInfo", CLSID_SSLInfo),
    Row<IHttpRequest>("HttpRequest", CLSID_HttpRequest),
    Row<IHttpRequest, IRESTRequest>("RESTRequest", CLSID_RESTRequest),
    Row<IHttpHeaders, IHttpHeadersImpl>("HttpHeaders", CLSID_HttpHeaders),
    Row<IRESTParameters, IRESTParametersImpl, ICPPRESTParametersHelper>("RESTParameters", CLSID_RESTParameters),
    Row<IMessageSupportHelperImpl>("MessageSupportHelperImpl", CLSID_MessageSupportHelperImpl),
    Row<ISequentialStream, IStream, IXMLStream, IXMLStreamImpl>("XMLStream", CLSID_XMLStream),
    Row<ISupportErrorInfo, IXMLReader, IXMLReader2, IXMLReader3, IXMLReaderImpl>("XMLReader", CLSID_XMLReader),
    Row<ISupportErrorInfo, IXMLTextReader>("XMLTextReader", CLSID_XMLTextReader),
    Row<IXMLAttributes, IXMLInitImpl>("XMLAttributes", CLSID_XMLAttributes),
    Row<IXMLNamespaces, IXMLInitImpl>("XMLNamespaces", CLSID_XMLNamespaces),
    Row<ISupportErrorInfo, IXMLTypeMapper, IXMLTypeMapper2, IXMLTypeMapper3, IXMLTypeMapperImpl>(
        "XMLTypeMapper", CLSID_XMLTypeMapper, kSingleton),
    Row<ISupportErrorInfo, IXMLSerializer, IXMLSerializerImpl>("XMLSerializer", CLSID_XMLSerializer),
    Row<ISupportErrorInfo, IXMLSerializerAlt>("XMLSerializerAlt", CLSID_XMLSerializerAlt),
    Row<ISupportErrorInfo, IXMLWriter, IXMLWriter2, IXMLWriter3>("XMLWriter", CLSID_XMLWriter),
    Row<IXMLFlags>("XMLFlags", CLSID_XMLFlags),
    Row<IJSONWriter, IJSONWriter2, IJSONWriter3, IJSONWriter4, IJSONWriterImpl, ICPPJSONWriterOptions,
        ISupportErrorInfo>("JSONWriter", CLSID_JSONWriter),
    Row<IAMFWriter, ISupportErrorInfo>("AMFWriter", CLSID_AMFWriter),
    Row<IJSONReader, IJSONReader2, IJSONReader3, IJSONReader4, ISupportErrorInfo>("JSONReader", CLSID_JSONReader),
    Row<IJSONArray, IJSONArray2, IJSONArrayEx, ISupportErrorInfo>("JSONArray", CLSID_JSONArray),
    Row<IJSONObject, IJSONObject2, IJSONObject3, IJSONObjectEx, IJSONTraversal, ISupportErrorInfo>("JSONObject",
                                                                                                   CLSID_JSONObject),
    Row<ISequentialStream, IStream, ICombinedStream>("CombinedStream", CLSID_CombinedStream),
    Row<IRESTResource>("CoRESTResource", CLSID_CoRESTResource),
    Row<IRESTOperation>("CoRESTOperation", CLSID_CoRESTOperation),
    Row<IRESTRequestHandler, IRESTDispatcher>("CoRESTDispatcher", CLSID_CoRESTDispatcher),
    Row<IJSONConverter>("JSONConverter", CLSID_JSONConverter),
};

}  // namespace

// This is the definition of the variable that classes.h declares extern. A const variable at
// namespace scope would otherwise be private to its source file, so the include of that header is
// what lets other files link to it. The rows themselves stay private, and callers see them through
// a span whose length follows the array: one more row reaches every loop over kClasses without a
// further change. Both the rows and the span are constants, so they are ready before any dynamic
// initialisation runs and can be used from static initialisers elsewhere.
const std::span<const ClassRow> kClasses = kRows;

}  // namespace vemo::test
