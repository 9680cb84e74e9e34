#pragma once

#include <functional>

namespace vdEngine {
class IDiskItem;
}

// Stores a scanned disk in the catalogue (the main window adds it to the tree and the engine);
// true when it was written. The dialogs that scan call it before they count or close, so that a
// disk the catalogue refused stays in the dialog with its scan.
using StoreDisk = std::function<bool(vdEngine::IDiskItem* disk)>;
