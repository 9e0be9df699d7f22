/*
 * Turns a MailMessage into the complete text of a multipart/mixed mail: headers, a
 * quoted-printable body and one base64 part per attachment. ComposeMailMime checks the addresses
 * first, then appends each section in order; texts pass through Utf8ToLatin1 before any encoding,
 * so the encoders below work on one byte per character and may cut anywhere. The date and the
 * unique token come in a MimeStamp made beforehand by NewMimeStamp. A bad address or an unreadable
 * attachment raises ESmtp, and the caller then gets no partial text.
 */
#include "platform/MailMime.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/ESmtp.h"
#include "platform/FileBytes.h"
#include "platform/MailAddresses.h"

namespace jox {

namespace {

constexpr std::size_t kLineLimit = 76;

bool IsPrintableAscii(unsigned char c) {
  return c >= 0x20 && c < 0x7F;
}

// Control characters (CR and LF among them) become blanks, so a header text stays one header.
std::string HeaderText(std::string_view utf8) {
  std::string text = Utf8ToLatin1(utf8);
  for (char& c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) c = ' ';
  }
  return text;
}

// Every 3 bytes, or a shorter rest, give 4 characters: 5 bytes give 8. EVP_EncodeBlock also writes
// a NUL after them, which lands on the string's own terminator.
std::string Base64(std::string_view bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3), '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()),
                                static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

bool NeedsEncoding(std::string_view latin1) {
  for (unsigned char c : latin1)
    if (!IsPrintableAscii(c)) return true;
  // Plain ASCII holding "=?" is encoded too, or a mail reader could take it for an encoded word.
  return latin1.find("=?") != std::string_view::npos;
}

// RFC 2047 "B" words separated by folding white space, so that no line passes 76 characters;
// `column` is what the first line already holds.
std::string EncodedWords(std::string_view latin1, std::size_t column) {
  constexpr std::size_t kFrame = 17;  // "=?iso-8859-1?B?" and "?="
  std::string out;
  std::size_t i = 0;
  do {
    // After "Subject: " (column 9) the room is 76 - 9 - 17 = 50 characters, so 12 base64 groups
    // carry 36 bytes. Later lines start at column 1 and carry 42. The minimum of 4 keeps one group
    // per word, so the loop advances however long the header name is.
    const std::size_t room = kLineLimit > column + kFrame + 4 ? kLineLimit - column - kFrame : 4;
    const std::size_t chunk = room / 4 * 3;
    // The blank after the line break marks a continuation of the header; readers drop it between
    // two encoded words, so the text joins up again.
    if (i > 0) out += "\r\n ";
    out += "=?iso-8859-1?B?" + Base64(latin1.substr(i, chunk)) + "?=";
    i += chunk;
    column = 1;
  } while (i < latin1.size());
  return out;
}

// An unstructured header (the subject): plain when it is short printable ASCII, else encoded.
std::string UnstructuredHeader(std::string_view name, std::string_view utf8) {
  const std::string text = HeaderText(utf8);
  std::string line = std::string(name) + ": ";
  if (!NeedsEncoding(text) && line.size() + text.size() <= 78) return line + text + "\r\n";
  return line + EncodedWords(text, line.size()) + "\r\n";
}

// A blank is not an atom character, so a run of several words fails here and gets quoted. strchr
// would accept a NUL, but HeaderText has already made those blanks.
bool IsAtom(std::string_view word) {
  for (unsigned char c : word)
    if (!std::isalnum(c) && std::strchr("!#$%&'*+-/=?^_`{|}~", c) == nullptr) return false;
  return !word.empty();
}

std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    // Only the quote and the backslash need escaping inside a quoted string; left bare, a quote in
    // the name would end the string early.
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + '"';
}

// The phrase of a display name as tokens to be separated by blanks: runs of words that need
// encoding become encoded words, the other runs atoms or quoted strings. Two encoded words are
// never next to each other unless one run is too long for a single word, since parsers differ on
// the blank between them.
std::vector<std::string> PhraseTokens(std::string_view latin1) {
  std::vector<std::pair<bool, std::string>> runs;  // (encoded, words joined by blanks)
  std::size_t start = 0;
  while (start < latin1.size()) {
    const std::size_t end = std::min(latin1.find(' ', start), latin1.size());
    const std::string_view word = latin1.substr(start, end - start);
    start = end + 1;
    // Leading, trailing and repeated blanks give empty words, so they vanish from the name.
    if (word.empty()) continue;
    const bool encoded = NeedsEncoding(word);
    // Neighbouring words of the same sort are merged: "José da Silva" gives the runs "José"
    // (encoded) and "da Silva" (plain, then quoted). Blanks within an encoded run are encoded with
    // it and so survive decoding.
    if (!runs.empty() && runs.back().first == encoded)
      runs.back().second += " " + std::string(word);
    else
      runs.emplace_back(encoded, std::string(word));
  }
  std::vector<std::string> tokens;
  for (const auto& [encoded, text] : runs) {
    if (!encoded) {
      tokens.push_back(IsAtom(text) ? text : Quoted(text));
      continue;
    }
    constexpr std::size_t kChunk = 42;  // 56 base64 characters in a word of 73
    for (std::size_t i = 0; i < text.size(); i += kChunk)
      tokens.push_back("=?iso-8859-1?B?" + Base64(std::string_view(text).substr(i, kChunk)) + "?=");
  }
  return tokens;
}

// The From header, folded between its tokens (and inside a quoted string, at its blanks).
std::string FromHeader(const MailAddress& mailbox) {
  std::vector<std::string> tokens = PhraseTokens(HeaderText(mailbox.name));
  // The angle brackets are needed only after a display name; without one the bare address stands
  // alone.
  tokens.push_back(tokens.empty() ? mailbox.address : "<" + mailbox.address + ">");
  std::string out = "From:";
  std::size_t column = out.size();
  for (const std::string& token : tokens) {
    std::size_t from = 0;
    bool first = true;
    // A quoted string may be folded at its own blanks; the other tokens are folded whole.
    while (from < token.size()) {
      std::size_t to = token.size();
      const std::size_t startColumn = first ? column : 0;  // a later piece starts a new line
      if (token.front() == '"') {
        // Moves the end back one blank at a time until the piece fits in 78 columns. A blank at or
        // before `from` would give an empty piece and an endless loop, so the piece then stays too
        // long.
        while (startColumn + 1 + (to - from) > 78) {
          const std::size_t blank = token.rfind(' ', to - 1);
          if (blank == std::string::npos || blank <= from) break;
          to = blank;
        }
      }
      const std::string piece = token.substr(from, to - from);
      if (first && column + 1 + piece.size() > 78 && column > 1) {
        out += "\r\n";
        column = 0;
      }
      if (first) {
        out += ' ';
        ++column;
      } else {
        // No blank is added here: a later piece begins with the blank it was cut at, which serves
        // as the folding blank and leaves the quoted text unchanged.
        out += "\r\n";
        column = 0;
      }
      out += piece;
      column += piece.size();
      from = to;
      first = false;
    }
  }
  return out + "\r\n";
}

std::string AddressHeader(std::string_view name, const std::vector<std::string>& addresses) {
  std::string out = std::string(name) + ": ";
  std::size_t column = out.size();
  for (std::size_t i = 0; i < addresses.size(); ++i) {
    // The comma stays with the address before it, so a fold always falls between the comma and the
    // next address.
    std::string piece = addresses[i] + (i + 1 < addresses.size() ? "," : "");
    if (i > 0) {
      if (column + 1 + piece.size() > 78) {
        out += "\r\n";
        column = 0;
      }
      out += ' ';
      ++column;
    }
    out += piece;
    column += piece.size();
  }
  return out + "\r\n";
}

void CheckAddress(const std::string& address) {
  if (!IsBareMailAddress(address))
    throw ESmtp(ESmtp::Kind::Address,
                "O endereço de email \"" + HeaderText(address) + "\" é inválido.");
}

std::string DateHeader(std::chrono::system_clock::time_point when) {
  // The names are spelled out because mail dates are in English whatever the program's locale.
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  localtime_r(&t, &local);
  const long offset = local.tm_gmtoff / 60;
  // The sign is taken off before dividing, so that hours and minutes are both positive: an offset
  // of -210 minutes prints as -0330.
  const long magnitude = offset < 0 ? -offset : offset;
  char text[64];
  std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d %c%02ld%02ld",
                kDays[local.tm_wday], local.tm_mday, kMonths[local.tm_mon], local.tm_year + 1900,
                local.tm_hour, local.tm_min, local.tm_sec, offset < 0 ? '-' : '+',
                magnitude / 60, magnitude % 60);
  return text;
}

// Quoted-printable (RFC 2045) of iso-8859-1 lines; each line ends with CR LF.
std::string QuotedPrintable(std::string_view latin1) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  std::size_t column = 0;
  auto emit = [&](std::string_view piece) {
    // Pieces are never split, so an escape such as "=E9" stays on one line. At most 75 characters
    // and the "=" of the soft break make 76.
    if (column + piece.size() > kLineLimit - 1) {  // room for the soft break's "="
      out += "=\r\n";
      column = 0;
    }
    out += piece;
    column += piece.size();
  };
  for (std::size_t i = 0; i < latin1.size(); ++i) {
    const auto c = static_cast<unsigned char>(latin1[i]);
    if (c == '\r' || c == '\n') {
      // CR LF counts as one line break; a lone CR or LF is one as well.
      if (c == '\r' && i + 1 < latin1.size() && latin1[i + 1] == '\n') ++i;
      out += "\r\n";
      column = 0;
      continue;
    }
    // A blank or tab at the end of a line is written as =20 or =09, since mail systems may strip
    // trailing white space.
    const bool lineEnds =
        i + 1 == latin1.size() || latin1[i + 1] == '\r' || latin1[i + 1] == '\n';
    const bool literal = (c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !lineEnds);
    if (literal) {
      const char one[] = {static_cast<char>(c)};
      emit(std::string_view(one, 1));
    } else {
      const char three[] = {'=', kHex[c >> 4], kHex[c & 15]};
      emit(std::string_view(three, 3));
    }
  }
  // The body always ends with a line break; an empty one becomes a single CR LF.
  if (out.size() < 2 || out.compare(out.size() - 2, 2, "\r\n") != 0) out += "\r\n";
  return out;
}

std::string WrappedBase64(std::string_view bytes) {
  const std::string encoded = Base64(bytes);
  std::string out;
  out.reserve(encoded.size() + encoded.size() / kLineLimit * 2 + 2);
  for (std::size_t i = 0; i < encoded.size(); i += kLineLimit)
    out.append(encoded, i, kLineLimit).append("\r\n");
  return out;
}

std::string ContentTypeOf(const std::filesystem::path& file) {
  static constexpr std::pair<const char*, const char*> kTypes[] = {
      {".xml", "application/xml"}, {".pdf", "application/pdf"},
      {".txt", "text/plain"},      {".zip", "application/zip"},
      {".7z", "application/x-7z-compressed"}};
  std::string ext = file.extension().string();
  // Extensions match in any case (".XML" as ".xml"). tolower is undefined for negative values,
  // hence the unsigned char.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const auto& [suffix, type] : kTypes)
    if (ext == suffix) return type;
  return "application/octet-stream";
}

// One parameter of a part's header, on its own continuation line(s): quoted when it is short
// printable ASCII, else in RFC 2231 form (percent-encoded iso-8859-1), split into numbered
// sections so that no line passes 76 characters.
std::string Parameter(std::string_view name, std::string_view latin1) {
  // An empty value has to be answered here: the section loop below takes its first piece without
  // asking whether there is one.
  if (latin1.empty()) return ";\r\n " + std::string(name) + "=\"\"";
  bool plain = true;
  for (unsigned char c : latin1) plain = plain && IsPrintableAscii(c) && c != '"' && c != '\\';
  // The 5 are the leading blank, the "=", two quotes and room for a ";". A plain value of 63
  // characters still fits under "filename" (8 + 63 + 5 = 76); one of 64 goes into sections.
  if (plain && name.size() + latin1.size() + 5 <= kLineLimit)
    return ";\r\n " + std::string(name) + "=\"" + std::string(latin1) + "\"";
  static constexpr char kHex[] = "0123456789ABCDEF";
  // Keeping each character's encoding whole stops a section from ending in the middle of a "%E9".
  std::vector<std::string> pieces;  // one character each, encoded
  for (unsigned char c : latin1) {
    if (std::isalnum(c) || c == '.' || c == '-' || c == '_') {
      pieces.emplace_back(1, static_cast<char>(c));
    } else {
      pieces.push_back({'%', kHex[c >> 4], kHex[c & 15]});
    }
  }
  std::string out;
  std::size_t next = 0;
  for (int section = 0; next < pieces.size() || section == 0; ++section) {
    std::string line = " " + std::string(name) + "*" + std::to_string(section) + "*=";
    // Only the first section names the character set; the language between the two apostrophes is
    // left empty. "nota é.pdf" becomes filename*0*=iso-8859-1''nota%20%E9.pdf.
    if (section == 0) line += "iso-8859-1''";
    // Each section takes at least one piece before the length is tested, so the outer loop always
    // moves on.
    do {
      line += pieces[next++];
    } while (next < pieces.size() && line.size() + pieces[next].size() + 1 <= kLineLimit);
    out += ";\r\n" + line;
  }
  return out;
}

// The whole file is held in memory. Failure to read it raises ESmtp with the cause
// TryReadFileBytes reported, so a mail is not composed without one of its attachments.
std::string ReadAttachment(const std::filesystem::path& file) {
  ReadError erro;
  std::optional<std::string> bytes = TryReadFileBytes(file, &erro);
  if (!bytes)
    throw ESmtp(ESmtp::Kind::Attachment, "O anexo " + file.string() + " não pode ser lido.",
                erro.cause);
  return std::move(*bytes);
}

std::string DomainOf(const std::string& address) {
  const std::size_t at = address.rfind('@');
  return at == std::string::npos ? "joxplau.invalid" : address.substr(at + 1);
}

}  // namespace

std::string Utf8ToLatin1(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    // A stray continuation byte (0x80 to 0xBF) gets length 1, which counts as invalid.
    std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    char32_t code = length == 4 ? c & 0x07 : length == 3 ? c & 0x0F : c & 0x1F;
    bool valid = length > 1 && i + length <= utf8.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + k]);
      valid = (next & 0xC0) == 0x80;
      // Each further byte adds six bits: C3 A9 gives 3 << 6 | 0x29 = 0xE9, the "é" of iso-8859-1.
      code = (code << 6) | (next & 0x3F);
    }
    // Only one byte is skipped after a broken sequence, so a good character right behind it is
    // still read.
    if (!valid) {
      out += '?';
      ++i;
      continue;
    }
    // The lower bound turns overlong forms into '?': C0 8A would otherwise decode to a line feed.
    // A valid character beyond 0xFF, such as the euro sign, gives one '?' for all its bytes.
    out += code >= 0x80 && code <= 0xFF ? static_cast<char>(code) : '?';
    i += length;
  }
  return out;
}

// The 12 bytes become 24 hexadecimal digits, which serve both the part boundary and the
// Message-ID.
MimeStamp NewMimeStamp() {
  unsigned char random[12];
  if (RAND_bytes(random, sizeof random) != 1) {
    // No randomness is no reason to lose the mail: the clock and the address keep it unique.
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    std::memcpy(random, &now, sizeof now < sizeof random ? sizeof now : sizeof random);
  }
  static constexpr char kHex[] = "0123456789abcdef";
  MimeStamp stamp;
  stamp.date = std::chrono::system_clock::now();
  for (unsigned char c : random) {
    stamp.token += kHex[c >> 4];
    stamp.token += kHex[c & 15];
  }
  return stamp;
}

std::string ComposeMailMime(const MailMessage& message, const MimeStamp& stamp) {
  CheckAddress(message.from.address);
  // Bcc addresses are checked although no header shows them. All checks come before the first
  // attachment is read.
  for (const auto* list : {&message.to, &message.cc, &message.bcc})
    for (const std::string& address : *list) CheckAddress(address);

  // "=_" cannot occur in an encoded part: quoted-printable follows "=" with hexadecimal digits or
  // a line break, and base64 has no "_". The boundary therefore never matches content. Its "=" is
  // why the header puts it in quotes.
  const std::string boundary = "=_jox_" + stamp.token;
  std::string out;
  out += "Date: " + DateHeader(stamp.date) + "\r\n";
  out += FromHeader(message.from);
  if (!message.to.empty()) out += AddressHeader("To", message.to);
  if (!message.cc.empty()) out += AddressHeader("Cc", message.cc);
  out += UnstructuredHeader("Subject", message.subject);
  out += "Message-ID: <" + stamp.token + "@" + DomainOf(message.from.address) + ">\r\n";
  out += "MIME-Version: 1.0\r\n";
  out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n";
  out += "\r\nThis is a multi-part message in MIME format.\r\n";

  // MIME counts the line break before "--" as part of the delimiter, so the preceding part keeps
  // its own last line break.
  out += "\r\n--" + boundary + "\r\n";
  out += "Content-Type: text/plain; charset=\"iso-8859-1\"\r\n";
  out += "Content-Transfer-Encoding: quoted-printable\r\n\r\n";
  out += QuotedPrintable(Utf8ToLatin1(message.body));

  for (const std::filesystem::path& file : message.attachments) {
    const std::string bytes = ReadAttachment(file);
    // The same cleaned name goes into both "name" and "filename", as mail readers differ in which
    // one they use.
    const std::string name = HeaderText(file.filename().string());
    out += "\r\n--" + boundary + "\r\n";
    out += "Content-Type: " + ContentTypeOf(file) + Parameter("name", name) + "\r\n";
    out += "Content-Transfer-Encoding: base64\r\n";
    out += "Content-Disposition: attachment" + Parameter("filename", name) + "\r\n\r\n";
    out += WrappedBase64(bytes);
  }
  // The "--" after the boundary marks the end of the last part.
  out += "\r\n--" + boundary + "--\r\n";
  return out;
}

}  // namespace jox
