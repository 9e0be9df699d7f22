#include "model/TSignature.h"

#include "model/TextUtils.h"

namespace jox {
namespace {

constexpr char kAlgoritmoC14N[] = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315";

std::string Algoritmo(std::string_view elemento, std::string_view algoritmo) {
  std::string tag(elemento);
  tag += " Algorithm=\"";
  tag += algoritmo;
  tag += "\"/";
  return tag;
}

}  // namespace

void TSignature::Clear() {
  URI.clear();
  DigestValue.clear();
  SignatureValue.clear();
  X509Certificate.clear();
}

void TSignature::Assign(const TSignature& source) {
  if (this == &source) return;
  URI = source.URI;
  DigestValue = source.DigestValue;
  SignatureValue = source.SignatureValue;
  X509Certificate = source.X509Certificate;
}

bool TSignature::GerarXML() {
  // A fresh writer with the owner's options: the self-closed elements stay on the writer's
  // path of open groups, which would otherwise grow with every call.
  const TGeradorOpcoes opcoes = Gerador.Opcoes;
  Gerador = TGerador();
  Gerador.Opcoes = opcoes;
  TGerador& g = Gerador;
  g.Opcoes.NivelIdentacao = 0;
  g.Opcoes.TagVaziaNoFormatoResumido = false;
  // The self-closed elements count as opened groups; these entries take the level back.
  g.IgnorarTagIdentacao =
      "|Reference URI|SignatureMethod|Transform Algorithm=\"http://www.w3.org/TR/|/Transforms|"
      "/Reference|";

  // The values are Base64 and keep their line breaks: escaped only, never filtered.
  g.wGrupo("Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"", "XS01");
  g.wGrupo("SignedInfo", "XS02");
  g.wGrupo(Algoritmo("CanonicalizationMethod", kAlgoritmoC14N), "XS03");
  g.wGrupo(Algoritmo("SignatureMethod", "http://www.w3.org/2000/09/xmldsig#rsa-sha1"), "XS05");
  g.wGrupo("Reference URI=\"" + XmlEscape(URI) + "\"", "XS07");
  g.wGrupo("Transforms", "XS10");
  g.wGrupo(Algoritmo("Transform", "http://www.w3.org/2000/09/xmldsig#enveloped-signature"), "SX12");
  g.wGrupo(Algoritmo("Transform", kAlgoritmoC14N), "SX12");
  g.wGrupo("/Transforms");
  g.wGrupo(Algoritmo("DigestMethod", "http://www.w3.org/2000/09/xmldsig#sha1"), "XS15");
  g.wCampo(tcStr, "XS17", "DigestValue", 0, 999, 1, XmlEscape(DigestValue), "Digest Value", false);
  g.wGrupo("/Reference");
  g.wGrupo("/SignedInfo");
  g.wCampo(tcStr, "XS18", "SignatureValue", 0, 999, 1, XmlEscape(SignatureValue), "Signature Value",
           false);
  g.wGrupo("KeyInfo", "XS19");
  g.wGrupo("X509Data", "XS20");
  g.wCampo(tcStr, "XS21", "X509Certificate", 0, 999, 1, XmlEscape(X509Certificate),
           "X509 Certificate", false);
  g.wGrupo("/X509Data");
  g.wGrupo("/KeyInfo");
  g.wGrupo("/Signature");
  return g.ListaDeAlertas.empty();
}

}  // namespace jox
