/*
 * Reads a raw mail in two ways. A Python script parses it and prints escaped key and value lines,
 * which are decoded here into the result's fields; the raw bytes are then scanned directly for
 * line length and 8-bit content, which the parsed form no longer shows. The message and its
 * extracted attachments share the scratch folder.
 */
#include "support/MailInspector.h"

#include <sstream>

#include "support/TestSupport.h"

namespace jox::test {

namespace {

// Prints one "key<TAB>value" line per fact; values escaped as Python's unicode_escape, so that a
// line break inside a value cannot pass for a new fact.
constexpr char kScript[] = R"PY(
import email, email.policy, sys, os
raw = open(sys.argv[1], 'rb').read()
out_dir = sys.argv[2]
msg = email.message_from_bytes(raw, policy=email.policy.default)
def put(key, value):
    sys.stdout.write(key + '\t' + value.encode('unicode_escape').decode('ascii') + '\n')
for name in msg.keys():
    put('header', name)
defects = 0
for part in msg.walk():
    defects += len(part.defects)
    for name in part.keys():
        try:
            defects += len(part[name].defects)
        except Exception:
            defects += 1
put('defects', str(defects))
put('content-type', msg.get_content_type())
put('subject', str(msg['subject'] or ''))
frm = msg['from'].addresses[0] if msg['from'] else None
put('from-address', frm.addr_spec if frm else '')
put('from-name', frm.display_name if frm else '')
for field in ('to', 'cc'):
    if msg[field]:
        for a in msg[field].addresses:
            put(field, a.addr_spec)
body = msg.get_body(preferencelist=('plain',))
if body is not None:
    put('body-charset', body.get_content_charset() or '')
    put('body', body.get_content().replace('\r\n', '\n'))
n = 0
for part in msg.iter_attachments():
    n += 1
    path = os.path.join(out_dir, 'anexo-%d' % n)
    open(path, 'wb').write(part.get_payload(decode=True))
    put('attachment', (part.get_filename() or '') + '\t' + part.get_content_type() + '\t' + path)
)PY";

// Copies plain characters, turns simple escapes into their character and numeric ones into UTF-8.
// A backslash at the very end, or before an unknown letter, is kept as it stands.
std::string Unescape(const std::string& text) {
  // The values came through unicode_escape: decode them with Python's rules, in C++.
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char e = text[++i];
    // Reads the digits after the escape letter and leaves i on the last of them, for the loop to
    // step past. The code point becomes one to four UTF-8 bytes: "\\xe7" is 0xE7, above 0x7F, so
    // it gives 0xC0 | 3 = 0xC3 and 0x80 | 0x27 = 0xA7.
    auto hex = [&](std::size_t digits) {
      const char32_t code = static_cast<char32_t>(std::stoul(text.substr(i + 1, digits), nullptr, 16));
      i += digits;
      if (code < 0x80) {
        out += static_cast<char>(code);
      } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
      } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
      } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
      }
    };
    switch (e) {
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case '\\': out += '\\'; break;
      case 'x': hex(2); break;
      case 'u': hex(4); break;
      case 'U': hex(8); break;
      default: out += '\\'; out += e; break;
    }
  }
  return out;
}

}  // namespace

InspectedMail InspectMail(const std::string& raw, const std::filesystem::path& scratch) {
  std::filesystem::create_directories(scratch);
  const std::filesystem::path file = scratch / "mensagem.eml";
  // Written to a file because the script takes a path, not the message itself.
  WriteFile(file, raw);
  const std::string output =
      RunOrFail(Python3() + " -c " + ShellQuote(kScript) + " " + ShellQuote(file.string()) + " " +
                ShellQuote(scratch.string()));
  InspectedMail mail;
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    // The first tab is the separator: tabs inside a value are still escaped at this point.
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    const std::string key = line.substr(0, tab);
    // Decoded only after the split, so line breaks and tabs come back once they can no longer be
    // taken for separators.
    const std::string value = Unescape(line.substr(tab + 1));
    if (key == "header") mail.headerNames.push_back(value);
    else if (key == "defects") mail.defects = std::stoi(value);
    else if (key == "content-type") mail.contentType = value;
    else if (key == "subject") mail.subject = value;
    else if (key == "from-address") mail.fromAddress = value;
    else if (key == "from-name") mail.fromName = value;
    else if (key == "to") mail.to.push_back(value);
    else if (key == "cc") mail.cc.push_back(value);
    else if (key == "body-charset") mail.bodyCharset = value;
    else if (key == "body") mail.body = value;
    else if (key == "attachment") {
      // The decoded value holds name, type and path between tabs. For "a.pdf", "application/pdf"
      // and a path, t1 is 5 and t2 is 21, so the type is the 15 characters from 6.
      const std::size_t t1 = value.find('\t');
      const std::size_t t2 = value.find('\t', t1 + 1);
      mail.attachments.push_back(
          {value.substr(0, t1), value.substr(t1 + 1, t2 - t1 - 1), value.substr(t2 + 1)});
    }
  }
  std::size_t column = 0;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    // The cast is needed where char is signed: bytes from 128 up would otherwise compare as
    // negative.
    if (static_cast<unsigned char>(raw[i]) >= 128) mail.sevenBit = false;
    // Only CR LF ends a line; a CR or LF on its own counts as a byte of the line. "ab\r\ncde"
    // gives lines of 2 and 3, so longestLine is 3.
    if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') {
      mail.longestLine = std::max(mail.longestLine, column);
      column = 0;
      ++i;
    } else {
      ++column;
    }
  }
  // Counts the last line too when the message does not end in CR LF.
  mail.longestLine = std::max(mail.longestLine, column);
  return mail;
}

}  // namespace jox::test
