// A host's own readers and lists, which we can reach through their interfaces only.
#include "documents.h"

namespace vemo::test {
namespace {

/// Passes calls on to an object of ours without letting it be seen, and fails one of them on request.
template <class I>
struct Front : Implements<I> {
    // The counter is held by reference so that a reader and the lists it hands out draw on one
    // sequence, and a failure can fall on a call to either. It must outlive the fronts made with
    // it.
    Front(ComPtr<I> inner, int& callsBeforeFailure) : inner(std::move(inner)), callsBeforeFailure(callsBeforeFailure) {}

    template <class Method, class... Arguments>
    HRESULT Pass(Method method, Arguments... arguments) noexcept {
        // Fails the one call that finds the counter at 0, since the counter then goes on below
        // zero. Started at 2, it lets two calls through, fails the third and stands at -1, by
        // which SweepCalls knows that the failure took place.
        return callsBeforeFailure-- == 0 ? E_OUTOFMEMORY : (inner.get()->*method)(arguments...);
    }

    ComPtr<I> inner;
    int& callsBeforeFailure;
};

// The methods that read reach the inner list. Those that change or search it answer E_NOTIMPL
// without going through Pass, so they use up no turn of the sweep.
struct HostAttributes : Front<IXMLAttributes> {
    using Front::Front;
    using I = IXMLAttributes;

    HRESULT AddAttribute(BSTR, BSTR, BSTR) noexcept override { return E_NOTIMPL; }
    HRESULT DeleteAttribute(BSTR, BSTR) noexcept override { return E_NOTIMPL; }
    HRESULT FindAttribute(BSTR, BSTR, LONG*) noexcept override { return E_NOTIMPL; }
    HRESULT get_AttributeCount(LONG* count) noexcept override { return Pass(&I::get_AttributeCount, count); }
    HRESULT get_LocalName(LONG i, BSTR* text) noexcept override { return Pass(&I::get_LocalName, i, text); }
    HRESULT get_NamespaceURI(LONG i, BSTR* text) noexcept override { return Pass(&I::get_NamespaceURI, i, text); }
    HRESULT get_Value(LONG i, BSTR* text) noexcept override { return Pass(&I::get_Value, i, text); }
};

struct HostNamespaces : Front<IXMLNamespaces> {
    using Front::Front;
    using I = IXMLNamespaces;

    HRESULT AddNamespace(BSTR, BSTR) noexcept override { return E_NOTIMPL; }
    HRESULT DeleteNamespace(BSTR) noexcept override { return E_NOTIMPL; }
    HRESULT get_NamespaceCount(LONG* count) noexcept override { return Pass(&I::get_NamespaceCount, count); }
    HRESULT get_Prefix(LONG i, BSTR* text) noexcept override { return Pass(&I::get_Prefix, i, text); }
    HRESULT get_NamespaceURI(LONG i, BSTR* text) noexcept override { return Pass(&I::get_NamespaceURI, i, text); }
};

// Offers IXMLReader and none of the later reader interfaces. Whoever reads through it has to get
// along with the calls that are passed on: the moves, the local name, the attributes, ReadVariant
// and the lookup of a prefix.
struct HostReader : Front<IXMLReader> {
    using Front::Front;
    using I = IXMLReader;

    /// An element without attributes has no list.
    HRESULT get_Attributes(IXMLAttributes** list) noexcept override {
        ComPtr<IXMLAttributes> ours;
        RETURN_IF_FAILED(Pass(&I::get_Attributes, ours.put()));
        // Asked of our list directly and not by Pass, so this check is not counted as a call of
        // the code under test.
        const bool isEmpty = Get(ours, &IXMLAttributes::get_AttributeCount) == 0;
        // The wrapped list shares the reader's counter, so the sweep reaches into the reading of
        // its names and values too.
        return (isEmpty ? nullptr : Make<HostAttributes>(ours, callsBeforeFailure)).CopyTo(list);
    }
    HRESULT get_LocalName(BSTR* name) noexcept override { return Pass(&I::get_LocalName, name); }
    HRESULT HasElementChildren(VARIANT_BOOL* has) noexcept override { return Pass(&I::HasElementChildren, has); }
    HRESULT IsLastChild(VARIANT_BOOL* isLast) noexcept override { return Pass(&I::IsLastChild, isLast); }
    HRESULT NextElement() noexcept override { return Pass(&I::NextElement); }
    HRESULT OpenElement() noexcept override { return Pass(&I::OpenElement); }
    HRESULT CloseElement() noexcept override { return Pass(&I::CloseElement); }
    HRESULT ReadVariant(VARIANT* value) noexcept override { return Pass(&I::ReadVariant, value); }
    HRESULT LookupNamespaceURI(BSTR prefix, BSTR* uri) noexcept override {
        return Pass(&I::LookupNamespaceURI, prefix, uri);
    }

    HRESULT ReadFrom(IUnknown*) noexcept override { return E_NOTIMPL; }
    HRESULT get_NamespaceURI(BSTR*) noexcept override { return E_NOTIMPL; }
    HRESULT get_Prefix(BSTR*) noexcept override { return E_NOTIMPL; }
    HRESULT get_Namespaces(IXMLNamespaces**) noexcept override { return E_NOTIMPL; }
    HRESULT ReadText(BSTR*) noexcept override { return E_NOTIMPL; }
    HRESULT ReadBoolean(VARIANT_BOOL*) noexcept override { return E_NOTIMPL; }
    HRESULT ReadByte(BYTE*) noexcept override { return E_NOTIMPL; }
    HRESULT ReadShort(SHORT*) noexcept override { return E_NOTIMPL; }
    HRESULT ReadInteger(LONG*) noexcept override { return E_NOTIMPL; }
    HRESULT ReadFloat(float*) noexcept override { return E_NOTIMPL; }
    HRESULT ReadDouble(double*) noexcept override { return E_NOTIMPL; }
    HRESULT ReadDate(DATE*) noexcept override { return E_NOTIMPL; }
    HRESULT ReadBinary(SAFEARRAY**) noexcept override { return E_NOTIMPL; }
    HRESULT ReadXML(BSTR*) noexcept override { return E_NOTIMPL; }
};

/// Hands out its bytes a few at a time, and then fails if asked to. Every interface it lacks is one of a stream of
/// ours, which holds other bytes.
struct HostStream : Implements<IStream> {
    HostStream(std::string bytes, HRESULT atEnd) : bytes(std::move(bytes)), atEnd(atEnd) {}

    // A query for an interface that only our own streams have succeeds, but leads to the document
    // with the element `ours`. A reader that took this way would show that name where the test
    // expects `host`.
    HRESULT QueryInterface(REFIID iid, void** out) noexcept override {
        const HRESULT result = Implements::QueryInterface(iid, out);
        return result == E_NOINTERFACE ? inner->QueryInterface(iid, out) : result;
    }
    // Gives at most three bytes with S_OK, however many are asked for, so a short read must not be
    // taken for the end. For a caller that asks for three or more, the 17 bytes of the first
    // document take five reads of 3 and one of 2, and the next read finds nothing and answers
    // atEnd.
    HRESULT Read(void* buffer, ULONG size, ULONG* read) noexcept override {
        const auto count =
            static_cast<ULONG>(bytes.copy(static_cast<char*>(buffer), std::min<ULONG>(size, 3), position));
        // Advances by what was copied, so position stops at the size of the bytes, where copy
        // yields 0. Beyond it copy would throw, and in a noexcept method that ends the program.
        position += count;
        if (read) *read = count;
        return count == 0 ? atEnd : S_OK;
    }
    HRESULT Write(const void*, ULONG, ULONG*) noexcept override { return E_NOTIMPL; }
    HRESULT Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) noexcept override { return E_NOTIMPL; }
    HRESULT SetSize(ULARGE_INTEGER) noexcept override { return E_NOTIMPL; }
    HRESULT CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) noexcept override { return E_NOTIMPL; }
    HRESULT Commit(DWORD) noexcept override { return E_NOTIMPL; }
    HRESULT Revert() noexcept override { return E_NOTIMPL; }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) noexcept override { return E_NOTIMPL; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) noexcept override { return E_NOTIMPL; }
    HRESULT Stat(STATSTG*, DWORD) noexcept override { return E_NOTIMPL; }
    HRESULT Clone(IStream**) noexcept override { return E_NOTIMPL; }

    const std::string bytes;
    const HRESULT atEnd;
    std::size_t position = 0;
    const ComPtr<IMemoryBlobStream> inner = StreamOf("<ours/>");
};

/// Fails each call on the host's objects in turn, which `job` must answer, and then none.
void SweepCalls(const std::function<HRESULT(int& callsBeforeFailure)>& job) {
    // The number of calls need not be known. If a job makes four, rounds 0 to 3 fail one call
    // each, and the job has to hand on that E_OUTOFMEMORY unchanged. Round 4 leaves the counter at
    // 0, must answer S_OK and ends the sweep.
    for (int failing = 0;; ++failing) {
        int callsBeforeFailure = failing;
        const HRESULT result = job(callsBeforeFailure);
        const bool hasFailed = callsBeforeFailure < 0;
        EXPECT_RESULT(result, hasFailed ? E_OUTOFMEMORY : S_OK) << "call " << failing;
        if (!hasFailed) return;
    }
}

TEST(XmlHostObjects, TheWriterTakesAHostsLists) {
    const auto attributes = Create<IXMLAttributes>(CLSID_XMLAttributes);
    ASSERT_OK(attributes->AddAttribute(u"k"_bstr, u"urn:x"_bstr, u"<"_bstr));
    // Null for both namespace and value: the attribute is written without a prefix and with
    // nothing between its quotes, while k takes the prefix p that is declared for urn:x.
    ASSERT_OK(attributes->AddAttribute(u"n"_bstr, nullptr, nullptr));
    const auto declarations = Declaring({{"p", "urn:x"}});
    ASSERT_OK(declarations->AddNamespace(nullptr, u"urn:d"_bstr));

    Output out;
    // The rounds share one output. As it holds a single tag afterwards, a WriteStartTag that
    // failed while reading a list has left nothing behind.
    SweepCalls([&](int& calls) {
        return out->WriteStartTag(u"r"_bstr, u"urn:d"_bstr, Make<HostAttributes>(attributes, calls).get(),
                                  Make<HostNamespaces>(declarations, calls).get(), VARIANT_TRUE);
    });
    EXPECT_EQ(out.Bytes(), "<r p:k='&lt;' n='' xmlns:p='urn:x' xmlns='urn:d'/>");
    // VARIANT_TRUE closed the element within its tag and the failed rounds opened none, so there
    // is nothing to end.
    EXPECT_RESULT(out->WriteEndTag(), E_UNEXPECTED);
}

TEST(XmlHostObjects, TheReaderReadsAHostsStreamByItsReads) {
    const auto reader = Create<IXMLReader3>(CLSID_XMLReader);
    ASSERT_OK(reader->ReadFrom(Make<HostStream>("<host>text</host>", S_OK).get()));
    EXPECT_EQ(Get(reader, &IXMLReader::get_LocalName), u"host");
    EXPECT_EQ(Get(reader, &IXMLReader::ReadText), u"text");
    // The six bytes arrive first, then E_ABORT in place of an end. The stream's own error must
    // reach the caller, not a parse error about the unclosed element.
    EXPECT_RESULT(reader->ReadFrom(Make<HostStream>("<host>", E_ABORT).get()), E_ABORT);
}

TEST(XmlHostObjects, TheSerializerReadsThroughAHostsReader) {
    const std::string xml = "<r xsi:type='ArrayOfAnyType' xmlns='" + ToUtf8(kCurrentNamespace) + "'" +
                            kSchemaDeclarations +
                            "><a xsi:type='ArrayOfInt' id='ID7'><i>5</i></a><a xsi:type='ArrayOfInt' href='ID7'/>"
                            "<a xsi:nil='true'/><a xsi:type='xsd:short'>3</a></r>";
    ComPtr<IUnknown> object;
    SweepCalls([&](int& calls) {
        // Reader and serializer are made anew in each round, because a failed one may leave the
        // reader in the middle of the document. The object checked below comes from the last
        // round, in which no call failed.
        return Create<IXMLSerializer>(CLSID_XMLSerializer)
            ->ReadObject(Make<HostReader>(ReaderOn(xml), calls).get(), nullptr, nullptr, object.put());
    });

    const auto element = [&](LONG i) { return Get(As<IVariantArray>(object), &IVariantArray::get_Element, i); };
    EXPECT_EQ(Get(As<ILongArray>(ObjectOf(element(0))), &ILongArray::get_Element, 0), 5);
    // The href names the id of the first element, so both places must hold the very same object,
    // not an equal copy.
    EXPECT_EQ(ObjectOf(element(1)), ObjectOf(element(0)));
    EXPECT_EQ(element(2).vt, VT_NULL);
    EXPECT_EQ(element(3).vt, VT_I2);
}

}  // namespace
}  // namespace vemo::test
