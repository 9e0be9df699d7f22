#!/usr/bin/env python3
"""Writes component/config/detail/ServicosNFe.ini.inc, the built-in table of service addresses.

The table is INI text: one section per model, authority and environment ("NFe_SP_P",
"NFCe_SVRS_H"), whose keys are a service name, "_" and the web-service version, each holding
the HTTPS address that the authority publishes. States served by a virtual authority name it
with "Usar=". Five more sections hold the WSDL namespaces and SOAP actions of layout 4.00.

Sources (the layout 4.00 address lists of NF-e, NFC-e and the NFC-e consultation pages, and
the authoriser of each state and model):
    wsnfe_4.00_mod55.xml, wsnfe_4.00_mod65.xml, uri_consulta_nfce.json, autorizadores.json
Run from the repository root:  python3 scripts/gen_servicos.py [folder/of/the/lists]
The build never reads the lists; run the script again when they change and commit its output.
"""
import json
import pathlib
import sys
import xml.etree.ElementTree as ET

ROOT = pathlib.Path(__file__).resolve().parent.parent
DEFAULT_SOURCE = ROOT.parent / "shared" / "reference"
TARGET = ROOT / "component" / "config" / "detail" / "ServicosNFe.ini.inc"

NAMESPACE = "http://www.portalfiscal.inf.br/nfe"

UFS = ["AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA", "PB",
       "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"]

NFE_VIRTUAIS = ["AN", "SVAN", "SVRS", "SVC-AN", "SVC-RS"]
NFCE_VIRTUAIS = ["SVAN", "SVRS"]

# Authority names of the lists that differ from the section names.
SIGLA_SECAO = {"SVCAN": "SVC-AN", "SVCRS": "SVC-RS"}

# The registry of taxpayers is the state's whatever the model of the document: the NFC-e
# sections take the NF-e registry address of their state, which no NFC-e list publishes.
CADASTRO = "NfeConsultaCadastro_4.00"

# Services of the layout 4.00 generation: their keys carry the web-service version 4.00 (the
# message version, which the lists give, comes from the schema file when the service is used).
SERVICOS_V4 = {
    "NfeStatusServico": "NfeStatusServico",
    "NfeAutorizacao": "NfeAutorizacao",
    "NfeRetAutorizacao": "NfeRetAutorizacao",
    "NfeConsultaProtocolo": "NfeConsultaProtocolo",
    "NfeInutilizacao": "NfeInutilizacao",
    "NfeConsultaCadastro": "NfeConsultaCadastro",
    "RecepcaoEvento": "RecepcaoEvento",
}
# Services that keep their own version: list element -> (key name, version).
SERVICOS_PROPRIOS = {
    "NfeDistribuicaoDFe": ("NFeDistribuicaoDFe", "1.01"),
    "NfeConsultaDest": ("NfeConsultaDest", "1.01"),
    "NfeDownloadNF": ("NfeDownloadNF", "1.00"),
    "CscNFCe": ("AdministrarCSCNFCe", "1.00"),
}
# The EPEC receptions: the national one of the NF-e, and the NFC-e one of the state that offers
# it. Their key is apart from RecepcaoEvento, whose address in the same section differs.
EPEC = ("EventoEPEC", "1.00")
# List elements without a key in the table: the EPEC status service, which nothing here calls.
IGNORADOS = {("65", "EPECStatusServico")}

AMBIENTES = [("producao", "P"), ("homologacao", "H")]

# WSDL and operation of the seven layout 4.00 services in the namespace and action sections.
CHAVES_V4 = ["NFeAutorizacao_4.00", "NFeRetAutorizacao_4.00", "NfeInutilizacao_4.00",
             "NFeConsultaProtocolo_4.00", "NFeStatusServico_4.00", "RecepcaoEvento_4.00",
             "CadConsultaCadastro_4.00"]
OPERACOES_V4 = [("NFeAutorizacao4", "nfeAutorizacaoLote"),
                ("NFeRetAutorizacao4", "nfeRetAutorizacaoLote"),
                ("NFeInutilizacao4", "nfeInutilizacaoNF"),
                ("NFeConsultaProtocolo4", "nfeConsultaNF"),
                ("NFeStatusServico4", "nfeStatusServicoNF"),
                ("NFeRecepcaoEvento4", "nfeRecepcaoEvento"),
                ("CadConsultaCadastro4", "consultaCadastro")]
OPERACOES_V4_BA = [("NFeAutorizacao4", "nfeAutorizacaoLote"),
                   ("NFeRetAutorizacao4", "nfeRetAutorizacaoLote"),
                   ("NFeInutilizacao4", "nfeInutilizacaoNF"),
                   ("NFeConsulta4", "nfeConsultaNF"),
                   ("NFeStatusServico4", "nfeStatusServicoNF"),
                   ("NFeRecepcaoEvento4", "nfeRecepcaoEventoNF"),
                   ("CadConsultaCadastro4", "consultaCadastro")]
OPERACOES_V4_SP = [("NfeAutorizacao4", "nfeAutorizacaoLote"),
                   ("NfeRetAutorizacao4", "nfeRetAutorizacaoLote"),
                   ("NfeInutilizacao4", "nfeInutilizacaoNF"),
                   ("NfeConsulta4", "nfeConsultaNF"),
                   ("NfeStatusServico4", "nfeStatusServicoNF"),
                   ("RecepcaoEvento4", "nfeRecepcaoEventoNF"),
                   ("CadConsultaCadastro4", "consultaCadastro")]

CHUNK = 8000  # bytes per raw string literal, well inside every compiler's limit
DELIM = "ini"


def versao_qr(texto):
    """The QR-code version of the lists ("200") as a key version ("2.00")."""
    return "%.2f" % (int(texto) / 100)


def ler_lista(caminho, modelo, secoes, avisos):
    raiz = ET.parse(caminho).getroot()
    for uf in raiz.findall("UF"):
        sigla = uf.findtext("sigla").strip()
        autoridade = SIGLA_SECAO.get(sigla, sigla)
        for elemento_amb, letra in AMBIENTES:
            amb = uf.find(elemento_amb)
            if amb is None:
                continue
            prefixo = "NFe" if modelo == "55" else "NFCe"
            nome = f"{prefixo}_{autoridade}_{letra}"
            if nome not in secoes:
                avisos.append(f"lista {modelo}: autoridade sem seção: {sigla}")
                continue
            chaves = secoes[nome]["chaves"]
            for servico in amb:
                url = (servico.text or "").strip()
                tag = servico.tag
                if not url:
                    avisos.append(f"{nome}: {tag} sem endereço na lista")
                    continue
                if (modelo, tag) in IGNORADOS:
                    avisos.append(f"{nome}: {tag} sem chave na tabela, ignorado")
                    continue
                if tag in SERVICOS_V4:
                    chaves.append((f"{SERVICOS_V4[tag]}_4.00", url))
                elif tag in SERVICOS_PROPRIOS:
                    chave, versao = SERVICOS_PROPRIOS[tag]
                    if servico.get("version") != versao:
                        avisos.append(f"{nome}: {tag} versão {servico.get('version')} na lista, "
                                      f"chave {chave}_{versao}")
                    chaves.append((f"{chave}_{versao}", url))
                elif tag == "RecepcaoEPEC":
                    chaves.append((f"{EPEC[0]}_{EPEC[1]}", url))
                elif modelo == "65" and tag == "NfeConsultaQR":
                    chaves.append(("URL-QRCode", url))
                    chaves.append((f"URL-QRCode_{versao_qr(servico.get('version'))}", url))
                else:
                    sys.exit(f"{caminho}: serviço desconhecido {tag} em {sigla}")


def ler_autorizadores(caminho):
    """The states served by another authority, per section prefix: {"NFe": {"CE": "SVRS"}}."""
    dados = json.loads(caminho.read_text(encoding="utf-8"))
    usar = {}
    for modelo, prefixo in [("55", "NFe"), ("65", "NFCe")]:
        tabela = dados[modelo]
        faltam = [uf for uf in UFS if uf not in tabela]
        if faltam:
            sys.exit(f"{caminho}: modelo {modelo} sem autorizador para {faltam}")
        usar[prefixo] = {uf: SIGLA_SECAO.get(tabela[uf], tabela[uf])
                         for uf in UFS if tabela[uf] != uf}
    return usar


def criar_secoes(usar_por_prefixo):
    secoes = {}
    for prefixo, virtuais in [("NFe", NFE_VIRTUAIS), ("NFCe", NFCE_VIRTUAIS)]:
        usar = usar_por_prefixo[prefixo]
        for autoridade in UFS + virtuais:
            for _, letra in AMBIENTES:
                nome = f"{prefixo}_{autoridade}_{letra}"
                cabecalho = []
                if autoridade in usar:
                    cabecalho.append(("Usar", f"{prefixo}_{usar[autoridade]}_{letra}"))
                if prefixo == "NFe" and autoridade == "BA":
                    cabecalho.append(("SoapAction", "SOAP_V4_BA"))
                secoes[nome] = {"cabecalho": cabecalho, "chaves": []}
    return secoes


def resolver(secoes, nome, chave):
    """The value of the key in the section or along its Usar= chain; None when none has it."""
    vistos = set()
    while nome in secoes and nome not in vistos:
        vistos.add(nome)
        secao = secoes[nome]
        for k, v in secao["chaves"]:
            if k.upper() == chave.upper():
                return v
        nome = dict(secao["cabecalho"]).get("Usar")
    return None


def completar_e_conferir(secoes, avisos):
    for uf in UFS:
        for _, letra in AMBIENTES:
            for prefixo in ["NFe", "NFCe"]:
                # Every state must reach its authoriser: a company of any state issues.
                if not resolver(secoes, f"{prefixo}_{uf}_{letra}", "NfeAutorizacao_4.00"):
                    sys.exit(f"{prefixo}_{uf}_{letra}: sem endereço de autorização")
            nfce = f"NFCe_{uf}_{letra}"
            cadastro = resolver(secoes, f"NFe_{uf}_{letra}", CADASTRO)
            if cadastro and not resolver(secoes, nfce, CADASTRO):
                secoes[nfce]["chaves"].append((CADASTRO, cadastro))
            if not cadastro:
                avisos.append(f"{uf} {letra}: consulta cadastro sem endereço publicado")


def secoes_soap():
    w = NAMESPACE + "/wsdl/"
    wsdl = lambda ops: [(k, w + o[0]) for k, o in zip(CHAVES_V4, ops)]
    soap = lambda ops: [(k, w + o[0] + "/" + o[1]) for k, o in zip(CHAVES_V4, ops)]
    return [("WSDL_V4", wsdl(OPERACOES_V4)), ("SOAP_V4", soap(OPERACOES_V4)),
            ("WSDL_V4_SP", wsdl(OPERACOES_V4_SP)), ("SOAP_V4_SP", soap(OPERACOES_V4_SP)),
            ("SOAP_V4_BA", soap(OPERACOES_V4_BA))]


def texto_ini(secoes):
    linhas = ["; Endereços dos serviços da NF-e (modelo 55) e da NFC-e (modelo 65), layout 4.00.",
              "; Seção: modelo_autoridade_ambiente (P produção, H homologação); chave:",
              "; serviço_versão. Usar= nomeia a seção que atende os serviços que faltam aqui.",
              ""]
    for nome, secao in secoes.items():
        linhas.append(f"[{nome}]")
        vistos = set()
        for chave, valor in secao["cabecalho"] + secao["chaves"]:
            if chave.upper() in vistos:
                sys.exit(f"{nome}: chave repetida {chave}")
            vistos.add(chave.upper())
            linhas.append(f"{chave}={valor}")
        linhas.append("")
    for nome, chaves in secoes_soap():
        linhas.append(f"[{nome}]")
        linhas += [f"{k}={v}" for k, v in chaves]
        linhas.append("")
    return "\n".join(linhas)


def pedacos(texto):
    """Cuts the text at line ends into pieces of at most CHUNK bytes."""
    atual, tamanho = [], 0
    for linha in texto.splitlines(keepends=True):
        n = len(linha.encode("utf-8"))
        if atual and tamanho + n > CHUNK:
            yield "".join(atual)
            atual, tamanho = [], 0
        atual.append(linha)
        tamanho += n
    if atual:
        yield "".join(atual)


def main():
    origem = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else DEFAULT_SOURCE
    secoes = criar_secoes(ler_autorizadores(origem / "autorizadores.json"))
    avisos = []
    ler_lista(origem / "wsnfe_4.00_mod55.xml", "55", secoes, avisos)
    ler_lista(origem / "wsnfe_4.00_mod65.xml", "65", secoes, avisos)
    completar_e_conferir(secoes, avisos)
    consulta = json.loads((origem / "uri_consulta_nfce.json").read_text(encoding="utf-8"))
    for codigo_amb, letra in [("1", "P"), ("2", "H")]:
        for uf, url in sorted(consulta[codigo_amb].items()):
            secoes[f"NFCe_{uf}_{letra}"]["chaves"].append(("URL-ConsultaNFCe", url))
    texto = texto_ini(secoes)
    partes = list(pedacos(texto))
    if any(f"){DELIM}\"" in p for p in partes):
        sys.exit("o texto contém o delimitador do literal")
    TARGET.write_text(
        "// Generated by scripts/gen_servicos.py from the published layout 4.00 address lists.\n"
        "// Do not edit; run the script again when the lists change.\n"
        f"// {len(secoes) + len(secoes_soap())} sections in {len(partes)} pieces, joined in order.\n"
        "inline constexpr std::string_view kServicosNFeIni[] = {\n"
        + "".join(f"R\"{DELIM}({p}){DELIM}\",\n" for p in partes)
        + "};\n",
        encoding="utf-8")
    for aviso in avisos:
        print("aviso:", aviso)
    print(f"{TARGET.relative_to(ROOT)}: {len(secoes) + len(secoes_soap())} sections, "
          f"{len(texto.encode('utf-8'))} bytes")


if __name__ == "__main__":
    main()
