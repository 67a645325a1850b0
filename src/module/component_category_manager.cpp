#include "module/component_category_manager.h"

#include "hubkit/uid_value.h"
#include "module/category_registration.h"
#include "platform/object_model/categories.h"

namespace vemo {
namespace {

class EnumUID final : public Component<EnumUID, IEnumUID> {
public:
    static constexpr ClassInfo kClass{GUID_NULL, u"EnumUID"};

    explicit EnumUID(std::vector<GUID> guids) noexcept : m_guids(std::move(guids)) {}

    HRESULT Next(IUID** uid) noexcept override {
        RETURN_IF_NULL(uid);
        // Hosts written for the old enumerator loop on the result and keep what the out held at the end.
        return m_position < m_guids.size() ? CreateUid(m_guids[m_position++], uid) : S_FALSE;
    }

    HRESULT Reset() noexcept override {
        m_position = 0;
        return S_OK;
    }

private:
    std::vector<GUID> m_guids;
    std::size_t m_position = 0;
};

bool AnswersInterface(REFCLSID clsid, REFIID iid) {
    ComPtr<IUnknown> object;
    const HRESULT result = CoCreateInstance(clsid, nullptr, CLSCTX_ALL, iid, object.put_void());
    if (result == E_OUTOFMEMORY) throw std::bad_alloc();  // Not a "no": the class would be left out unnoticed.
    return result == S_OK;
}

/// Changes the membership of each class of the type library that `matches` the GUID of `wanted`.
HRESULT SetupClasses(BSTR typeLibrary, IUID* wanted, IUID* category, bool add,
                     bool (*matches)(REFCLSID, REFGUID)) noexcept try {
    RETURN_IF_NULL(wanted && category);
    GUID wantedId{};
    CATID categoryId{};
    RETURN_IF_FAILED(GuidOf(wanted, wantedId));
    RETURN_IF_FAILED(GuidOf(category, categoryId));
    const auto classes = LoadTypeLib(ViewToNul(typeLibrary));
    if (!classes) return E_INVALIDARG;

    HRESULT firstFailure = S_OK;
    for (REFCLSID clsid : *classes) {
        if (!matches(clsid, wantedId)) continue;
        const HRESULT result = (add ? RegisterClassImplCategory : UnregisterClassImplCategory)(clsid, categoryId);
        if (SUCCEEDED(firstFailure)) firstFailure = result;
    }
    return firstFailure;
}
CATCH_RETURN

}  // namespace

HRESULT ComponentCategoryManager::CreateCategory(BSTR name, IUID* category) noexcept {
    CATID id{};
    RETURN_IF_FAILED(GuidOf(category, id));
    return RegisterComponentCategory(id, ViewToNul(name));
}

HRESULT ComponentCategoryManager::SetupClassesByInterface(BSTR typeLibrary, IUID* iid, IUID* category,
                                                          VARIANT_BOOL add) noexcept {
    return SetupClasses(typeLibrary, iid, category, add, AnswersInterface);
}

HRESULT ComponentCategoryManager::SetupClass(BSTR typeLibrary, IUID* clsid, IUID* category, VARIANT_BOOL add) noexcept {
    return SetupClasses(typeLibrary, clsid, category, add, [](REFCLSID a, REFGUID b) { return a == b; });
}

HRESULT ComponentCategoryManager::GetCategoryClasses(IUnknown* category, IEnumUID** classes) noexcept try {
    RETURN_IF_NULL(classes);
    *classes = nullptr;
    CATID id{};
    RETURN_IF_FAILED(GuidOf(category, id));
    return Make<EnumUID>(ClassesOfCategory(id)).CopyTo(classes);
}
CATCH_RETURN

}  // namespace vemo
