/*
 * Lets a caller pull elements and typed values from an XML file by stepping a scan that feeds a
 * TextCursor. ReadFrom has to succeed in opening a file first; until then the other calls fail.
 * Movement goes through PullStep, which records whether more follows or the scan broke off, and
 * the loops ask CheckParseState before each further step. Inside, S_FALSE stands for the end of
 * the file; Read passes it on, while the searching and collecting methods turn it into an error.
 */
#include "xml/text_reader.h"

#include "hubkit/format.h"
#include "module/report_error.h"
#include "xml/attributes.h"
#include "xml/element_marks.h"
#include "xml/namespaces.h"

namespace vemo {

HRESULT XMLTextReader::Report(HRESULT result, StringView description) const noexcept {
    return ReportError(*this, result, description, IXMLTextReader::kIID);
}

HRESULT XMLTextReader::CheckParseState() const noexcept try {
    if (!m_scan) return E_UNEXPECTED;
    // Failure is tested before the end, because a failed step also clears m_more and would
    // otherwise pass for a normal end of file.
    if (!m_hasFailed) return m_more ? S_OK : S_FALSE;
    const auto& [reason, line, column] = m_scan->Error();
    if (reason.empty()) return E_FAIL;
    return Report(E_INVALIDARG,
                  Format("Fatal error parsing xml. Line = {}, char = {}. Reason: {}", line, column, reason));
}
CATCH_RETURN

HRESULT XMLTextReader::PullStep() noexcept {
    // Has to come before Step: it resets StepStartedElement, which would otherwise still tell of
    // the previous step.
    m_cursor->BeginStep();
    const HRESULT result = m_scan->Step();
    m_more = result == S_OK;
    m_hasFailed = FAILED(result);
    // A failure that comes with a reason is held back for CheckParseState, which can report line
    // and column. One without a reason is returned at once.
    return m_hasFailed && m_scan->Error().reason.empty() ? result : S_OK;
}

HRESULT XMLTextReader::ReadFrom(BSTR path) noexcept try {
    // Both objects are built as locals, so a file that cannot be opened leaves the reader on its
    // former one.
    auto cursor = std::make_unique<TextCursor>();
    auto scan = XmlFileScan::Open(View(path), *cursor);
    if (!scan) return Report(E_INVALIDARG, u"File not found.");
    // The scan is replaced first, so the old scan goes while the cursor it was opened with still
    // exists. Moving the pointer does not move the new cursor, so the new scan's reference stays
    // valid.
    m_scan = std::move(scan);
    m_cursor = std::move(cursor);

    RETURN_IF_FAILED(PullStep());
    // A file whose first step does not leave more to read is refused here, but the new scan is
    // already in place by then.
    return m_more ? PullStep() : Report(E_FAIL, u"Unable to parse xml document.");
}
CATCH_RETURN

HRESULT XMLTextReader::MoveToNextElement() noexcept {
    // The state is checked before each step and the start tag after it, so an element delivered by
    // the very step that broke off is still returned; the error shows on the next call.
    do {
        const HRESULT state = CheckParseState();
        // With the name gone, CheckInitialized refuses further AdvanceToElement calls after the
        // end.
        if (state == S_FALSE) m_cursor->ForgetName();
        if (state != S_OK) return state;
        RETURN_IF_FAILED(PullStep());
    } while (!m_cursor->StepStartedElement());
    return S_OK;
}

// At the end of the file this answers S_FALSE with found set to false, which is no failure.
HRESULT XMLTextReader::Read(VARIANT_BOOL* found) noexcept {
    RETURN_IF_FAILED(Prepare(found));
    const HRESULT result = MoveToNextElement();
    *found = ToVariantBool(result == S_OK);
    return result;
}

HRESULT XMLTextReader::CheckInitialized() const noexcept {
    if (m_scan && !m_cursor->Name().qualifiedName.empty()) return S_OK;
    return Report(E_UNEXPECTED, u"XMLTextReader hasn't been correctly initialized.");
}

// The current element counts as long as the reader is on its start tag. Asking twice in a row for
// "item" therefore stays on the same item; moving on takes a Read or a skip in between.
HRESULT XMLTextReader::MoveToNamed(StringView localName, StringView namespaceURI) noexcept {
    HRESULT result = m_cursor->IsOnStartTag() ? S_OK : MoveToNextElement();
    while (result == S_OK && (m_cursor->Name().LocalName() != localName || m_cursor->Name().uri != namespaceURI))
        result = MoveToNextElement();
    return result;
}

HRESULT XMLTextReader::AdvanceToElement(BSTR localName, BSTR namespaceURI) noexcept try {
    RETURN_IF_FAILED(CheckInitialized());
    const StringView name = View(localName);
    const StringView uri = View(namespaceURI);
    if (name.empty() || uri.empty())
        return Report(E_INVALIDARG, u"localName and namespaceURI parameters are required.");
    if (const HRESULT result = MoveToNamed(name, uri); result != S_FALSE) return result;
    // The doubled braces print as single ones, so the message names the element as {urn:x}:item.
    return Report(E_INVALIDARG,
                  Format("AdvanceToElement: unable to find xml element ({{{}}}:{} not found in xml doc).", uri, name));
}
CATCH_RETURN

HRESULT XMLTextReader::AdvanceToElementWithoutNamespace(BSTR localName) noexcept try {
    RETURN_IF_FAILED(CheckInitialized());
    const StringView name = View(localName);
    if (name.empty()) return Report(E_INVALIDARG, u"localName parameter is required.");
    // Only an element in no namespace: hosts skip over namesakes of other vocabularies.
    if (const HRESULT result = MoveToNamed(name, {}); result != S_FALSE) return result;
    return Report(E_INVALIDARG, Format("AdvanceToElement: unable to find xml element ({} not found in xml doc)", name));
}
CATCH_RETURN

HRESULT XMLTextReader::MoveToEndTag() {
    // The watch has to be set before the first step, while the cursor still holds the name of the
    // element. Its count lets nested namesakes go by.
    m_cursor->WatchForEnd();
    do {
        if (const HRESULT state = CheckParseState(); state != S_OK) return state;
        RETURN_IF_FAILED(PullStep());
    } while (!m_cursor->HasReachedEnd());
    return S_OK;
}

HRESULT XMLTextReader::SkipToEndElement() noexcept try {
    if (!m_scan) return E_UNEXPECTED;
    // The end of "<a/>" came with its start, so stepping on would search for the end of some later
    // namesake.
    if (m_cursor->LeaveEmptyElement()) return S_OK;
    if (const HRESULT result = MoveToEndTag(); result != S_FALSE) return result;
    m_cursor->ForgetName();
    // Watched has its own copy of the name, so it can still be reported after ForgetName.
    const XmlName wanted = m_cursor->Watched();
    return Report(E_FAIL, Format("Unable to find end element for {{{}}}:{}.", wanted.uri, wanted.LocalName()));
}
CATCH_RETURN

HRESULT XMLTextReader::ReadToEndElement() noexcept try {
    // Turns the end of the file into a failure. S_FALSE would slip through the RETURN_IF_FAILED of
    // the callers, and they would hand out half an element as whole.
    if (const HRESULT result = MoveToEndTag(); result != S_FALSE) return result;
    return Report(E_UNEXPECTED,
                  Format("Unexpected end of file reached while reading element {}.", m_cursor->Watched().LocalName()));
}
CATCH_RETURN

HRESULT XMLTextReader::ReadElement(BSTR* xml) noexcept try {
    RETURN_IF_FAILED(Prepare(xml));
    m_cursor->BeginCapture();
    HRESULT result = S_OK;
    // The end event of "<a/>" had passed before the capture began, so the end tag is added by hand
    // and the markup reads "<a></a>".
    if (m_cursor->LeaveEmptyElement()) {
        m_cursor->CaptureEndTag(m_cursor->Name().qualifiedName);
    } else {
        result = ReadToEndElement();
    }
    // Taken before the result is looked at, so that a failed read stops the capture too. The catch
    // block does the same for exceptions.
    const String markup = m_cursor->EndCapture();
    return FAILED(result) ? result : CopyOut(markup, xml);
} catch (...) {
    m_cursor->EndCapture();
    return CurrentExceptionResult();
}

HRESULT XMLTextReader::get_LocalName(BSTR* localName) noexcept {
    RETURN_IF_FAILED(Prepare(localName));
    return CopyOut(m_cursor->Name().LocalName(), localName);
}

HRESULT XMLTextReader::get_NamespaceURI(BSTR* namespaceURI) noexcept {
    RETURN_IF_FAILED(Prepare(namespaceURI));
    return CopyOut(m_cursor->Name().uri, namespaceURI);
}

HRESULT XMLTextReader::get_Prefix(BSTR* prefix) noexcept {
    RETURN_IF_FAILED(Prepare(prefix));
    return CopyOut(m_cursor->Name().Prefix(), prefix);
}

HRESULT XMLTextReader::get_Namespaces(IXMLNamespaces** namespaces) noexcept try {
    RETURN_IF_FAILED(Prepare(namespaces));
    const auto list = Make<XMLNamespaces>();
    for (const auto& [prefix, uri] : m_cursor->NamespacesInScope()) list->Add(prefix, uri);
    return list.CopyTo(namespaces);
}
CATCH_RETURN

HRESULT XMLTextReader::get_Attributes(IXMLAttributes** attributes) noexcept try {
    RETURN_IF_FAILED(Prepare(attributes));
    // Fails before the first element; an element without attributes gives an empty list instead.
    if (!m_cursor->HasAttributes()) return E_UNEXPECTED;
    const auto list = Make<XMLAttributes>();
    for (const auto& [name, value] : m_cursor->Attributes()) list->Add(name.LocalName(), name.uri, value);
    return list.CopyTo(attributes);
}
CATCH_RETURN

HRESULT XMLTextReader::LookupNamespaceURI(BSTR prefix, BSTR* namespaceURI) noexcept try {
    if (!prefix || !namespaceURI) return E_POINTER;
    *namespaceURI = nullptr;
    // There is no cursor until a file is open, so the scan is tested first. Both cases end in the
    // same report of an unknown prefix.
    if (const String* uri = m_scan ? m_cursor->LookupNamespace(View(prefix)) : nullptr)
        return CopyOut(*uri, namespaceURI);
    return Report(E_INVALIDARG, Format("XML parsing error. Unable to find namespace for prefix: {}", View(prefix)));
}
CATCH_RETURN

HRESULT XMLTextReader::ReadText(BSTR* text) noexcept {
    RETURN_IF_FAILED(Prepare(text));
    // Moves on to the end tag. If the element has children, the text is that of the child that
    // started last.
    RETURN_IF_FAILED(CollectText());
    return CopyOut(m_cursor->Text(), text);
}

HRESULT XMLTextReader::ReadVariant(VARIANT* value) noexcept try {
    RETURN_IF_FAILED(Prepare(value));
    ElementMarks marks;
    // Type and prefix are settled before any text is collected, because stepping on may replace
    // the attributes and end the scope of the prefix.
    for (const auto& [name, text] : m_cursor->Attributes()) marks.Note(name.uri, name.LocalName(), text);
    if (const String* uri = marks.typePrefix ? m_cursor->LookupNamespace(*marks.typePrefix) : nullptr)
        marks.typeNamespace = *uri;
    const auto type = marks.ValueType();
    // No 64-bit values, and an empty text gives an empty BSTR: hosts of this reader have always had both.
    if (!type || type == VT_I8) return E_FAIL;

    Variant read(VT_NULL, 0);
    // A null value needs no text, so the reader stays on the start tag; the other types move past
    // the element's content.
    if (type != VT_NULL) {
        RETURN_IF_FAILED(CollectText());
        RETURN_IF_FAILED(ParseXmlValue(m_cursor->Text(), *type, read));
    }
    *value = read.detach();
    return S_OK;
}
CATCH_RETURN

}  // namespace vemo
