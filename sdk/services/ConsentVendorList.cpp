#include "sdk/services/ConsentVendorList.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/Log.h"

namespace QIV::Services {
namespace {
constexpr const char* TAG = "ConsentPlatform";
constexpr size_t MAX_FILE_BYTES = 256 * 1024;

bool ReadPurposes(const nlohmann::json& v, const std::string& at, bool legitimateInterest, std::vector<int>& out,
                  std::string& error) {
  if (!v.is_array() || v.size() > ConsentChoice::PURPOSES) {
    error = at + ": not a list of at most 11 purpose numbers";
    return false;
  }
  for (size_t i = 0; i < v.size(); ++i) {
    const std::string here = at + "/" + std::to_string(i);
    if (!v[i].is_number_integer() || v[i].get<int64_t>() < 1 || v[i].get<int64_t>() > 11) {
      error = here + ": not a purpose number from 1 to 11";
      return false;
    }
    const int p = v[i].get<int>();
    if (legitimateInterest && !ConsentChoice::MayUseLegitimateInterest(p)) {
      error = here + ": purpose " + std::to_string(p) + " may not rest on legitimate interest (only 2 and 7 to 11)";
      return false;
    }
    if (std::find(out.begin(), out.end(), p) != out.end()) {
      error = here + ": purpose " + std::to_string(p) + " named twice";
      return false;
    }
    out.push_back(p);
  }
  return true;
}

template <typename Granted>
std::vector<bool> PerVendor(const std::vector<ConsentVendorList::Vendor>& vendors, Granted granted) {
  int maxId = 0;
  for (const auto& v : vendors) maxId = std::max(maxId, v.id);
  std::vector<bool> out(static_cast<size_t>(maxId), false);
  for (const auto& v : vendors) out[static_cast<size_t>(v.id) - 1] = granted(v);
  return out;
}
}  // namespace

bool ConsentVendorList::Parse(const std::string& text, ConsentVendorList& out, std::string& error) {
  const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    error = "not a JSON object";
    return false;
  }
  ConsentVendorList list;
  if (auto it = root.find("vendorListVersion"); it != root.end()) {
    if (!it->is_number_integer() || it->get<int64_t>() < 1 || it->get<int64_t>() > 4095) {
      error = "/vendorListVersion: not a number from 1 to 4095";
      return false;
    }
    list.version = it->get<int>();
  }
  const auto vendors = root.find("vendors");
  if (vendors == root.end() || !vendors->is_array() || vendors->size() > MAX_VENDORS) {
    error = "/vendors: not a list of at most " + std::to_string(MAX_VENDORS) + " vendors";
    return false;
  }
  std::set<int> ids;
  for (size_t i = 0; i < vendors->size(); ++i) {
    const nlohmann::json& v = (*vendors)[i];
    const std::string at = "/vendors/" + std::to_string(i);
    if (!v.is_object()) {
      error = at + ": not an object";
      return false;
    }
    Vendor vendor;
    const auto id = v.find("id");
    if (id == v.end() || !id->is_number_integer() || id->get<int64_t>() < 1 || id->get<int64_t>() > MAX_VENDOR_ID) {
      error = at + "/id: not a number from 1 to " + std::to_string(MAX_VENDOR_ID);
      return false;
    }
    vendor.id = id->get<int>();
    if (!ids.insert(vendor.id).second) {
      error = at + "/id: " + std::to_string(vendor.id) + " is another vendor's";
      return false;
    }
    const auto name = v.find("name");
    if (name == v.end() || !name->is_string() || name->get<std::string>().empty() ||
        name->get<std::string>().size() > 100) {
      error = at + "/name: not a text of 1 to 100 bytes";
      return false;
    }
    vendor.name = name->get<std::string>();
    static const nlohmann::json NONE = nlohmann::json::array();
    const auto purposes = v.find("purposes");
    const auto interests = v.find("legIntPurposes");
    if (!ReadPurposes(purposes == v.end() ? NONE : *purposes, at + "/purposes", false, vendor.purposes, error) ||
        !ReadPurposes(interests == v.end() ? NONE : *interests, at + "/legIntPurposes", true, vendor.legIntPurposes,
                      error)) {
      return false;
    }
    list.vendors.push_back(std::move(vendor));
  }
  out = std::move(list);
  return true;
}

ConsentVendorList ConsentVendorList::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    engine::Log::Error(TAG, "the consent vendor list " + path + " cannot be read; the TC string names no vendors");
    return {};
  }
  std::string text;
  text.resize(MAX_FILE_BYTES + 1);
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(in.gcount()));
  ConsentVendorList list;
  std::string error = text.size() > MAX_FILE_BYTES ? "larger than 256 KiB" : "";
  if (!error.empty() || !Parse(text, list, error)) {
    engine::Log::Error(TAG, "the consent vendor list " + path + " is refused (" + error +
                                "); the TC string names no vendors");
    return {};
  }
  return list;
}

std::vector<bool> ConsentVendorList::Consents(const ConsentChoice& choice) const {
  return PerVendor(vendors, [&choice](const Vendor& v) {
    return !v.purposes.empty() && std::all_of(v.purposes.begin(), v.purposes.end(), [&choice](int p) {
      return choice.consents[static_cast<size_t>(p) - 1];
    });
  });
}

std::vector<bool> ConsentVendorList::LegitimateInterests(const ConsentChoice& choice) const {
  return PerVendor(vendors, [&choice](const Vendor& v) {
    return !v.legIntPurposes.empty() && std::all_of(v.legIntPurposes.begin(), v.legIntPurposes.end(), [&choice](int p) {
      return choice.legitimateInterests[static_cast<size_t>(p) - 1];
    });
  });
}

}  // namespace QIV::Services
