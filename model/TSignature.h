#pragma once

#include <string>

#include "model/TGerador.h"

namespace jox {

// The variable values of an enveloped XML signature and the Signature element written with
// them; the signer computes the values, the readers fill them from a signed document.
class TSignature {
 public:
  // Writes the element; its output is read by the owner after GerarXML. Not part of the
  // record's value: copies and comparisons leave it out.
  TGerador Gerador;
  std::string URI;  // "#" followed by the Id of the signed element
  std::string DigestValue;
  std::string SignatureValue;
  std::string X509Certificate;

  TSignature() = default;
  TSignature(const TSignature& source) { Assign(source); }
  TSignature& operator=(const TSignature& source) {
    Assign(source);
    return *this;
  }

  void Clear();
  // Copies the four values.
  void Assign(const TSignature& source);
  // Writes the Signature element into Gerador (a template when the values are empty); true
  // when no alert was raised.
  bool GerarXML();

  bool operator==(const TSignature& other) const {
    return URI == other.URI && DigestValue == other.DigestValue &&
           SignatureValue == other.SignatureValue && X509Certificate == other.X509Certificate;
  }
};

}  // namespace jox
