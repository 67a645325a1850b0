#include "documents.h"

namespace vemo::test {
namespace {

/// Aggregates a class of the library and shows only the listed interfaces, so the model cannot know it for its own.
template <class... Shown>
class Disguise final : public Implements<IUnknown> {
public:
    explicit Disguise(REFCLSID clsid) { Require(CoCreateInstance(clsid, this, CLSCTX_ALL, kIID, m_inner.put_void())); }

    HRESULT QueryInterface(REFIID iid, void** out) noexcept override {
        return ((iid == Shown::kIID) || ...) ? m_inner->QueryInterface(iid, out) : Implements::QueryInterface(iid, out);
    }

private:
    ComPtr<IUnknown> m_inner;
};

TEST(Model, WorksWithAHostsReaderAndWriter) {
    const std::string members = R"("a":[2.0,18446744073709551615,{"b":null}],"c":1.0,"d":1e+30,"e":"x")";
    const auto reader = As<IJSONReader>(Make<Disguise<IJSONReader, IJSONReader2>>(CLSID_JSONReader));
    const auto object = As<IJSONObjectEx>(ObjectFrom());
    ASSERT_OK(reader->ReadFromString(Text('{' + members + '}')));
    ASSERT_OK(object->ParseJSON(reader.get()));
    ASSERT_OK(object->AddUnknown(u"raw"_bstr, StreamOf("[ ]").get()));

    const auto stream = StreamOf();
    const auto writer =
        As<IJSONWriter>(Make<Disguise<IJSONWriter, IJSONWriter2, IJSONWriter3, IJSONWriterImpl>>(CLSID_JSONWriter));
    ASSERT_OK(writer->putref_OutputStream(stream.get()));
    EXPECT_OK(object->ToJSON(nullptr, writer.get()));
    EXPECT_EQ(BytesOf(*stream), '{' + members + R"(,"raw":[ ]})");
}

}  // namespace
}  // namespace vemo::test
