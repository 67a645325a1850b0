#pragma once

#include "platform/text/text.h"
#include "vemo/platform/automation.h"

namespace vemo {

/// Frees the texts of a record that a callee has filled, and answers its description.
inline String TakeDescription(const EXCEPINFO& exception) {
    BString source, description, helpFile;
    source.attach(exception.bstrSource);
    description.attach(exception.bstrDescription);
    helpFile.attach(exception.bstrHelpFile);
    return String(description.view());
}

}  // namespace vemo
