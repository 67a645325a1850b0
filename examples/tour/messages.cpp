/*
 * Sends a named call through a SOAP envelope and back, builds the URL of a REST request, and
 * sanitises a piece of HTML. All of it happens in memory, and no request goes out.
 */
#include "vemo/messages.h"

#include "tour.h"
#include "vemo/xml.h"

namespace tour {
namespace {

void ShowSoap() {
    const auto call = Create<ISystemMessage>(CLSID_Message);
    ComPtr<IXMLSerializeData> parameters;
    Check(call->put_Name(u"FindPlace"_bstr));
    Check(call->put_NamespaceURI(u"urn:example:gazetteer"_bstr));
    Check(call->get_Parameters(parameters.put()));
    Check(parameters->AddString(u"Name"_bstr, u"Hill & Dale"_bstr));
    const auto wire = Create<IStream>(CLSID_MemoryBlobStream);
    Check(call->WriteXML(wire.get()));

    const auto received = Create<ISystemMessage>(CLSID_Message);
    // Writing leaves the stream at its end, so it is rewound before the second message reads it.
    Check(wire->Seek(0, STREAM_SEEK_SET, nullptr));
    Check(received->ReadXML(wire.get()));
    // The same pointer now takes the parameters of the received message, so the text printed has
    // been through XML, where its ampersand must be escaped.
    Check(received->get_Parameters(parameters.put()));
    BString place;
    Check(parameters->GetString(0, place.put()));
    Show("through a SOAP envelope", place.view());
}

void ShowRest() {
    const auto parameters = Create<IRESTParameters>(CLSID_RESTParameters);
    // The spaces and the comparison sign cannot stand in a URL as they are, which makes this value
    // a test of the encoding.
    Check(parameters->AddString(u"where"_bstr, u"area > 5"_bstr));
    Check(parameters->AddBoolean(u"count"_bstr, VARIANT_TRUE));
    const auto request = Create<IRESTRequest>(CLSID_RESTRequest);
    Check(request->BuildRequest(u"https://maps.example/query"_bstr, vemoHttpGet, parameters.get()));
    BString url;
    Check(Query<IHttpRequest>(request)->get_URL(url.put()));
    Show("REST request", url.view());
}

void ShowMessages() {
    ShowSoap();
    ShowRest();
    BString safe;
    Check(Create<IXssPrevention>(CLSID_XssPrevention)
              ->Sanitize(u"<B onclick='steal()'>Sale<img src=a.png onerror=steal()>"_bstr, VARIANT_FALSE, safe.put()));
    Show("sanitised HTML", safe.view());
}

const Chapter kChapter{7, "Messages", ShowMessages};

}  // namespace
}  // namespace tour
