#pragma once
// Entry points for the libFuzzer targets over the readers of outside text above the save store:
// save import documents and the two kinds of asset. The corpus replay test runs every seed through
// them too. Each entry aborts on a broken invariant; bad input itself only ever gives an error.
#include <cstddef>
#include <cstdint>

namespace tilestack::fuzz {

// An import document: read or refused with problems; what reads exports to a text that reads
// back to the same entries, byte for byte.
int FuzzImportDocument(const uint8_t* data, size_t size);
// The icon catalogue asset: loads or throws AssetError; what loads has sane scales and offsets.
int FuzzCatalogueAsset(const uint8_t* data, size_t size);
// A puzzle template asset: loads or throws AssetError; every loaded cell lies in its layer.
int FuzzTemplateAsset(const uint8_t* data, size_t size);
// The game's saved board: restores only within the board limits, and what restores saves and
// restores again to the same cells.
int FuzzSavedBoard(const uint8_t* data, size_t size);
// The SDK configuration document: a flat object of texts loads, anything else is refused.
int FuzzSdkConfig(const uint8_t* data, size_t size);
// The sound presets asset: loads or throws AssetError; what loads renders every group.
int FuzzSoundBank(const uint8_t* data, size_t size);
// One line of the local services' event log, as the events tool reads it.
int FuzzEventLine(const uint8_t* data, size_t size);
// A custom ad's keyword check request: answers without a crash; the split and the whole-text
// evaluations agree; a well-formed request with " OR endKW:YES" appended holds.
int FuzzKeywordRequest(const uint8_t* data, size_t size);
// The simulated ad network's file: read (within its ranges) or refused; what reads runs a short
// session of every format on a fake clock.
int FuzzAdNetworkConfig(const uint8_t* data, size_t size);
// A popup asset, loaded as two files of the same folder (so it may chain to itself and to the
// other): what loads stays within the limits, chains only to loaded popups, and writes back to a
// file that loads to the same members.
int FuzzPopupAsset(const uint8_t* data, size_t size);
// The palettes asset: loads (four palettes, each value in range) or throws AssetError.
int FuzzPaletteAsset(const uint8_t* data, size_t size);
// The named motion presets: loads (each value in range, applied to fresh components) or throws AssetError.
int FuzzMotionPresets(const uint8_t* data, size_t size);
// The consent platform's vendor list: read or refused with an error; what reads has ids within
// range and no purpose a vendor may not ask for, and gives per-vendor answers up to its highest id.
int FuzzConsentVendorList(const uint8_t* data, size_t size);

}  // namespace tilestack::fuzz
