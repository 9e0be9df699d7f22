#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/XmlDocument.h"


namespace jox {

enum class XmlSchemaStatus {
  kValid,
  kInvalid,          // the document breaks the schema: see the last error
  kNoParserContext,  // libxml2 could not start reading the schema file
  kSchemaUnusable,   // the schema file (or one it includes) is missing or broken
  kNoValidContext,   // libxml2 could not start a validation
};

struct XmlSchemaResult {
  XmlSchemaStatus status = XmlSchemaStatus::kValid;
  // libxml2's last error of the validation (or, for kSchemaUnusable, of reading the schema),
  // its message as the library gives it, line break included; hasError false when the library
  // reported none.
  bool hasError = false;
  int errorCode = 0;
  std::string errorMessage;
};

// Validates documents against XSD files, keeping each parsed schema (with what it includes)
// and its validation contexts, so that validating many documents reads a schema once. A schema
// file whose time or size changed is read again. Safe to share between threads.
class XmlSchemaValidator {
 public:
  XmlSchemaValidator();
  ~XmlSchemaValidator();
  XmlSchemaValidator(const XmlSchemaValidator&) = delete;
  XmlSchemaValidator& operator=(const XmlSchemaValidator&) = delete;

  XmlSchemaResult validate(const XmlDocument& document, const std::filesystem::path& schemaFile);

  // Reads and compiles a schema file with what it includes, keeping nothing: kValid when
  // documents could be validated against it, else why not (kSchemaUnusable with libxml2's last
  // error of reading it).
  static XmlSchemaResult Compile(const std::filesystem::path& schemaFile);

  // How many times a schema file was parsed since construction.
  std::size_t schemaLoads() const;

 private:
  struct Compiled;
  struct Entry {
    std::int64_t seconds = 0;
    std::int64_t nanoseconds = 0;
    std::int64_t size = 0;
    std::shared_ptr<Compiled> compiled;
  };
  // A failed read leaves libxml2's last error in `errors`.
  XmlSchemaStatus schemaFor(const std::filesystem::path& file, std::shared_ptr<Compiled>& out,
                            XmlSchemaResult& errors);

  mutable std::mutex mutex_;
  std::map<std::string, Entry> cache_;
  std::size_t loads_ = 0;
};

}  // namespace jox
