#pragma once

#include "json/model/json_value.h"
#include "vemo/json.h"

namespace vemo {

/// What objects and arrays have in common: the flags that travel to nested values, and a guard against cycles.
class JSONBase {
public:
    /// Marks a container for as long as a walk is inside it. Tests false when one is already.
    class Visit {
    public:
        explicit Visit(JSONBase& container) noexcept
            : m_container(container), m_isFirst(!std::exchange(container.m_isVisited, true)) {}
        Visit(const Visit&) = delete;
        ~Visit() { m_container.m_isVisited = !m_isFirst; }
        explicit operator bool() const noexcept { return m_isFirst; }

    private:
        JSONBase& m_container;
        bool m_isFirst;
    };

    bool AllowsReplace() const noexcept { return m_allowReplace; }

    /// A new `JSONObject` or `JSONArray` with this container's flags.
    template <class Node>
    ComPtr<Node> MakeNested() const {
        auto nested = Make<Node>();
        nested->put_CaseSensitive(m_caseSensitive);
        nested->put_AllowReplace(ToVariantBool(m_allowReplace));
        return nested;
    }

    VARIANT_BOOL CaseSensitivity() const noexcept { return m_caseSensitive; }

    /// Keeps the arena of the parse whose packed containers and strings this container holds.
    void Keep(json::ArenaRef arena) noexcept { m_arena = std::move(arena); }
    const json::ArenaRef& Kept() const noexcept { return m_arena; }

protected:
    /// The bodies of `GetValueAsObject` and `GetValueAsArray`. `cell` and `found` may be null.
    HRESULT HandOut(const json::JSONValue* cell, IJSONObject** value, VARIANT_BOOL* found) const noexcept;
    HRESULT HandOut(const json::JSONValue* cell, IJSONArray** value, VARIANT_BOOL* found) const noexcept;

    /// Makes a value that is handed out as case-sensitive as this container, if it is an object or an array.
    void PassOnCaseSensitivity(const VARIANT& value) const noexcept;

    VARIANT_BOOL m_caseSensitive = VARIANT_TRUE;
    bool m_allowReplace = false;
    json::ArenaRef m_arena;  ///< Released after the cells that live in it, which the derived class holds.

private:
    template <class Extended, class Plain>
    HRESULT HandOutAs(const json::JSONValue* cell, Plain** value, VARIANT_BOOL* found) const noexcept;

    bool m_isVisited = false;
};

}  // namespace vemo
