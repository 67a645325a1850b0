/*
 * Checks the basic containers and the tables that map document versions. The expected numbers pin
 * down growth steps, bucket order and version limits, so a change to any of these policies shows
 * up here even when the contents stay correct.
 */
#include <stdexcept>
#include <vector>

#include "hubkit/base_array.h"
#include "hubkit/document_versions.h"
#include "hubkit/hash.h"
#include "hubkit/safe_array.h"
#include "support/results.h"

namespace vemo::test {
namespace {

TEST(SafeArrays, CannotBeDestroyedWhileRead) {
    const VARIANT_BOOL flags[] = {VARIANT_TRUE, VARIANT_FALSE};
    Variant value;
    ASSERT_OK(SafeArray::ToVariant(VT_BOOL, flags, 2, &value));
    const SafeArray array(value);
    EXPECT_EQ(array.Elements<VARIANT_BOOL>()[0], VARIANT_TRUE);
    // Asking for the wrong element type gives an empty range, not a reinterpretation of the data.
    EXPECT_TRUE(array.Elements<double>().empty());
    // `array` keeps the data locked while it lives. Being declared after `value`, it is destroyed
    // first.
    EXPECT_RESULT(VariantClear(&value), DISP_E_ARRAYISLOCKED);
}

TEST(BaseArrays, GrowByHalfAndShrinkWhenWasteful) {
    BaseArray<double> array;
    std::vector<LONG> capacities{array.Capacity()};
    for (int i = 0; i < 200; ++i) {
        // The value comes first and the position second, so each number goes to the front and the
        // array runs from 199 down to 0.
        ASSERT_TRUE(array.InsertAt(i, 0));
        if (array.Capacity() != capacities.back()) capacities.push_back(array.Capacity());
    }
    // A full array grows to one and a half times the count it needs, rounded down: 9 gives 13, 14
    // gives 21 and 179 gives 268.
    EXPECT_EQ(capacities, (std::vector{8, 13, 21, 33, 51, 78, 118, 178, 268}));
    while (array.Capacity() == 268) array.RemoveAt(0);
    // 61 removals from the front leave 139 elements, the first being 199 - 61 = 138.
    EXPECT_EQ(std::tuple(array.Count(), array.Capacity(), array[0]), std::tuple(139, 256, 138));
    EXPECT_THROW(array.SetAt(-1, 0), std::out_of_range);
    EXPECT_THROW(array.RemoveAt(139), std::out_of_range);
}

TEST(Hashes, ListTextsByBucket) {
    Hash<String, int> table;
    for (const char16_t* key : {u"s", u"ab", u"b", u"B"}) EXPECT_FALSE(table.SetAt(key, 0));
    EXPECT_TRUE(table.SetAt(u"b", 1));
    String order;
    for (const auto* entry : table.InChainOrder()) order += entry->first + u' ';
    // The keys went in as s, ab, b, B. The second SetAt of "b" adds no entry, and "B" is a key of
    // its own.
    EXPECT_EQ(order, u"ab b s B ");
}

TEST(DocumentVersions, MapToNamespacesAndStreamVersions) {
    using namespace XmlNamespaceUtil;
    EXPECT_EQ(MapVersionToNamespace(vemoTalvikVersionCurrent), c_xml_ns_vemo);
    EXPECT_EQ(MapNamespaceToVersion(c_xml_ns_vemo_93), 3);
    EXPECT_LT(GetNamespaceIndex(c_xml_ns_vemo_10), GetNamespaceIndex(u"URN:vemo:schemas:101"));
    EXPECT_EQ(GetNamespaceIndex(u"urn:vemo:schemas:37"), -1);
    const auto versionAt = [](LONG document) {
        return HkStreamGetProSaveVersion(vemoTalvikVersion{document},
                                         {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2}, {7, 8});
    };
    // -1 and 99 take the two special values 7 and 8. From 330 on the last table entry applies,
    // also for versions far beyond the table.
    EXPECT_EQ((std::vector<int>{versionAt(-1), versionAt(99), versionAt(329), versionAt(330), versionAt(999)}),
              (std::vector{7, 8, 1, 2, 2}));
}

}  // namespace
}  // namespace vemo::test
