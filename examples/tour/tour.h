// What the chapters of the tour share. Like any host, the tour uses only the headers of include/vemo.
#pragma once

#include <string>
#include <string_view>

#include "vemo/classes.h"
#include "vemo/platform/com_ptr.h"
#include "vemo/platform/variant.h"

namespace tour {

using namespace vemo;

/// Defining one adds a chapter to the tour; chapters run in the order of their numbers.
struct Chapter {
    Chapter(int number, const char* title, void (*show)());
};

/// Ends the tour when a call fails.
void Check(HRESULT result);

template <class I>
ComPtr<I> Create(REFCLSID clsid) {
    ComPtr<I> object;
    Check(CreateInstanceAs(object, clsid));
    return object;
}

/// Prints one line of a chapter.
void Show(std::string_view label, std::string_view value);
void Show(std::string_view label, std::u16string_view value);

/// A path in a folder that is removed when the tour ends.
std::string ScratchFile(std::string_view name);

BString ToBString(std::string_view utf8);

}  // namespace tour
