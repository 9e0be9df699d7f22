#pragma once

#include <string>

#include "platform/XmlError.h"

namespace jox {

// Text that XmlDocument::Parse refuses: not well-formed (libxml2's message), or carrying a
// DOCTYPE, which is never accepted from outside (doctype() true, message in Portuguese).
class XmlParseError : public XmlError {
 public:
  XmlParseError(const std::string& message, bool doctype) : XmlError(message), doctype_(doctype) {}
  bool doctype() const { return doctype_; }

 private:
  bool doctype_;
};

}  // namespace jox
