#pragma once

#include <functional>
#include <cstddef>
#include <filesystem>
#include <istream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "model/TNFe.h"
#include "model/TTimeZoneConf.h"
#include "xml/TNFeR.h"
#include "xml/TNFeW.h"

namespace jox {

class IDonoNotas;
class IImpressaoDANFE;
class TConfiguracoesNFe;
class TNotasFiscais;

// One document of the component's list: owns its model with the writer and the reader built
// on it, keeps the generated and the signed text, and runs a document's life (generate, sign,
// validate, check, load, save, print). Made and freed by the list only. The reader and the
// record of the last generation are made when first needed: most documents are generated and
// never read, and a new one costs no more than what it holds.
class NotaFiscal {
 public:
  explicit NotaFiscal(TNotasFiscais& owner);
  NotaFiscal(const NotaFiscal&) = delete;
  NotaFiscal& operator=(const NotaFiscal&) = delete;

  TNFe& NFe() { return nfe_; }
  const TNFe& NFe() const { return nfe_; }
  TNotasFiscais& Owner() const { return owner_; }
  TConfiguracoesNFe& Configuracoes() const;

  // The text last generated or loaded, always UTF-8 with a UTF-8 declaration.
  const std::string& XMLOriginal() const { return xmlOriginal_; }
  // Stores the text in that form; XMLAssinado follows it when it holds a signature.
  void SetXMLOriginal(const std::string& AValue);
  // The signed text; signs the document first when there is none yet.
  const std::string& XMLAssinado();
  // The writer's alerts of the last generation, each line followed by CR LF.
  const std::string& Alertas() const { return alertas_; }
  const std::string& ErroValidacao() const { return erroValidacao_; }
  const std::string& ErroValidacaoCompleto() const { return erroValidacaoCompleto_; }
  // The document's full file name when known (loaded, saved, or signed and saved).
  const std::string& NomeArq() const { return nomeArq_; }
  void SetNomeArq(const std::string& value) { nomeArq_ = value; }
  const std::string& XML() const { return xmlOriginal_; }
  void SetXML(const std::string& AValue) { LerXML(AValue); }

  bool Confirmada() const;
  bool Processada() const;
  bool Cancelada() const;
  int cStat() const { return nfe_.procNFe.cStat; }
  const std::string& Msg() const { return nfe_.procNFe.xMotivo; }
  // The digits of infNFe.ID: the access key of a generated document.
  std::string NumID() const;

  // Writes the document's XML from the model with the configured writer options.
  std::string GerarXML();
  // Generates, signs infNFe, completes the NFC-e QR code around the same signature and saves
  // when configured. A failure leaves the texts and the signature record as they were.
  void Assinar();
  // Against the document schema; raises EZeltNFeException with the short or the full text.
  // The text that last passed, unchanged to the byte, passes against the same schema at once.
  void Validar();
  // False with ErroValidacao set when the signature does not hold; raises nothing of its own.
  bool VerificarAssinatura();
  // Reads the text into the model; reader failures are exceptions.
  bool LerXML(const std::string& AXML);
  // Saves XMLOriginal (generated first when empty); the name used becomes NomeArq.
  bool GravarXML(const std::string& NomeArquivo = "", const std::string& PathArquivo = "");
  // Replaces the stream's content by XMLOriginal (generated first when empty).
  bool GravarStream(std::stringstream& AStream);
  // A name with a folder as it is; a bare or empty name (key + "-nfe.xml") in the given
  // folder, else in the configured document folder.
  std::string CalcularNomeArquivoCompleto(const std::string& NomeArquivo = "",
                                          const std::string& PathArquivo = "");

  void Imprimir();
  void ImprimirPDF();

 private:
  IDonoNotas& ZeltNFe() const;
  // The signed (else generated) text reduced to its declaration and the NFe element: the text
  // itself when it holds nothing else (as the component writes it), else built in `montado`.
  const std::string& TextoDoNFe(std::string& montado) const;
  // GerarXML without handing back a copy of the text.
  void Gerar();
  void AssinarGerado();
  // Keeps the generation just made (model, settings, text, alerts) for the next signing; the
  // text is taken from xmlOriginal_ (left empty) with tomarTexto, else copied.
  void GuardarGeracao(bool tomarTexto);
  // The configuration's writer settings and time zone, as every generation takes them.
  void ConfigurarEscritor();
  // Whether the text kept from the last generation is the one the writer would give now: the
  // same model (its signature record aside) and the same settings.
  bool GeracaoGuardadaServe();

  TNotasFiscais& owner_;
  TNFe nfe_;
  TNFeW nfeW_;
  std::unique_ptr<TNFeR> nfeR_;
  std::string xmlOriginal_;
  std::string xmlAssinado_;
  std::string alertas_;
  std::string erroValidacao_;
  std::string erroValidacaoCompleto_;
  std::string nomeArq_;
  // The text that last passed the schema validation, and the schema it passed.
  struct Validacao {
    bool aprovada = false;
    std::string texto;
    std::string schema;
  };
  Validacao validacao_;
  // The last generation of a signing: the model as the writer left it, the settings it wrote
  // with, and the text and alerts it gave.
  struct Geracao {
    explicit Geracao(const TNFe& m) : modelo(m) {}
    bool guardada = false;
    TNFe modelo;
    TGeradorOpcoes gerador;
    TNFeW::TGeradorOpcoes escritor;
    int idCSRT = 0;
    std::string csrt;
    TTimeZoneConf fuso;
    std::string texto;
    std::string alertas;
  };
  std::unique_ptr<Geracao> geracao_;
};

// The component's list of documents. A new document takes its defaults from the owner's
// configuration and linked DANFE report.
class TNotasFiscais {
 public:
  explicit TNotasFiscais(IDonoNotas& owner) : zeltNFe_(owner) {}
  TNotasFiscais(const TNotasFiscais&) = delete;
  TNotasFiscais& operator=(const TNotasFiscais&) = delete;

  IDonoNotas& ZeltNFe() const { return zeltNFe_; }
  TConfiguracoesNFe& Configuracoes() const;

  // The documents of a list, owned. Held apart from the list, they keep it as their owner and
  // may come back to it whole (TrocarItens).
  using Itens = std::vector<std::unique_ptr<NotaFiscal>>;
  // The list's documents exchanged with those kept apart, as they are: nothing is copied or
  // freed, and a document held by reference stays valid where it went. Items kept apart must
  // have been this list's.
  void TrocarItens(Itens& outros) { items_.swap(outros); }

  NotaFiscal& Add();
  // index may be Count() (the same as Add). An index outside the list raises the list's index
  // error (std::out_of_range) in Insert, Items and Delete alike.
  NotaFiscal& Insert(std::size_t index);
  std::size_t Count() const { return items_.size(); }
  NotaFiscal& Items(std::size_t index) const;
  void Clear() { items_.clear(); }
  void Delete(std::size_t index);

  // Each operation runs over the documents in order; the first exception stops it.
  void Assinar();
  void Validar();
  // True when every document's signature holds; each failing one adds its ErroValidacao and
  // CR LF to Erros. An empty list fails.
  bool VerificarAssinatura(std::string& Erros);

  // Through the linked report, for every document of the list.
  void Imprimir();
  void ImprimirCancelado();
  void ImprimirResumido();
  void ImprimirPDF();
  // ImprimirPDF and then Imprimir, with the same settings; between the two, antesDeImprimir
  // (when given) is called, and its false leaves the print undone.
  void ImprimirPDFEImprimir(const std::function<bool()>& antesDeImprimir = {});
  void ImprimirResumidoPDF();

  // Adds one document for every NFe, nfeProc or procNFe of the text; true when the list
  // then holds any document. A document the reader refuses is not kept.
  bool LoadFromString(const std::string& AXMLString, bool AGerarNFe = false);
  bool LoadFromStream(std::istream& AStream, bool AGerarNFe = false);
  // As LoadFromString; the documents added take the path as NomeArq.
  bool LoadFromFile(const std::filesystem::path& CaminhoArquivo, bool AGerarNFe = false);
  // Every document under the folder and the name of the path (either may be empty); stops
  // at the first failure.
  bool GravarXML(const std::string& PathNomeArquivo = "");

 private:
  std::unique_ptr<NotaFiscal> Nova();
  IImpressaoDANFE& DANFEAssociado() const;

  IDonoNotas& zeltNFe_;
  Itens items_;
};

}  // namespace jox
