/*
 * Builds the messages and checks for faulty input: the text of an invalid value, the core-count
 * limit, bounded reading of words from text input, and YAML positions counted from 1.
 */
#include "inputError.h"

#include <iostream>

InvalidValue::InvalidValue(const std::string& key, int value, const std::string& file)
    : InputError("invalid value for '" + key + "'" + (file.empty() ? "" : " in '" + file + "'") +
                 ": " + std::to_string(value)) {}

void reportInvalid(const InvalidValue& invalid) {
  std::cerr << "Error: " << invalid.what() << std::endl;
}

int checkedCoreCount(const std::string& key, int value, const std::string& file) {
  if (value > maxCoreCount) throw InvalidValue(key, value, file);
  return value;
}

bool readTextWord(std::istream& in, std::string& word) {
  // The width caps operator>> at maxTextWordLength + 1 bytes. A longer word then shows up as one
  // byte too many instead of being read whole.
  in.width(static_cast<std::streamsize>(maxTextWordLength + 1));
  if (!(in >> word)) return false;
  if (word.size() > maxTextWordLength)
    throw InputError("a word is longer than " + std::to_string(maxTextWordLength) + " bytes");
  return true;
}

std::string describePosition(const YAML::Mark& mark) {
  if (mark.is_null()) return "";
  return " (line " + std::to_string(mark.line + 1) + ", column " + std::to_string(mark.column + 1) +
         ")";
}
