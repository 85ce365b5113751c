#pragma once
// One command's flags as data: parsing, --help, and what the manual page and shell completion are
// checked against all come from the same rows, so a flag cannot be parsed without being listed,
// or listed without being parsed.
//
// GNU habits: "--flag value" and "--flag=value", "--" ends the flags, "-h" and "--help" print the
// command's own usage. A row's check sees the value as given and names what is wrong with it.
#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace tilestack {

struct Flag {
  std::string name;        // "--levels"
  std::string value;       // "A-B" in the help; empty for a switch
  std::string help;        // one paragraph, wrapped to the terminal's 80 columns
  std::vector<std::string> choices;  // the values offered for completion, when they are a few words
  enum class Completes { Nothing, File, Directory } completes = Completes::Nothing;
  bool valueOptional = false;  // "--window [WxH]": the next word is its value only when the check takes it
  bool repeats = false;        // every use is kept (--native-message A --native-message B)
  char shortName = 0;          // 'f' for -f
  // "" when the value is good, else the reason ("wants a number from 1 to 15").
  std::function<std::string(const std::string&)> check;
};

Flag MakeFlag(std::string name, std::string value, std::string help);

// Checks that several tables share.
namespace flagcheck {
// A whole number from lo to hi.
std::function<std::string(const std::string&)> Integer(long long lo, long long hi);
// One of the words, which completion offers too (see Choices).
std::function<std::string(const std::string&)> OneOf(std::vector<std::string> words);
bool ParseInteger(const std::string& text, long long& out);
}  // namespace flagcheck

class FlagTable {
 public:
  // command: "tilestack" or "tilestack shape", as the usage and the error lines name it.
  explicit FlagTable(std::string command);

  // A line of the synopsis, without the command: "--level N", "list | get KEY".
  FlagTable& Usage(std::string line);
  // Text printed after the flags: what the command does, what its words mean.
  FlagTable& Notes(std::string text);
  FlagTable& Add(Flag flag);
  // A switch, or a flag with a value checked by check (none: any value but an empty one).
  FlagTable& Switch(std::string name, std::string help);
  FlagTable& Value(std::string name, std::string value, std::string help,
                   std::function<std::string(const std::string&)> check = {});
  // A value that is one of a few words, offered by completion.
  FlagTable& Choice(std::string name, std::string value, std::string help, std::vector<std::string> words);
  // Every row of other (the flags several commands share).
  FlagTable& AddAll(const std::vector<Flag>& others);

  struct Parsed {
    enum class Outcome { Ok, Help, Error } outcome = Outcome::Ok;
    std::string error;  // one line: "unknown flag --x", "--level: wants ..."
    std::map<std::string, std::vector<std::string>> values;  // flag name -> each value given ("" for a switch)
    std::vector<std::string> words;  // what is not a flag, in order; everything after "--"

    bool Has(const std::string& name) const { return values.count(name) > 0; }
    // The last value given, else fallback.
    std::string Get(const std::string& name, const std::string& fallback = {}) const;
    const std::vector<std::string>& All(const std::string& name) const;
  };
  Parsed Parse(const std::vector<std::string>& args) const;

  // The usage, the flags one under another (each once, within 80 columns) and the notes.
  std::string Help() const;
  // "tilestack shape: unknown flag --x (see tilestack shape --help)", with a newline.
  std::string ErrorLine(const std::string& error) const;
  const std::string& Command() const { return _command; }
  const std::vector<Flag>& Flags() const { return _flags; }
  const Flag* Find(const std::string& name) const;

  // Prints the help (exit 0) or the error line (exit 2) for an outcome that ends the command;
  // -1 when the command goes on.
  int Finish(const Parsed& parsed, std::ostream& out, std::ostream& err) const;
  int Finish(const Parsed& parsed) const;

 private:
  std::string _command;
  std::vector<std::string> _usage;
  std::string _notes;
  std::vector<Flag> _flags;
};

}  // namespace tilestack
