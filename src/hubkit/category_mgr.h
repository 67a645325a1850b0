#pragma once

#include <new>
#include <vector>

#include "platform/object_model/categories.h"
#include "vemo/platform/com_ptr.h"

namespace vemo {

/// Walks the classes that were registered in a component category when it was made or last reset.
class CategoryMgr {
public:
    explicit CategoryMgr(REFGUID category) : m_category(category) { Reset(); }

    void Reset() {
        m_classes = ClassesOfCategory(m_category);
        m_next = 0;
    }

    /// An object of the next class that can be created and answers `I`; empty after the last.
    template <class I>
    ComPtr<I> CreateNext() {
        ComPtr<I> object;
        while (!object && m_next < m_classes.size()) {
            if (CreateInstanceAs(object, m_classes[m_next++]) == E_OUTOFMEMORY) throw std::bad_alloc();
        }
        return object;
    }

private:
    CATID m_category;
    std::vector<CLSID> m_classes;
    std::size_t m_next = 0;
};

}  // namespace vemo
