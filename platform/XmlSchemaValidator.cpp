#include "platform/XmlSchemaValidator.h"

#include <sys/stat.h>

#include <vector>

#include "platform/detail/LibXml2.h"

namespace jox {
namespace {

// Structured handlers keep the errors of one call to itself (and off stderr); the last one is
// what the caller reports.
void recordError(void* data, xmlError* error) {
  auto* result = static_cast<XmlSchemaResult*>(data);
  result->hasError = true;
  result->errorCode = error->code;
  result->errorMessage = error->message ? error->message : "";
}

// Documents that the schema parser reads (the file and its includes) report through the
// thread's structured handler, not the parser context's; borrow it for the parse.
class ThreadErrorsTo {
 public:
  explicit ThreadErrorsTo(XmlSchemaResult* errors)
      : handler_(xmlStructuredError), context_(xmlStructuredErrorContext) {
    xmlSetStructuredErrorFunc(errors, recordError);
  }
  ~ThreadErrorsTo() { xmlSetStructuredErrorFunc(context_, handler_); }
  ThreadErrorsTo(const ThreadErrorsTo&) = delete;
  ThreadErrorsTo& operator=(const ThreadErrorsTo&) = delete;

 private:
  xmlStructuredErrorFunc handler_;
  void* context_;
};

}  // namespace

// A parsed schema with the validation contexts made for it. A context is reused for one
// validation after another (libxml2 keeps its working arrays between runs) but serves one
// validation at a time; the contexts go before the schema they point to.
struct XmlSchemaValidator::Compiled {
  explicit Compiled(xmlSchema* parsed) : schema(parsed) {}

  detail::XmlSchemaValidCtxtPtr take() {
    {
      std::lock_guard lock(mutex);
      if (!idle.empty()) {
        auto context = std::move(idle.back());
        idle.pop_back();
        return context;
      }
    }
    return detail::XmlSchemaValidCtxtPtr(xmlSchemaNewValidCtxt(schema.get()));
  }
  void giveBack(detail::XmlSchemaValidCtxtPtr context) {
    std::lock_guard lock(mutex);
    idle.push_back(std::move(context));
  }

  detail::XmlSchemaPtr schema;
  std::mutex mutex;
  std::vector<detail::XmlSchemaValidCtxtPtr> idle;
};

XmlSchemaValidator::XmlSchemaValidator() {
  detail::EnsureLibXml2();
}
XmlSchemaValidator::~XmlSchemaValidator() = default;

std::size_t XmlSchemaValidator::schemaLoads() const {
  std::lock_guard lock(mutex_);
  return loads_;
}

XmlSchemaStatus XmlSchemaValidator::schemaFor(const std::filesystem::path& file,
                                              std::shared_ptr<Compiled>& out,
                                              XmlSchemaResult& errors) {
  std::error_code ec;
  // A relative name is the file it names now, whatever the working folder becomes later.
  std::filesystem::path key =
      file.is_absolute() ? file : std::filesystem::absolute(file, ec).lexically_normal();
  // Time and size in one look at the file: this runs for every document validated.
  struct stat estado {};
  const bool stamped = ::stat(key.c_str(), &estado) == 0;
  const Entry carimbo{estado.st_mtim.tv_sec, estado.st_mtim.tv_nsec, estado.st_size, nullptr};

  std::lock_guard lock(mutex_);
  auto found = cache_.find(key.string());
  if (found != cache_.end()) {
    if (stamped && found->second.seconds == carimbo.seconds &&
        found->second.nanoseconds == carimbo.nanoseconds && found->second.size == carimbo.size) {
      out = found->second.compiled;
      return XmlSchemaStatus::kValid;
    }
    cache_.erase(found);
  }

  // Parsed under the lock: two threads asking for the same new schema read it once.
  detail::XmlSchemaParserCtxtPtr parser(xmlSchemaNewParserCtxt(key.string().c_str()));
  if (!parser) return XmlSchemaStatus::kNoParserContext;
  xmlSchemaSetParserStructuredErrors(parser.get(), recordError, &errors);
  ++loads_;
  xmlSchema* parsed = nullptr;
  {
    ThreadErrorsTo redirect(&errors);
    parsed = xmlSchemaParse(parser.get());
  }
  if (!parsed) return XmlSchemaStatus::kSchemaUnusable;
  auto compiled = std::make_shared<Compiled>(parsed);
  if (stamped) {
    Entry entrada = carimbo;
    entrada.compiled = compiled;
    cache_[key.string()] = std::move(entrada);
  }
  out = std::move(compiled);
  return XmlSchemaStatus::kValid;
}

XmlSchemaResult XmlSchemaValidator::Compile(const std::filesystem::path& schemaFile) {
  detail::EnsureLibXml2();
  XmlSchemaResult result;
  detail::XmlSchemaParserCtxtPtr parser(xmlSchemaNewParserCtxt(schemaFile.c_str()));
  if (!parser) {
    result.status = XmlSchemaStatus::kNoParserContext;
    return result;
  }
  xmlSchemaSetParserStructuredErrors(parser.get(), recordError, &result);
  xmlSchema* parsed = nullptr;
  {
    ThreadErrorsTo redirect(&result);
    parsed = xmlSchemaParse(parser.get());
  }
  if (!parsed) {
    result.status = XmlSchemaStatus::kSchemaUnusable;
    return result;
  }
  detail::XmlSchemaPtr keep(parsed);
  // Warnings of a schema that compiled are no reason to refuse it.
  return XmlSchemaResult{};
}

XmlSchemaResult XmlSchemaValidator::validate(const XmlDocument& document,
                                             const std::filesystem::path& schemaFile) {
  XmlSchemaResult result;
  std::shared_ptr<Compiled> compiled;
  result.status = schemaFor(schemaFile, compiled, result);
  if (result.status != XmlSchemaStatus::kValid) return result;
  result = XmlSchemaResult{};  // warnings of reading the schema are not the document's

  // A parsed schema is only read while validating; each validation has a context to itself.
  auto context = compiled->take();
  if (!context) {
    result.status = XmlSchemaStatus::kNoValidContext;
    return result;
  }
  xmlSchemaSetValidStructuredErrors(context.get(), recordError, &result);
  const int verdict = xmlSchemaValidateDoc(context.get(), document.doc_.get());
  // The context keeps no pointer to this call's result once it is back.
  xmlSchemaSetValidStructuredErrors(context.get(), nullptr, nullptr);
  if (verdict != 0) result.status = XmlSchemaStatus::kInvalid;
  compiled->giveBack(std::move(context));
  return result;
}

}  // namespace jox
