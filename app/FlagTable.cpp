#include "app/FlagTable.h"

#include <charconv>
#include <cstdio>
#include <iostream>
#include <utility>

namespace tilestack {
namespace {

constexpr size_t kColumns = 80;
constexpr size_t kHelpColumn = 25;  // where a flag's text starts when its name leaves room

// Words of text filled into lines of at most kColumns: the first from firstIndent (or after what
// the line already holds), the others from indent. A line break in text starts a new line, and spaces
// leading a piece keep it indented by that much more.
void Fill(std::string& out, size_t column, size_t firstIndent, size_t indent, const std::string& text) {
  size_t start = 0;
  bool firstPiece = true;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string piece = text.substr(start, end - start);
    start = end + 1;
    size_t lead = 0;
    while (lead < piece.size() && piece[lead] == ' ') ++lead;
    if (!firstPiece) {
      out += '\n';
      column = 0;
    }
    const size_t pieceIndent = indent + lead;
    const size_t startAt = firstPiece ? firstIndent + lead : pieceIndent;
    firstPiece = false;
    if (column < startAt) {
      out.append(startAt - column, ' ');
      column = startAt;
    }
    bool lineEmpty = true;
    size_t i = lead;
    while (i < piece.size()) {
      while (i < piece.size() && piece[i] == ' ') ++i;
      if (i >= piece.size()) break;
      size_t j = piece.find(' ', i);
      if (j == std::string::npos) j = piece.size();
      const std::string word = piece.substr(i, j - i);
      i = j;
      if (!lineEmpty && column + 1 + word.size() > kColumns) {
        out += '\n';
        out.append(pieceIndent, ' ');
        column = pieceIndent;
        lineEmpty = true;
      }
      if (!lineEmpty) {
        out += ' ';
        ++column;
      }
      out += word;
      column += word.size();
      lineEmpty = false;
    }
    if (end == text.size()) break;
  }
  out += '\n';
}

// The value as the error line shows it: cut short, and a control byte written as \xNN, so a value
// with a line break in it still makes one line.
std::string Quoted(const std::string& value) {
  std::string cut;
  for (const char c : value.substr(0, 60)) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) {
      static const char* const hex = "0123456789abcdef";
      cut += "\\x";
      cut += hex[u >> 4];
      cut += hex[u & 15];
    } else {
      cut += c;
    }
  }
  if (value.size() > 60) cut += "...";
  return "\"" + cut + "\"";
}

}  // namespace

Flag MakeFlag(std::string name, std::string value, std::string help) {
  Flag f;
  f.name = std::move(name);
  f.value = std::move(value);
  f.help = std::move(help);
  return f;
}

namespace flagcheck {

bool ParseInteger(const std::string& text, long long& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return !text.empty() && ec == std::errc() && ptr == end;
}

std::function<std::string(const std::string&)> Integer(long long lo, long long hi) {
  return [lo, hi](const std::string& v) -> std::string {
    long long n = 0;
    if (ParseInteger(v, n) && n >= lo && n <= hi) return "";
    return "wants a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
  };
}

std::function<std::string(const std::string&)> OneOf(std::vector<std::string> words) {
  return [words = std::move(words)](const std::string& v) -> std::string {
    std::string list;
    for (size_t i = 0; i < words.size(); ++i) {
      if (words[i] == v) return "";
      list += (i == 0 ? "" : i + 1 == words.size() ? " or " : ", ") + words[i];
    }
    return "wants " + list;
  };
}

}  // namespace flagcheck

FlagTable::FlagTable(std::string command) : _command(std::move(command)) {}

FlagTable& FlagTable::Usage(std::string line) {
  _usage.push_back(std::move(line));
  return *this;
}

FlagTable& FlagTable::Notes(std::string text) {
  _notes = std::move(text);
  return *this;
}

FlagTable& FlagTable::Add(Flag flag) {
  _flags.push_back(std::move(flag));
  return *this;
}

FlagTable& FlagTable::Switch(std::string name, std::string help) {
  Flag f;
  f.name = std::move(name);
  f.help = std::move(help);
  return Add(std::move(f));
}

FlagTable& FlagTable::Value(std::string name, std::string value, std::string help,
                            std::function<std::string(const std::string&)> check) {
  Flag f;
  f.name = std::move(name);
  f.value = std::move(value);
  f.help = std::move(help);
  f.check = std::move(check);
  return Add(std::move(f));
}

FlagTable& FlagTable::Choice(std::string name, std::string value, std::string help, std::vector<std::string> words) {
  Flag f;
  f.name = std::move(name);
  f.value = std::move(value);
  f.help = std::move(help);
  f.check = flagcheck::OneOf(words);
  f.choices = std::move(words);
  return Add(std::move(f));
}

FlagTable& FlagTable::AddAll(const std::vector<Flag>& others) {
  for (const Flag& f : others) Add(f);
  return *this;
}

const Flag* FlagTable::Find(const std::string& name) const {
  for (const Flag& f : _flags) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

std::string FlagTable::Parsed::Get(const std::string& name, const std::string& fallback) const {
  const auto it = values.find(name);
  return it == values.end() || it->second.empty() ? fallback : it->second.back();
}

const std::vector<std::string>& FlagTable::Parsed::All(const std::string& name) const {
  static const std::vector<std::string> none;
  const auto it = values.find(name);
  return it == values.end() ? none : it->second;
}

FlagTable::Parsed FlagTable::Parse(const std::vector<std::string>& args) const {
  Parsed p;
  // Asking for help wins over any mistake around it.
  for (const std::string& a : args) {
    if (a == "--") break;
    if (a == "--help" || a == "-h") {
      p.outcome = Parsed::Outcome::Help;
      return p;
    }
  }
  const auto fail = [&p](std::string why) {
    p.outcome = Parsed::Outcome::Error;
    p.error = std::move(why);
    return p;
  };
  bool flagsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool looksLikeFlag = a.size() > 1 && a[0] == '-' && !(a[1] >= '0' && a[1] <= '9') && a[1] != '.';
    if (flagsEnded || !looksLikeFlag) {
      p.words.push_back(a);
      continue;
    }
    if (a == "--") {
      flagsEnded = true;
      continue;
    }
    std::string name = a;
    std::string value;
    bool inlineValue = false;
    const Flag* flag = nullptr;
    if (a.rfind("--", 0) == 0) {
      const size_t eq = a.find('=');
      if (eq != std::string::npos) {
        name = a.substr(0, eq);
        value = a.substr(eq + 1);
        inlineValue = true;
      }
      flag = Find(name);
    } else if (a.size() == 2) {
      for (const Flag& f : _flags) {
        if (f.shortName == a[1]) flag = &f;
      }
    }
    if (!flag) return fail("unknown flag " + name);
    if (flag->value.empty()) {
      if (inlineValue) return fail(flag->name + " takes no value");
      p.values[flag->name].push_back({});
      continue;
    }
    bool given = inlineValue;
    if (!given && flag->valueOptional) {
      given = i + 1 < args.size() && !args[i + 1].empty() && args[i + 1][0] != '-' &&
              (!flag->check || flag->check(args[i + 1]).empty());
      if (given) value = args[++i];
    } else if (!given) {
      if (i + 1 >= args.size()) return fail(flag->name + " needs " + flag->value);
      value = args[++i];
      given = true;
    }
    if (given) {
      const std::string why = flag->check ? flag->check(value) : (value.empty() ? "needs " + flag->value : "");
      if (!why.empty()) return fail(flag->name + " " + why + (value.empty() ? "" : ", not " + Quoted(value)));
    }
    std::vector<std::string>& kept = p.values[flag->name];
    if (!flag->repeats) kept.clear();
    kept.push_back(value);
  }
  return p;
}

std::string FlagTable::Help() const {
  std::string out;
  if (_usage.empty()) {
    out = "usage: " + _command + " [flags]\n";
  } else {
    for (size_t i = 0; i < _usage.size(); ++i) {
      const std::string lead = (i == 0 ? "usage: " : "       ") + _command + " ";
      out += lead;
      Fill(out, lead.size(), lead.size(), lead.size() + 2, _usage[i]);
    }
  }
  if (!_notes.empty()) {
    out += '\n';
    Fill(out, 0, 0, 0, _notes);
  }
  out += "\nflags:\n";
  const auto row = [&out](const std::string& names, const std::string& help) {
    std::string line = "  " + names;
    size_t column = line.size();
    out += line;
    if (column + 2 > kHelpColumn) {
      out += '\n';
      column = 0;
    }
    Fill(out, column, kHelpColumn, kHelpColumn, help);
  };
  row("-h, --help", "print this help and exit");
  for (const Flag& f : _flags) {
    std::string names = f.shortName ? std::string("-") + f.shortName + ", " + f.name : f.name;
    if (!f.value.empty()) names += f.valueOptional ? " [" + f.value + "]" : " " + f.value;
    row(names, f.help);
  }
  return out;
}

std::string FlagTable::ErrorLine(const std::string& error) const {
  return _command + ": " + error + " (see " + _command + " --help)\n";
}

int FlagTable::Finish(const Parsed& parsed, std::ostream& out, std::ostream& err) const {
  if (parsed.outcome == Parsed::Outcome::Help) {
    out << Help() << std::flush;
    return 0;
  }
  if (parsed.outcome == Parsed::Outcome::Error) {
    err << ErrorLine(parsed.error) << std::flush;
    return 2;
  }
  return -1;
}

int FlagTable::Finish(const Parsed& parsed) const { return Finish(parsed, std::cout, std::cerr); }

}  // namespace tilestack
