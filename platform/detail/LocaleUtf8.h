#pragma once

#include <locale.h>

namespace jox::detail {

// libarchive turns names into and out of an archive's UTF-16 through the thread's character
// set, so a process left in the "C" locale writes a name with an accent as no name at all and
// cannot read one back. While this lives the thread works in a UTF-8 locale, whatever the
// process's.
class LocaleUtf8 {
 public:
  LocaleUtf8() {
    novo_ = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (novo_ != static_cast<locale_t>(0)) anterior_ = ::uselocale(novo_);
  }
  ~LocaleUtf8() {
    if (novo_ == static_cast<locale_t>(0)) return;
    ::uselocale(anterior_);
    ::freelocale(novo_);
  }
  LocaleUtf8(const LocaleUtf8&) = delete;
  LocaleUtf8& operator=(const LocaleUtf8&) = delete;

 private:
  locale_t novo_ = static_cast<locale_t>(0);
  locale_t anterior_ = static_cast<locale_t>(0);
};

}  // namespace jox::detail
