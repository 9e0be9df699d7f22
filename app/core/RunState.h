#pragma once

#include <string>

#include "txt/VariaveisImportacao.h"

namespace jox {

// The window's variables that are not controls: they live for the whole run, start empty or
// zero unless stated and are never written to disk. The part of the program that writes each
// one gives it its meaning; a new one is one more line here. Those the TXT importer shares
// (UltimoNF, TentativasEnvio, ContadorDuplicidade, EmailDestinatario, ChaveAtual, CodigoNumerico,
// SuprimirPrevia, DiasCertificado, ...) come from its own struct, so an import is handed this
// very object; those of the current document (VariaveisDocumento) change places as one value
// with the document whose set is in place.
struct RunState : VariaveisImportacao {
  // The homologation pre-run: production is suspended for the chain's number. A mode of the
  // window as a whole (its environment, its work folder and the P_HOMO panel follow it), not of
  // the document in place.
  bool PreExecucaoHomologacao = false;

  // Network date and time (day/month/year, hours:minutes:seconds) and the last source's answer.
  std::string DataRede = "00/00/0000";
  std::string HoraRede = "00:00:00";
  std::string RetornoHoraRede;
  std::string DataVeraoBoletim;
  std::string VeraoBoletim;

  // Bulletin, updates and the maker's channel.
  std::string LigaMensagens;
  std::string VersaoSuporte1;
  std::string VersaoSuporte2;
  int AtualizacaoPronta = 0;
  int TipoDownload = 0;
  int PassoEmailSuporte = 0;
  int TicksMensagem = 0;
  int ContagemSuporte = 0;

  std::string CNPJEmTeste;     // the contact-CNPJ check's input and result ("ERRO")
  int UnidadeBackup = 0;       // drive number of the backup drive (A = 1)
  int VelocidadeTransicao = 0; // configured fade speed, 1 to 20
  int SeletorGEC = 0;          // which gauge of the accountant package advances
};

}  // namespace jox
