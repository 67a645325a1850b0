// The scanner that our XML readers sit on, for the rows that show the floor of any reader built on it.
#pragma once

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/internal/WFXMLScanner.hpp>

#include <string_view>

#include "harness/harness.h"

namespace vemo::bench {

/// Scans `bytes` with nobody listening.
inline void ScanAlone(std::string_view bytes) {
    xercesc::GrammarResolver grammars(nullptr);
    xercesc::WFXMLScanner scanner(nullptr, &grammars);
    scanner.setURIStringPool(grammars.getStringPool());
    scanner.setDoNamespaces(false);
    scanner.scanDocument(
        xercesc::MemBufInputSource(reinterpret_cast<const XMLByte*>(bytes.data()), bytes.size(), "scan"));
    Check(scanner.getErrorCount() == 0 ? S_OK : E_FAIL);
}

}  // namespace vemo::bench
