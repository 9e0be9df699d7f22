#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "app/core/Controle.h"
#include "app/core/LinkDownload.h"

namespace jox {

// The look of a message: font size (none keeps it), font colour, fill colour.
struct EstiloBoletim {
  std::optional<int> tamanhoFonte;
  Cor corFonte = kCorPadrao;
  Cor corFundo = kCorPadrao;
  bool operator==(const EstiloBoletim&) const = default;
};

struct AvisoLegalBoletim {
  std::string codigo;
  int quantidade = 0;
  std::string concordancia;  // "S": the operator ticks his agreement
  bool operator==(const AvisoLegalBoletim&) const = default;
};

// The company's NFC-e security codes and NFS-e token, from the bulletin line of its CNPJ.
struct CscBoletim {
  std::string idHomologacao, cscHomologacao, idProducao, cscProducao, tokenNfse;
  bool operator==(const CscBoletim&) const = default;
};

// What one reading of the maker's bulletin found, each value as its last line gave it. A value
// the bulletin does not give is empty and leaves its setting as it is.
struct ConteudoBoletim {
  bool inicioEncontrado = false;  // "JOX_MNT" stands in the text
  bool manutencao = false;        // the maker's service is in maintenance: nothing else is read
  bool redirecionar = false;      // the clients are sent to the secondary server: nothing else
  // A colour or size that does not convert: the reading stopped at its line (the text says why).
  std::optional<std::string> erro;

  std::optional<std::array<std::string, 3>> fontesHora;  // "S" switches a time source on
  std::optional<std::string> hostDaytime1, hostDaytime2;
  std::optional<std::string> dataVerao, verao;  // switch date and "S" for summer time

  std::optional<LinkDownload> programa, biblioteca, manual, seteZipA, seteZipB, seteZipC, schemas;
  std::optional<LinkDownload> suporte1, suporte2;
  std::optional<std::string> versaoSuporte1, versaoSuporte2;
  std::optional<std::string> versao, dataVersao, versaoBiblioteca;
  bool desligarPrevalidacao = false;  // a version line without "S": the pre-validation goes off
  std::optional<std::string> listagemSchemas;
  int linhasSchema = 0;

  std::optional<std::string> sefazDisponibilidade1, sefazDisponibilidade2, sefazConsulta,
      sintegraConsulta;

  std::optional<std::string> mensagem;
  std::optional<EstiloBoletim> estiloMensagem;
  std::optional<std::string> ligaMensagens;

  std::optional<AvisoLegalBoletim> avisoNovo;  // only when its code is not the stored one
  std::optional<std::string> avisoCabecalho;
  bool avisoRecomecado = false;  // the first paragraph clears the notice's text
  std::vector<std::string> avisoParagrafos;
  std::optional<EstiloBoletim> estiloAviso;
  std::array<std::optional<std::string>, 3> avisoLinks;

  std::optional<CscBoletim> csc;

  bool operator==(const ConteudoBoletim&) const = default;
};

}  // namespace jox
