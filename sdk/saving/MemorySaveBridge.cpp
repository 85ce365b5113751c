/*
 * Gives each bridge its own in-memory store instead of the shared one.
 */
#include "sdk/saving/MemorySaveBridge.h"

namespace QIV::Saving {

MemorySaveBridge::MemorySaveBridge()
    : DesktopSaveBridge(std::shared_ptr<engine::StoredSettings>(engine::StoredSettings::OpenInMemory())) {}

}  // namespace QIV::Saving
