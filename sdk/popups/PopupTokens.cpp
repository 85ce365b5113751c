#include "sdk/popups/PopupTokens.h"

#include <utility>
#include <vector>

#include "engine/ProcessState.h"
#include "engine/TextRenderer.h"

namespace QIV::Popups {
namespace {
PopupTokens::Sources& Installed() {
  static PopupTokens::Sources sources;
  return sources;
}

struct Piece {
  std::string text;
  bool value;  // a replaced value: never searched again
};

// Replaces `token` in the pieces that came from the asset with the literal `value`.
void ReplaceIn(std::vector<Piece>& pieces, const std::string& token, const std::string& value) {
  std::vector<Piece> out;
  out.reserve(pieces.size() + 2);
  for (Piece& p : pieces) {
    if (p.value) {
      out.push_back(std::move(p));
      continue;
    }
    size_t from = 0;
    for (size_t at = p.text.find(token); at != std::string::npos; at = p.text.find(token, from)) {
      if (at > from) out.push_back({p.text.substr(from, at - from), false});
      if (!value.empty()) out.push_back({value, true});
      from = at + token.size();
    }
    if (from < p.text.size()) out.push_back({p.text.substr(from), false});
  }
  pieces = std::move(out);
}

std::vector<Piece> Pieces(const std::string& description, bool replace) {
  std::vector<Piece> pieces{{description, false}};
  ReplaceIn(pieces, "[n]", "\n");
  // A line break is asset text, not a value: merge it back so later tokens see through it.
  for (Piece& p : pieces) p.value = false;
  if (!replace) return pieces;
  const PopupTokens::Sources& s = Installed();
  ReplaceIn(pieces, "@doNotSell", s.doNotSell && s.doNotSell() ? "Enabled" : "Disabled");
  ReplaceIn(pieces, "@cDataRequestId", s.dataRequestId ? s.dataRequestId() : std::string());
  ReplaceIn(pieces, "@CONSENT_STATUS", s.consentGrantedForAds && s.consentGrantedForAds() ? "yes" : "no");
  return pieces;
}

void AppendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}
}  // namespace

void PopupTokens::SetSources(Sources sources) { Installed() = std::move(sources); }
void PopupTokens::Reset() { Installed() = Sources{}; }

std::string PopupTokens::Literal(const std::string& value) {
  // Inside <noparse> a '<' is plain; only "</noparse>" ends it. Each '<' of the value gets a
  // noparse of its own, so no run of the value can close one early.
  std::string out;
  out.reserve(value.size());
  for (char c : value) {
    if (c == '<') {
      out += "<noparse><</noparse>";
    } else {
      out += c;
    }
  }
  return out;
}

std::string PopupTokens::Apply(const std::string& description, bool hasVariableReplacement) {
  std::string out;
  for (const Piece& p : Pieces(description, hasVariableReplacement)) out += p.value ? Literal(p.text) : p.text;
  return out;
}

std::string PopupTokens::Shown(const std::string& description, bool hasVariableReplacement) {
  std::string out;
  for (const auto& ch :
       engine::TextRenderer::Parse(Apply(description, hasVariableReplacement), true, engine::Color::White())) {
    if (ch.sprite < 0) AppendUtf8(out, ch.codepoint);
  }
  return out;
}

}  // namespace QIV::Popups

namespace {
const engine::ProcessState::Registration kProcessStateReset{"PopupTokens", engine::ResetStage::SdkHelpers,
                                                           &QIV::Popups::PopupTokens::Reset};
}  // namespace
