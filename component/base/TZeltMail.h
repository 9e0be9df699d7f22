#pragma once

#include <filesystem>
#include <string>

#include "component/base/TZeltComponent.h"

namespace jox {

// Mail component that the document component can link to send a document and its files; the
// sending itself belongs to the implementation.
class TZeltMail : public TZeltComponent {
 public:
  // Forgets recipients, subject, bodies and attachments of the previous message.
  virtual void Clear() = 0;
  virtual void AddAddress(const std::string& address) = 0;
  virtual void AddCC(const std::string& address) = 0;
  virtual void AddReplyTo(const std::string& address) = 0;
  virtual void SetSubject(const std::string& subject) = 0;
  virtual void SetBody(const std::string& text) = 0;
  // Plain-text alternative of the body.
  virtual void SetAltBody(const std::string& text) = 0;
  virtual void ClearAttachments() = 0;
  virtual void AddAttachment(const std::string& bytes, const std::string& fileName) = 0;
  virtual void AddAttachmentFile(const std::filesystem::path& file) = 0;
  virtual void Send() = 0;
};

}  // namespace jox
