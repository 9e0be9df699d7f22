#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace jox {

// The logic's UTF-8 texts as Qt's and back; "\r" alone (a line break of the original message
// boxes) becomes a line break.
inline QString Qs(std::string_view texto) {
  QString s = QString::fromUtf8(texto.data(), static_cast<qsizetype>(texto.size()));
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return s;
}

inline std::string Us(const QString& texto) { return texto.toStdString(); }

}  // namespace jox
