#include "orvan/persistency/ConfigurationKey.h"

#include <utility>

#include "orvan/utility/Error.h"

#ifndef ORVAN_CONFIG_FILE
#define ORVAN_CONFIG_FILE "/etc/orvan/orvan.conf"
#endif

std::FILE* Key::file_ = nullptr;
int Key::alive_ = 0;

namespace {

std::string& configuredPath() {
  static std::string path = ORVAN_CONFIG_FILE;
  return path;
}

// One physical line without its line end; a CR before the LF belongs to the line end,
// so a file saved with CRLF line ends gives the same values. False at end of file.
bool readLine(std::FILE* file, std::string& line) {
  line.clear();
  int c;
  bool any = false;
  while ((c = std::fgetc(file)) != EOF) {
    any = true;
    if (c == '\n') break;
    line.push_back(static_cast<char>(c));
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return any;
}

// The line belongs to the key when it starts with the name followed by nothing,
// a blank or "=".
bool belongs(const std::string& line, const std::string& name) {
  if (line.compare(0, name.size(), name) != 0) return false;
  if (line.size() == name.size()) return true;
  char next = line[name.size()];
  return next == ' ' || next == '=';
}

}  // namespace

const char* Key::builtinPath() { return ORVAN_CONFIG_FILE; }

const std::string& Key::path() { return configuredPath(); }

void Key::setPath(const std::string& path) { configuredPath() = path; }

Key::Key(std::string name) : name_(std::move(name)) {
  if (alive_ == 0) {
    file_ = std::fopen(path().c_str(), "r");
    if (!file_) throw ErrorConfiguration(__PRETTY_FUNCTION__, path());
  }
  ++alive_;
}

Key::~Key() {
  if (--alive_ == 0 && file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
}

bool Key::find(std::string& line) const {
  // Every call starts afresh, so no answer depends on an earlier call of any key.
  std::rewind(file_);
  bool settings = false;
  while (readLine(file_, line)) {
    if (!settings) {
      settings = line.compare(0, 5, "[1.1]") == 0;
      continue;
    }
    if (belongs(line, name_)) return true;
  }
  return false;
}

bool Key::exists() const {
  std::string line;
  return find(line);
}

std::string Key::value() const {
  std::string line;
  if (!find(line)) return {};
  size_t position = name_.size();
  while (position < line.size() && line[position] == ' ') ++position;
  if (position >= line.size() || line[position] != '=') return {};
  std::string result = line.substr(position + 1);
  return replaceAll(result, "\\n", "\n");
}

std::string& Key::replaceAll(std::string& text, const std::string& from, const std::string& to) {
  if (from.empty()) return text;
  size_t position = 0;
  while ((position = text.find(from, position)) != std::string::npos) {
    text.replace(position, from.size(), to);
    position += to.size();
  }
  return text;
}
