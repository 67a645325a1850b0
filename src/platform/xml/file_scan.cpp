#include <xercesc/framework/XMLEntityHandler.hpp>
#include <xercesc/framework/XMLPScanToken.hpp>
#include <xercesc/internal/DGXMLScanner.hpp>
#include <xercesc/sax/InputSource.hpp>
#include <xercesc/util/BinInputStream.hpp>
#include <xercesc/util/NameIdPool.hpp>
#include <xercesc/util/XMLResourceIdentifier.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/xml/entity_limits.h"

namespace vemo {
namespace {

using namespace xercesc;
namespace fs = std::filesystem;

constexpr int kMostExternalEntities = 1024;
constexpr XMLSize_t kPoolBuckets = 109;

/// The heap of one scan, which frees at its end what the scanner left: its DTD code drops the partial content models
/// of a declaration that breaks off. Each block keeps its neighbours in front of it, 16 bytes that keep the alignment.
class ScanHeap final : public MemoryManager {
public:
    ScanHeap() = default;
    ScanHeap(const ScanHeap&) = delete;
    ScanHeap& operator=(const ScanHeap&) = delete;
    ~ScanHeap() override {
        while (m_blocks.next != &m_blocks) deallocate(m_blocks.next + 1);
    }

    MemoryManager* getExceptionMemoryManager() override { return XercesHeap(); }
    void* allocate(XMLSize_t size) override {
        if (size > SIZE_MAX - sizeof(Links)) throw OutOfMemoryException();
        auto* block = static_cast<Links*>(std::malloc(sizeof(Links) + size));
        if (!block) throw OutOfMemoryException();
        *block = {&m_blocks, m_blocks.next};
        m_blocks.next->previous = block;
        m_blocks.next = block;
        if (++m_count == m_mark) m_hasGrown = true;
        return block + 1;
    }
    void deallocate(void* memory) override {
        if (!memory) return;
        Links* const block = static_cast<Links*>(memory) - 1;
        block->previous->next = block->next;
        block->next->previous = block->previous;
        std::free(block);
        --m_count;
    }

    /// Whether it has come to hold the given number of blocks more than at the last `WatchForGrowth`.
    bool HasGrown() const noexcept { return m_hasGrown; }
    void WatchForGrowth(std::size_t blocks) noexcept {
        m_mark = m_count + blocks;
        m_hasGrown = false;
    }

private:
    struct alignas(16) Links {
        Links* previous;
        Links* next;
    };
    Links m_blocks{&m_blocks, &m_blocks};
    std::size_t m_count = 0;
    std::size_t m_mark = 0;
    bool m_hasGrown = false;
};

// The scanner makes a declaration of each element name that the DTD does not declare, and keeps them all to the end
// of the document. Their pool is a private field with no accessor, not even for a derived class, and a reset of the
// scanner would end the scan. An explicit instantiation is the one place where C++ lets a private member be named, so
// one hands out a pointer to the field; should a later Xerces-C rename or retype it, this stops compiling.
using ElementPool = NameIdPool<DTDElementDecl>;
using ElementPoolField = ElementPool* DGXMLScanner::*;
ElementPoolField UndeclaredElements();
template <ElementPoolField Field>
struct ElementPoolAccess {
    friend ElementPoolField UndeclaredElements() { return Field; }
};
template struct ElementPoolAccess<&DGXMLScanner::fDTDElemNonDeclPool>;

/// As many blocks as the declarations of some hundred names take.
constexpr std::size_t kBlocksBeforeForgetting = 4096;
/// Of the names met inside one child of the root, which all stay: far more than a vocabulary has.
constexpr XMLSize_t kMostNamesInAChild = 200'000;

using OpenFile = std::unique_ptr<std::FILE, decltype([](std::FILE* file) { std::fclose(file); })>;

OpenFile OpenForReading(const fs::path& path) noexcept { return OpenFile(std::fopen(path.c_str(), "rbe")); }

class FileInput final : public BinInputStream {
public:
    explicit FileInput(OpenFile file) noexcept : m_file(std::move(file)) {}

    XMLFilePos curPos() const override { return std::ftell(m_file.get()); }
    XMLSize_t readBytes(XMLByte* bytes, XMLSize_t room) override { return std::fread(bytes, 1, room, m_file.get()); }
    const XMLCh* getContentType() const override { return nullptr; }

private:
    OpenFile m_file;
};

/// Xerces-C would take a name for a URL, or convert it by the process's locale. So it gets a file that is open.
class FileSource final : public InputSource {
public:
    explicit FileSource(OpenFile file) : InputSource(u"", XercesHeap()), m_file(std::move(file)) {}

    BinInputStream* makeStream() const override { return new (XercesHeap()) FileInput(std::move(m_file)); }

private:
    mutable OpenFile m_file;
};

class FileScan final : public XmlFileScan, XMLEntityHandler {
public:
    FileScan(OpenFile file, fs::path folder, XmlHandler& handler)
        : m_folder(std::move(folder)),
          m_source(std::move(file)),
          m_events(m_scanner, m_grammars, handler, SIZE_MAX, NamespaceScopes::UriLifetime::Scope) {
        m_scanner.setEntityHandler(this);
        m_heap.WatchForGrowth(kBlocksBeforeForgetting);
    }

    HRESULT Step() noexcept override {
        bool more = false;
        RETURN_IF_FAILED(m_events.Run([&] {
            if (m_heap.HasGrown()) [[unlikely]]
                ForgetPassedNames();
            more =
                std::exchange(m_started, true) ? m_scanner.scanNext(m_token) : m_scanner.scanFirst(m_source, m_token);
        }));
        return more ? S_OK : S_FALSE;
    }

    const XmlError& Error() const noexcept override { return m_events.Error(); }

private:
    /// Between two children of the root, no declaration of an element is in use but the root's own, which may be in
    /// the first pool: that one is kept, and each later one goes once the heap has grown by enough blocks. Deeper in,
    /// any name met may be that of an open element, so they are only counted until the child ends. Out of line, so
    /// that a step that has nothing to forget saves no registers for it.
    [[gnu::noinline]] void ForgetPassedNames() {
        ElementPool*& pool = m_scanner.*UndeclaredElements();
        if (m_events.Depth() != 1) {
            if (NameIdPoolEnumerator<DTDElementDecl>(pool, &m_heap).size() > kMostNamesInAChild)
                m_events.Refuse(u"more than 200,000 element names in a child of the root");
            return;
        }
        ElementPool* const fresh = new (&m_heap) ElementPool(kPoolBuckets, kPoolBuckets, &m_heap);
        if (m_rootsPool) {
            delete pool;
        } else {
            m_rootsPool.reset(pool);
        }
        pool = fresh;
        m_heap.WatchForGrowth(kBlocksBeforeForgetting);
    }

    InputSource* resolveEntity(XMLResourceIdentifier* entity) override {
        if (++m_externalEntities > kMostExternalEntities) m_events.Refuse(u"too many external entities");
        const StringView name = ViewToNul(entity->getSystemId());
        OpenFile file;
        if (name.find_first_of(u"/\\") == name.npos) {
            // A link could lead out of the folder.
            const fs::path path = m_folder / ToUtf8(name);
            std::error_code unreadable;
            if (fs::is_regular_file(fs::symlink_status(path, unreadable))) file = OpenForReading(path);
        }
        if (!file) m_events.Refuse(u"external entity '" + String(name) + u"' is not a file beside the document");
        return new (XercesHeap()) FileSource(std::move(file));
    }

    bool expandSystemId(const XMLCh*, XMLBuffer&) override { return false; }
    void startInputSource(const InputSource&) override {}
    void endInputSource(const InputSource&) override {}
    void resetEntities() override {}

    ScanHeap m_heap;  ///< First, so that it outlives all that the scan made.
    const fs::path m_folder;
    FileSource m_source;
    GrammarResolver m_grammars{nullptr, &m_heap};
    DGXMLScanner m_scanner{nullptr, &m_grammars, &m_heap};
    ScannerEvents m_events;
    EntityLimits m_limits{m_scanner, m_events};
    XMLPScanToken m_token;
    std::unique_ptr<ElementPool> m_rootsPool;
    bool m_started = false;
    int m_externalEntities = 0;
};

}  // namespace

std::unique_ptr<XmlFileScan> XmlFileScan::Open(StringView path, XmlHandler& handler) try {
    std::error_code unreadable;
    const fs::path absolute = fs::absolute(ToUtf8(path), unreadable);
    if (path.find(u'\0') != path.npos || !fs::is_regular_file(absolute, unreadable)) return nullptr;
    OpenFile file = OpenForReading(absolute);
    return file ? std::make_unique<FileScan>(std::move(file), absolute.parent_path(), handler) : nullptr;
} catch (const OutOfMemoryException&) {
    throw std::bad_alloc();
}

}  // namespace vemo
