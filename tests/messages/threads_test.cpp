#include "calls.h"

namespace vemo::test {
namespace {

TEST(MessageThreads, EachThreadUsesItsOwnObjects) {
    RunOnThreads(8, [](int index) {
        const auto sanitiser = Create<IXssPrevention>(CLSID_XssPrevention);
        for (int round = 0; round < 30; ++round) {
            const auto call = NewCall(CLSID_Message);
            ASSERT_OK(ParametersOf(call)->AddObject(u"set"_bstr, SetOf(u"n"_bstr, Variant(index)).get()));
            const auto set = Get(ParametersOf(MessageOf(XmlOf(call))), &Members::GetObject, 0, nullptr, nullptr);
            EXPECT_EQ(Get(set, &IPropertySet::GetProperty, u"n"_bstr).lVal, index);

            const auto parameters = Create<IRESTParameters>(CLSID_RESTParameters);
            ASSERT_OK(parameters->AddLong(u"n"_bstr, index));
            EXPECT_EQ(As<ICPPRESTParametersHelper>(parameters)->BuildQueryString().first.back(), u'0' + index);
            EXPECT_EQ(Get(sanitiser, &IXssPrevention::Sanitize, u"<B x>y"_bstr, VARIANT_TRUE), u"<b>y</b>");
        }
    });
}

}  // namespace
}  // namespace vemo::test
