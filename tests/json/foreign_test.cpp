/*
 * Checks the JSON model against readers and writers it can't recognise as the library's own, and
 * the lifetime of strings that containers share. Disguise wraps a library class so that the model
 * has to go through its public interfaces. The lifetime tests keep a part of a document, drop or
 * change the rest, and then read the part again.
 */
#include "documents.h"

namespace vemo::test {
namespace {

/// Aggregates a class of the library and shows only the listed interfaces, so the model cannot know it for its own.
template <class... Shown>
class Disguise final : public Implements<IUnknown> {
public:
    // COM lets an aggregated object be created only through IUnknown, which is what kIID stands
    // for here. Passing `this` as the outer object sends QueryInterface calls made on the inner
    // interfaces back to this class.
    explicit Disguise(REFCLSID clsid) { Require(CoCreateInstance(clsid, this, CLSCTX_ALL, kIID, m_inner.put_void())); }

    HRESULT QueryInterface(REFIID iid, void** out) noexcept override {
        // A listed interface comes from the inner object. Any other request is answered by this
        // class alone, so it fails for interfaces the inner object has but the list leaves out.
        return ((iid == Shown::kIID) || ...) ? m_inner->QueryInterface(iid, out) : Implements::QueryInterface(iid, out);
    }

private:
    ComPtr<IUnknown> m_inner;
};

TEST(Model, WorksWithAHostsReaderAndWriter) {
    // The numbers must come back as they were written: 2.0 keeps its fraction, and
    // 18446744073709551615 is the largest unsigned 64-bit value.
    const std::string members = R"("a":[2.0,18446744073709551615,{"b":null}],"c":1.0,"d":1e+30,"e":"x")";
    const auto reader = As<IJSONReader>(Make<Disguise<IJSONReader, IJSONReader2>>(CLSID_JSONReader));
    const auto object = As<IJSONObjectEx>(ObjectFrom());
    ASSERT_OK(reader->ReadFromString(Text('{' + members + '}')));
    ASSERT_OK(object->ParseJSON(reader.get()));
    // A stream added as a value is copied into the output as it stands, so the space in "[ ]"
    // survives.
    ASSERT_OK(object->AddUnknown(u"raw"_bstr, StreamOf("[ ]").get()));

    const auto stream = StreamOf();
    const auto writer =
        As<IJSONWriter>(Make<Disguise<IJSONWriter, IJSONWriter2, IJSONWriter3, IJSONWriterImpl>>(CLSID_JSONWriter));
    ASSERT_OK(writer->putref_OutputStream(stream.get()));
    EXPECT_OK(object->ToJSON(nullptr, writer.get()));
    EXPECT_EQ(BytesOf(*stream), '{' + members + R"(,"raw":[ ]})");
}

std::string Quoted(std::size_t size, char fill) { return '"' + std::string(size, fill) + '"'; }

// Strings share the memory of their parse, in blocks of a few sizes; the large ones get blocks of their own.
TEST(Model, StringsOfAnySizeOutliveTheirDocumentWhicheverReaderReadThem) {
    for (const std::size_t size : {0u, 1u, 2040u, 8187u, 8188u, 8189u, 16383u, 32763u, 32764u, 100'000u, 1u << 20}) {
        std::string small = "[";
        // The 300 short strings run from 0 to 36 letters, which puts the long one at index 300 and
        // "zzz" at 301.
        for (std::size_t i = 0; i < 300; ++i) small += Quoted(i % 37, 'a' + i % 26) + ',';
        small += Quoted(size, 'q') + ',' + Quoted(3, 'z') + ']';
        const std::string text = R"({"o":[)" + small + R"(,{"k":)" + Quoted(size, 'k') + R"(}],"t":)" +
                                 Quoted(size, 't') + R"(,"after":)" + small + "}";
        // The same text is read by ParseString, by the library's reader and by a disguised one.
        for (int reader = 0; reader < 3; ++reader) {
            auto object = As<IJSONObjectEx>(ObjectFrom());
            if (reader == 0) {
                ASSERT_OK(As<IJSONObject>(object)->ParseString(Text(text)));
            } else if (reader == 1) {
                ASSERT_OK(object->ParseJSON(ReaderOf(text).get()));
            } else {
                const auto host = As<IJSONReader>(Make<Disguise<IJSONReader, IJSONReader2>>(CLSID_JSONReader));
                ASSERT_OK(host->ReadFromString(Text(text)));
                ASSERT_OK(object->ParseJSON(host.get()));
            }
            ComPtr<IJSONArray> part;
            ASSERT_OK(As<IJSONObject>(object)->GetValueAsArray(u"o"_bstr, part.put(), nullptr));
            Variant t;
            VARIANT_BOOL found = VARIANT_FALSE;
            ASSERT_OK(As<IJSONObject>(object)->GetValue(u"t"_bstr, &t, &found));
            // A second parse replaces the content while `part` and `t` still hold pieces of the
            // first, which must stay intact.
            ASSERT_OK(As<IJSONObject>(object)->ParseString(u"{\"n\":[\"new\"]}"_bstr));
            EXPECT_EQ(JsonOf(object), R"({"n":["new"]})");
            object = nullptr;
            EXPECT_EQ(JsonOf(part), "[" + small + R"(,{"k":)" + Quoted(size, 'k') + "}]") << size << reader;
            EXPECT_EQ(ToUtf8(ViewToNul(t.bstrVal)), std::string(size, 't'));
            // The length is checked up to the first zero and by the BSTR's own prefix, since both
            // must be right.
            EXPECT_EQ(SysStringLen(t.bstrVal), size);
            ComPtr<IJSONArray> inner;
            ASSERT_OK(part->GetValueAsArray(0, inner.put(), nullptr));
            // Empties the outer array while `inner` is still held, so the inner array must keep
            // its strings alive by itself.
            ASSERT_OK(part->DeleteAll());
            BString s;
            ASSERT_OK(inner->GetValueAsString(300, s.put(), &found));
            EXPECT_EQ(s.view().size(), size);
            ASSERT_OK(As<IJSONArrayEx>(inner)->SetValueAt(300, Variant(u"set")));
            // The long string still follows "set", so here SetValueAt inserts at index 300 and
            // moves the rest up.
            EXPECT_NE(JsonOf(inner).find(R"("set",)" + Quoted(size, 'q') + R"(,"zzz"])"), std::string::npos);
        }
    }
}

// A host's reader hands over strings of its own, which the containers packed around them must free, also when they
// are replaced or the text breaks off.
TEST(Model, PackedContainersFreeTheStringsOfAHostsReader) {
    // `kept` is the whole array after the parse and `part` its element 1. When a parse fails, the
    // finished elements stay and the one being read is dropped: ["cut", leaves no trace.
    const struct {
        const char* text;
        HRESULT result;
        const char* kept;
        const char* part;
    } cases[] = {
        {R"([["x",{"b":"y"}],{"a":["z"],"a":[["p"]]},{"d":"e","d":"f"}])", S_OK,
         R"([["x",{"b":"y"}],{"a":[["p"]]},{"d":"f"}])", R"({"a":[["p"]]})"},
        {R"([["x","y"],{"a":["z"]},["cut",)", E_UNEXPECTED, R"([["x","y"],{"a":["z"]}])", R"({"a":["z"]})"},
        {R"([["x","y"],{"a":["z"]},{"a":"b","a":1}])", E_FAIL, R"([["x","y"],{"a":["z"]}])", R"({"a":["z"]})"}};
    for (const auto& [text, result, kept, held] : cases) {
        const auto reader = As<IJSONReader>(Make<Disguise<IJSONReader, IJSONReader2>>(CLSID_JSONReader));
        ASSERT_OK(reader->ReadFromString(Text(text)));
        auto array = As<IJSONArrayEx>(ArrayFrom());
        // Set on the array, this also reaches the objects inside it; the first row needs it for
        // its repeated names.
        ASSERT_OK(array->put_AllowReplace(VARIANT_TRUE));
        EXPECT_RESULT(As<IJSONArray>(array)->ParseJSON(reader.get()), result) << text;
        ComPtr<IJSONObject> part;
        ASSERT_OK(As<IJSONArray>(array)->GetValueAsObject(1, part.put(), nullptr));
        EXPECT_EQ(JsonOf(As<IJSONArray>(array)), kept);
        // Releases the array first, so the object must live on without it.
        array = nullptr;
        EXPECT_EQ(JsonOf(part), held);
    }
}

}  // namespace
}  // namespace vemo::test
