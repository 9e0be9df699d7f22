#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "nfse/ContextoNFSe.h"
#include "nfse/IOuvinteNFSe.h"
#include "nfse/RespostaNFSe.h"
#include "platform/IHttpClient.h"
#include "platform/IMailSender.h"
#include "reports/CamposDANFSe.h"
#include "reports/DANFSe.h"
#include "reports/engine/IPrintSink.h"

namespace jox {

class BufferLinhas;

// The NFS-e step for the queued RPS file: the request read from it and posted to the
// municipality's provider, the answer judged; an accepted RPS is stored (request, answer, a copy
// of the RPS), leaves the watch folder, and its DANFSe is saved as PDF, previewed, printed and
// mailed. A rejected RPS, a failed exchange or a setting that is missing leave it queued with a
// message; an accepted one never stays queued, whatever fails after the answer. A send whose
// answer was lost may have issued the NFS-e: the RPS stays queued and marked, and goes again only
// when the operator confirms it. The form keeps its fields (and its logos) from one step to the
// next.
class RotaNFSe {
 public:
  RotaNFSe(IHttpClient& http, IMailSender& email, IPrintSink* impressora, const DANFSe& formulario,
           IOuvinteNFSe& ouvinte);

  void PROCNFSe(const ContextoNFSe& ctx);
  // The printer of the next steps; none: the form is saved as PDF and nothing is printed.
  void definirImpressora(IPrintSink* impressora) { impressora_ = impressora; }

  const CamposDANFSe& campos() const { return campos_; }

  // The record, in the NFS-e folder, of the RPS of that number sent without a known answer. It
  // is written before the request leaves and removed once an answer says nothing was issued or
  // the accepted RPS left the queue; while it stands, the RPS goes again only when the operator
  // confirms it, never in automatic mode.
  static std::filesystem::path MarcaSemResposta(const std::filesystem::path& pastaNFSe,
                                                const std::string& numero);

 private:
  struct Passo;

  void animar(LampadaNFSe lampada);
  // The steps of PROCNFSe; a step that returns false has told the operator why it stops.
  bool exigirEndereco(const ContextoNFSe& ctx, std::optional<EnderecoNFSe>& endereco);
  void lerRps(Passo& p, BufferLinhas& memo);
  bool confirmarReenvio(Passo& p);
  bool registrarEnvio(Passo& p);
  bool enviar(Passo& p, const EnderecoNFSe& endereco, std::string& texto);
  void julgarResposta(Passo& p, const std::string& texto);
  void concluirAceita(Passo& p, const RespostaNFSe& resposta);
  void aceito(Passo& p, const RespostaNFSe& resposta);
  bool arquivar(Passo& p, const RespostaNFSe& resposta);
  bool retirarDaFila(Passo& p, const RespostaNFSe& resposta);
  bool imprimir(Passo& p);
  void enviarEmails(Passo& p, const RespostaNFSe& resposta);

  IHttpClient& http_;
  IMailSender& email_;
  IPrintSink* impressora_;
  const DANFSe& formulario_;
  IOuvinteNFSe& ouvinte_;
  CamposDANFSe campos_;
};

}  // namespace jox
