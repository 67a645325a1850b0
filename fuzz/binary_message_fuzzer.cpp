/*
 * Loads a message from the input and saves it only if that succeeds.
 */
#include "fuzzing.h"
#include "vemo/messages.h"

void vemo::fuzz::Try(std::string_view input) {
    const auto message = Create<IPersistStream>(CLSID_BinaryMessage);
    if (SUCCEEDED(message->Load(StreamOf(input).get()))) message->Save(StreamOf().get(), true);
}
