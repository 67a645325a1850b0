// The 7-Zip module: finding and loading it, its values, and our files as its streams.
#pragma once

#include <ctime>

#include "platform/system/file.h"
#include "streams/archives/seven_zip/library_interfaces.h"
#include "vemo/platform/implements.h"

namespace vemo::vemoSevenZip {

/// The module, which is never unloaded. Its texts are made and freed by its own functions.
class Library {
public:
    /// Nothing when it is not installed.
    static std::optional<Library> Load();

    /// Empty on failure.
    ComPtr<IInArchive> CreateHandler(REFCLSID format) const noexcept;

    /// For the receiver to clear. Throws `std::bad_alloc`.
    PROPVARIANT MakeText(StringView text) const;
    void Clear(PROPVARIANT& value) const noexcept { m_clear(&value); }

private:
    Library() = default;

    HRESULT (*m_create)(const CLSID*, const IID*, void**) = nullptr;
    WideChar* (*m_allocate)(const WideChar*) = nullptr;
    HRESULT (*m_clear)(PROPVARIANT*) = nullptr;
};

/// Owns one value of the module.
class Value : public PROPVARIANT {
public:
    Value(const Library& library, StringView text) : PROPVARIANT(library.MakeText(text)), m_library(library) {}
    /// A property of an item; VT_ERROR when it cannot be read.
    Value(const Library& library, IInArchive& archive, ULONG index, Property property) noexcept;
    Value(const Value&) = delete;
    ~Value() { m_library.Clear(*this); }

    bool IsEmptyOr(VARTYPE expected) const noexcept { return type == VT_EMPTY || type == expected; }
    /// Empty unless it is a text.
    String Text() const;

private:
    const Library& m_library;
};

ULONGLONG ToFileTime(const std::timespec& time) noexcept;
std::timespec FromFileTime(ULONGLONG time) noexcept;

/// Item names are compared without the case of any letter.
String FoldCase(StringView name);

class FileAdapter final : public Implements<IInStream, IOutStream> {
public:
    HRESULT Read(void* buffer, ULONG size, ULONG* read) noexcept override;
    HRESULT Write(const void* buffer, ULONG size, ULONG* written) noexcept override;
    HRESULT Seek(LONGLONG move, ULONG origin, ULONGLONG* position) noexcept override;
    HRESULT SetSize(ULONGLONG size) noexcept override { return file.SetLength(size) ? S_OK : E_FAIL; }

    File file;
};

/// No password is offered, so an archive with encrypted headers does not open.
bool OpenHandler(IInArchive& handler, FileAdapter& archive);

}  // namespace vemo::vemoSevenZip
