/*
 * Holds the compile-time description of the import text: for each record id, the positions of its
 * fields with their ids, tags and captions, and a parallel table for the RPS keys. Small field
 * arrays come first, then kRegistros and kChavesRps tie them to an id and a group caption, and two
 * functions hand those tables out as read-only views. Nothing here parses a line. The readers
 * LerTotaisTransporte and LerTributos index the fields with literal numbers of their own, so a
 * position changed here must be changed there too, or labels and imported values drift apart.
 */
#include "txt/detail/TabelaLayoutTxt.h"

namespace jox::detail {
namespace {

// Positions, field ids, tags and captions of each record, as the ERP writes the lines and as
// the operator reads them in the record editor.
constexpr CampoLayout kRegB[] = {
    {2, "B02", "cUF", "Cod. UF Emit.:"},
    {3, "B03", "cNF", "Chave (br):"},
    {4, "B04", "natOp", "Nat. Operação:"},
    {5, "B05", "indPag", "Ind. F. Pagto:"},
    {6, "B06", "mod", "Cod. Mod. N.F.e./N.F.C.e.:"},
    {7, "B07", "serie", "Série:"},
    {8, "B08", "nNF", "Nº N.F.e./N.F.C.e.:"},
    {9, "B09", "dhEmi", "Emissão (br):"},
    {10, "B10", "dhSaiEnt", "Saída (br):"},
    {11, "B11", "tpNF", "Tipo Operação:"},
    {12, "B11a", "idDest", "Oper(Estadual/Inter/Exterior):"},
    {13, "B12", "cMunFG", "Cod. Município:"},
    {14, "B21", "tpImp", "Formato DANFE:"},
    {15, "B22", "tpEmis", "Tipo de emissão:"},
    {16, "B23", "cDV", "Digito chave (br):"},
    {17, "B24", "tpAmb", "Ambiente:"},
    {18, "B25", "finNFe", "Finalidade:"},
    {19, "B25a", "indFinal", "Cons. final:"},
    {20, "B25b", "indPres", "Presença Comprador:"},
    {21, "B26", "procEmi", "Processo emissão:"},
    {22, "B27", "verProc", "Versão (br):"},
    {23, "B28", "dhCont", "Dt hr contingência:"},
    {24, "B29", "xJust", "Just. contingência:"},
};
// The reference itself sits in this record, while the BA record before it in kRegistros has no
// fields and only opens the group.
constexpr CampoLayout kRegBA02[] = {
    {2, "BA02", "refNFe", "Chave da NF-e referenciada:"},
};
// One issuer is spread over three records. The field ids show the split: they run from C04
// straight to C17, because C02 is in kRegC02 and C06 to C16 are the address in kRegC05. The
// entries stand two to a line, so positions run across first and then down.
constexpr CampoLayout kRegC[] = {
    {2, "C03", "xNome", "Razão:"},           {3, "C04", "xFant", "Fantasia:"},
    {4, "C17", "IE", "Inscr. Est.:"},        {5, "C18", "IEST", "Inscr. Est. Subst.:"},
    {6, "C19", "IM", "Inscr. Municipal:"},   {7, "C20", "CNAE", "CNAE:"},
    {8, "C21", "CRT", "Regime Tributário:"},
};
// A single position serves both kinds of document, as the caption says, although the tag is CNPJ
// alone. The recipient is laid out differently, with separate records for each kind.
constexpr CampoLayout kRegC02[] = {
    {2, "C02", "CNPJ", "C.N.P.J./C.P.F.:"},
};
// Position and id number keep a fixed distance of four here: position 2 is C06 and position 12 is
// C16. That does not hold for other records, so a position can't be worked out from an id in
// general.
constexpr CampoLayout kRegC05[] = {
    {2, "C06", "xLgr", "Endereço:"},
    {3, "C07", "nro", "Numero:"},
    {4, "C08", "xCpl", "Complemento:"},
    {5, "C09", "xBairro", "Bairro:"},
    {6, "C10", "cMun", "Cod. Município:"},
    {7, "C11", "xMun", "Municipio:"},
    {8, "C12", "UF", "UF:"},
    {9, "C13", "CEP", "CEP:"},
    {10, "C14", "cPais", "Cod. País:"},
    {11, "C15", "xPais", "País:"},
    {12, "C16", "fone", "Telefone:"},
};
// As with the issuer, the ids jump, here from E04 to E16a, since E06 to E16 belong to the address
// in kRegE05 and the document number comes in E02, E03 or E03A.
constexpr CampoLayout kRegE[] = {
    {2, "E04", "xNome", "Nome:"},           {3, "E16a", "indIEDest", "Indicador I.E.:"},
    {4, "E17", "IE", "Inscr. Est.:"},       {5, "E18", "ISUF", "Inscr. SUFRAMA:"},
    {6, "E18a", "IM", "Inscr. Municipal:"}, {7, "E19", "email", "Email:"},
};
// E02, E03 and E03A describe three kinds of document for the recipient. Each has its value at
// position 2, so it is the record id, not the position, that tells a CNPJ from a CPF or a foreign
// document.
constexpr CampoLayout kRegE02[] = {
    {2, "E02", "CNPJ", "C.N.P.J.:"},
};
constexpr CampoLayout kRegE03[] = {
    {2, "E03", "CPF", "C.P.F.:"},
};
// The record id E03A and the field id E03a differ only in case, as do I05C and I05c further down.
// Comparing ids without regard to case would confuse a record with one of its own fields.
constexpr CampoLayout kRegE03A[] = {
    {2, "E03a", "idEstrangeiro", "Nº pass/doc.:"},
};
// Same positions, tags and captions as kRegC05, with E in place of C in the ids. The two arrays
// are independent, so a change to the address layout has to be made in both.
constexpr CampoLayout kRegE05[] = {
    {2, "E06", "xLgr", "Endereço:"},
    {3, "E07", "nro", "Numero:"},
    {4, "E08", "xCpl", "Complemento:"},
    {5, "E09", "xBairro", "Bairro:"},
    {6, "E10", "cMun", "Cod. Município:"},
    {7, "E11", "xMun", "Municipio:"},
    {8, "E12", "UF", "UF:"},
    {9, "E13", "CEP", "CEP:"},
    {10, "E14", "cPais", "Cod. País:"},
    {11, "E15", "xPais", "País:"},
    {12, "E16", "fone", "Telefone:"},
};
// CNPJ and CPF have a position each in this record, unlike the issuer's C02 and the recipient's
// E02 and E03. Name and address therefore start at positions 4 and 5, and the address offsets of
// kRegC05 don't apply: the street is position 5 here and position 2 there.
constexpr CampoLayout kRegF01[] = {
    {2, "F02", "CNPJ", "C.N.P.J.:"},
    {3, "F02a", "CPF", "C.P.F.:"},
    {4, "F02b", "xNome", "Razão/Expedidor:"},
    {5, "F03", "xLgr", "Endereço:"},
    {6, "F04", "nro", "Numero:"},
    {7, "F05", "xCpl", "Complemento:"},
    {8, "F06", "xBairro", "Bairro:"},
    {9, "F07", "cMun", "Cod. Município:"},
    {10, "F08", "xMun", "Municipio:"},
    {11, "F09", "UF", "UF:"},
    {12, "F10", "CEP", "CEP:"},
    {13, "F11", "cPais", "Cod. País:"},
    {14, "F12", "xPais", "País:"},
    {15, "F13", "fone", "Telefone:"},
    {16, "F14", "email", "Email Expedidor:"},
    {17, "F15", "IE", "Inscr. Est.:"},
};
// Mirrors kRegF01 position by position, with the same tags and captions and G instead of F in the
// ids. The record id alone tells the delivery place from the pick-up place, and an edit to one
// array does not reach the other.
constexpr CampoLayout kRegG01[] = {
    {2, "G02", "CNPJ", "C.N.P.J.:"},
    {3, "G02a", "CPF", "C.P.F.:"},
    {4, "G02b", "xNome", "Razão/Expedidor:"},
    {5, "G03", "xLgr", "Endereço:"},
    {6, "G04", "nro", "Numero:"},
    {7, "G05", "xCpl", "Complemento:"},
    {8, "G06", "xBairro", "Bairro:"},
    {9, "G07", "cMun", "Cod. Município:"},
    {10, "G08", "xMun", "Municipio:"},
    {11, "G09", "UF", "UF:"},
    {12, "G10", "CEP", "CEP:"},
    {13, "G11", "cPais", "Cod. País:"},
    {14, "G12", "xPais", "País:"},
    {15, "G13", "fone", "Telefone:"},
    {16, "G14", "email", "Email Expedidor:"},
    {17, "G15", "IE", "Inscr. Est.:"},
};
// The product note carries an id of the V group but travels on the line that opens the item. Code
// that derives the record from the first letter of a field id would look for it in the wrong
// place.
constexpr CampoLayout kRegH[] = {
    {2, "H02", "nItem", "Nº do item:"},
    {3, "V01", "infAdProd", "Obs do produto:"},
};
// The commercial triple of unit, quantity and unit price is at positions 8 to 10 and the taxable
// triple at 13 to 15. Both bar codes, positions 3 and 12, have the same caption, so only position,
// id or tag tells them apart. Ids are no guide to positions: I07 is absent and I10A is inserted,
// which puts I10 at 9, I10A at 10 and I11 at 11.
constexpr CampoLayout kRegI[] = {
    {2, "I02", "cProd", "Código:"},
    {3, "I03", "cEAN", "GTIN ( Cód/Barras ):"},
    {4, "I04", "xProd", "Descrição:"},
    {5, "I05", "NCM", "NCM:"},
    {6, "I06", "EXTIPI", "EX_TIPI:"},
    {7, "I08", "CFOP", "CFOP:"},
    {8, "I09", "uCom", "Un. comercial:"},
    {9, "I10", "qCom", "Quant. comercial:"},
    {10, "I10A", "vUnCom", "Vl. Unit. comercial:"},
    {11, "I11", "vProd", "Vl. Tot. Bruto:"},
    {12, "I12", "cEANTrib", "GTIN ( Cód/Barras ):"},
    {13, "I13", "uTrib", "Un. Tributável:"},
    {14, "I14", "qTrib", "Quant. Tributável:"},
    {15, "I14A", "vUnTrib", "Vl. Unit. Tributável:"},
    {16, "I15", "vFrete", "Vl. Frete:"},
    {17, "I16", "vSeg", "Vl. Seguro:"},
    {18, "I17", "vDesc", "Vl. Desconto:"},
    {19, "I17A", "vOutro", "Outras Despesas:"},
    {20, "I17B", "indTot", "Item entra no Vl. total:"},
};
// Position 3 reuses id I11 and tag vProd, which kRegI has at position 11. Field ids are thus not
// unique across the table, and a field has to be identified by its record together with its
// position.
constexpr CampoLayout kRegI05C[] = {
    {2, "I05c", "CEST", "Código:"},
    {3, "I11", "vProd", "Total dos produtos:"},
};
// The ids I60 and I61 don't begin with the record id I05, so this record's fields can't be found
// by matching a prefix.
constexpr CampoLayout kRegI05[] = {
    {2, "I60", "xPed", "Número do Pedido:"},
    {3, "I61", "nItemPed", "Item do Pedido:"},
};
// I05D, I05E and I05F hold one value each at position 2 and are told apart by the last letter of
// the record id alone. Shortening the id to three characters would merge them with I05, whose
// position 2 is the order number.
constexpr CampoLayout kRegI05D[] = {
    {2, "I05d", "indEscala", "S / N:"},
};
constexpr CampoLayout kRegI05E[] = {
    {2, "I05e", "CNPJFab", "C.N.P.J.:"},
};
constexpr CampoLayout kRegI05F[] = {
    {2, "I05f", "cBenef", "Código:"},
};
// The fields I23a to I23e were fitted in between I23 and I24, so the exporter code I24 is at
// position 12 rather than right after the clearance date at position 6. Inserting a field in the
// middle moves each later one by a position.
constexpr CampoLayout kRegI18[] = {
    {2, "I19", "nDI", "Nº DI:"},
    {3, "I20", "dDI", "Data do Registro:"},
    {4, "I21", "xLocDesemb", "Local de desembaraço:"},
    {5, "I22", "UFDesemb", "UF local desembaraço:"},
    {6, "I23", "dDesemb", "Data do desembaraço:"},
    {7, "I23a", "tpViaTransp", "Via de transporte:"},
    {8, "I23b", "vAFRMM", "Valor da AFRMM:"},
    {9, "I23c", "tpIntermedio", "Forma de importação:"},
    {10, "I23d", "CNPJ", "CNPJ do adquirente:"},
    {11, "I23e", "UFTerceiro", "UF do adquirente:"},
    {12, "I24", "cExportador", "Código do Exportador:"},
};
// Position 6 has the id I29a, so the ids stop at I29 while the positions go on. The tag vDescDI
// differs from the vDesc of kRegI, which keeps the discount of an addition apart from that of the
// product.
constexpr CampoLayout kRegI25[] = {
    {2, "I26", "nAdicao", "Nº da Adição:"},
    {3, "I27", "nSeqAdic", "Nº sequencial do item:"},
    {4, "I28", "cFabricante", "Cód. fabr. estrangeiro:"},
    {5, "I29", "vDescDI", "Valor desconto do item:"},
    {6, "I29a", "nDraw", "Nº concessório Drawback:"},
};
// The production date comes before the expiry date, at positions 4 and 5. Both are dates, so
// swapping them would still convert and would go unnoticed.
constexpr CampoLayout kRegI80[] = {
    {2, "I81", "nLote", "Nº do Lote:"},
    {3, "I82", "qLote", "Quant. Produto no Lote:"},
    {4, "I83", "dFab", "Data de Fabr./Produção:"},
    {5, "I84", "dVal", "Data de validade:"},
    {6, "I85", "cAgreg", "Código de Agregação:"},
};
// LerTributos reads these positions in this order as decimals into the item's import tax. The
// record id is II, yet the field ids belong to the P group, which kRegP uses again.
constexpr CampoLayout kRegII[] = {
    {2, "P02", "vBC", "Base do Imp. Importação:"},
    {3, "P03", "vDespAdu", "Valor despesas aduaneiras:"},
    {4, "P04", "vII", "Valor Imposto de Importação:"},
    {5, "P05", "vIOF", "Valor Imp. sobre Op. Financ.:"},
};
// Four ids, LA03a to LA03d, stand between LA03 and LA04, so the CODIF number is at position 8 and
// the state of consumption at position 10. The three percentages at 4 to 6 are told apart by
// position, so their order matters.
constexpr CampoLayout kRegLA[] = {
    {2, "LA02", "cProdANP", "Código de produto da ANP:"},
    {3, "LA03", "descANP", "Descrição do produto ANP:"},
    {4, "LA03a", "pGLP", "% GLP derivado do petróleo:"},
    {5, "LA03b", "pGNn", "% Gás Natural Nacional:"},
    {6, "LA03c", "pGNi", "% Gás Natural Importado:"},
    {7, "LA03d", "vPart", "Valor de partida:"},
    {8, "LA04", "CODIF", "Cód. Aut. / registro CODIF:"},
    {9, "LA05", "qTemp", "Qt faturada à temp. ambiente:"},
    {10, "LA06", "UFCons", "Sigla da UF de consumo:"},
};
// This is the approximate tax of one item. W02 has a field with the same tag at position 24 for
// the whole document, and the importer takes that total as written instead of adding these up.
constexpr CampoLayout kRegM[] = {
    {2, "M02", "vTotTrib", "Valor:"},
};
// Shortest of the layouts with a FCP rate: it goes from the ICMS value at position 7 to the FCP
// rate at 8, with no FCP base. In kRegN03 the base N17a takes position 8 and pushes rate and value
// to 9 and 10, so the two records can't share offsets past position 7.
constexpr CampoLayout kRegN02[] = {
    {2, "N11", "orig", "Origem/mercadoria:"},  {3, "N12", "CST", "Código CST:"},
    {4, "N13", "modBC", "Modalidade:"},        {5, "N15", "vBC", "Base I.C.M.S.:"},
    {6, "N16", "pICMS", "Aliquota I.C.M.S.:"}, {7, "N17", "vICMS", "Valor I.C.M.S.:"},
    {8, "N17b", "pFCP", "Percentual do FCP:"}, {9, "N17c", "vFCP", "Valor do FCP:"},
};
// Own ICMS and its FCP fill positions 4 to 10 and the ST part fills 11 to 19. The FCP ids of the
// ST part go from N23b to N23d, with no N23c among them.
constexpr CampoLayout kRegN03[] = {
    {2, "N11", "orig", "Origem/mercadoria:"},
    {3, "N12", "CST", "Código CST:"},
    {4, "N13", "modBC", "Modalidade:"},
    {5, "N15", "vBC", "Base I.C.M.S.:"},
    {6, "N16", "pICMS", "Aliquota I.C.M.S.:"},
    {7, "N17", "vICMS", "Valor I.C.M.S.:"},
    {8, "N17a", "vBCFCP", "Base do FCP:"},
    {9, "N17b", "pFCP", "Percentual do FCP:"},
    {10, "N17c", "vFCP", "Valor do FCP:"},
    {11, "N18", "modBCST", "Modalidade ST:"},
    {12, "N19", "pMVAST", "Percentual Adicionado ST:"},
    {13, "N20", "pRedBCST", "Percentual Redução BC ST:"},
    {14, "N21", "vBCST", "Valor da BC do I.C.M.S. ST:"},
    {15, "N22", "pICMSST", "Alíquota do ICMS ST:"},
    {16, "N23", "vICMSST", "Valor do ICMS ST:"},
    {17, "N23a", "vBCFCPST", "Base do FCP ST:"},
    {18, "N23b", "pFCPST", "Percentual do FCP ST:"},
    {19, "N23d", "vFCPST", "Valor do FCP ST:"},
};
// The base reduction N14 comes before the base N15 here, in id order. In N10, N10A and N10H the
// two are the other way round, so a reader can't treat the reduced-base records alike. The
// exempted value N28a comes before its reason N28, against the order of their ids.
constexpr CampoLayout kRegN04[] = {
    {2, "N11", "orig", "Origem/mercadoria:"},
    {3, "N12", "CST", "Código CST:"},
    {4, "N13", "modBC", "Modalidade:"},
    {5, "N14", "pRedBC", "Percentual Redução BC:"},
    {6, "N15", "vBC", "Valor da BC do I.C.M.S.:"},
    {7, "N16", "pICMS", "Alíquota do imposto:"},
    {8, "N17", "vICMS", "Valor do I.C.M.S.:"},
    {9, "N17a", "vBCFCP", "Base do FCP:"},
    {10, "N17b", "pFCP", "Percentual do FCP:"},
    {11, "N17c", "vFCP", "Valor do FCP:"},
    {12, "N28a", "vICMSDeson", "Vl I.C.M.S. Desonerado:"},
    {13, "N28", "motDesICMS", "Motivo Desoneração:"},
};
// No base or rate of the operation's own ICMS appears: after the CST the line goes straight to the
// ST fields. Positions 4 to 12 match those of N10E and N10F, but 13 and 14 are the exempted value
// and its reason here and the credit fields in N10E.
constexpr CampoLayout kRegN05[] = {
    {2, "N11", "orig", "Origem/mercadoria:"},
    {3, "N12", "CST", "Código CST:"},
    {4, "N18", "modBCST", "Modalidade ST:"},
    {5, "N19", "pMVAST", "Percentual Adicionado ST:"},
    {6, "N20", "pRedBCST", "Percentual Redução BC ST:"},
    {7, "N21", "vBCST", "Valor da BC do I.C.M.S. ST:"},
    {8, "N22", "pICMSST", "Alíquota do ICMS ST:"},
    {9, "N23", "vICMSST", "Valor do ICMS ST:"},
    {10, "N23a", "vBCFCPST", "Base do FCP ST:"},
    {11, "N23b", "pFCPST", "Percentual do FCP ST:"},
    {12, "N23d", "vFCPST", "Valor do FCP ST:"},
    {13, "N28a", "vICMSDeson", "Vl I.C.M.S. Desonerado:"},
    {14, "N28", "motDesICMS", "Motivo Desoneração:"},
};
// One layout serves three situations, so the CST at position 3 is what tells 40, 41 and 50 apart;
// the record id does not.
constexpr CampoLayout kRegN06[] = {
    {2, "N11", "orig", "Origem/mercadoria:"},
    {3, "N12", "CST", "Código CST:"},
    {4, "N28a", "vICMSDeson", "Vl I.C.M.S. Desonerado:"},
    {5, "N28", "motDesICMS", "Motivo Desoneração:"},
};
// The deferral inserts N16a to N16c between the rate and the final value. Positions 8 and 11 both
// show the caption for the ICMS value, but 8 is vICMSOp, before deferral, and 11 is vICMS. Use the
// tag, not the caption, to pick one.
constexpr CampoLayout kRegN07[] = {
    {2, "N11", "orig", "Origem/mercadoria:"},
    {3, "N12", "CST", "Código CST:"},
    {4, "N13", "modBC", "Modalidade:"},
    {5, "N14", "pRedBC", "Percentual Redução BC:"},
    {6, "N15", "vBC", "Valor da BC do I.C.M.S.:"},
    {7, "N16", "pICMS", "Alíquota do imposto:"},
    {8, "N16a", "vICMSOp", "Valor do I.C.M.S.:"},
    {9, "N16b", "pDif", "Percentual do diferimento:"},
    {10, "N16c", "vICMSDif", "Valor do I.C.M.S. diferido:"},
    {11, "N17", "vICMS", "Valor do I.C.M.S.:"},
    {12, "N17a", "vBCFCP", "Base do FCP:"},
    {13, "N17b", "pFCP", "Percentual do FCP:"},
    {14, "N17c", "vFCP", "Valor do FCP:"},
};
// The fields carry tags ending in Ret, for tax already withheld, and must not be mixed with vBCST
// and vICMSST of the other records. Positions 4 to 9 have the same ids in N10G, which differs in
// using a CSOSN at position 3.
constexpr CampoLayout kRegN08[] = {
    {2, "N11", "orig", "Origem/mercadoria:"},
    {3, "N12", "CST", "Código CST:"},
    {4, "N26", "vBCSTRet", "BC I.C.M.S. ST retido:"},
    {5, "N26a", "pST", "Alíquota Consumidor Final:"},
    {6, "N27", "vICMSSTRet", "Valor I.C.M.S. ST retido:"},
    {7, "N27a", "vBCFCPSTRet", "Base do FCP ST:"},
    {8, "N27b", "pFCPSTRet", "Percentual do FCP ST:"},
    {9, "N27d", "vFCPSTRet", "Valor do FCP ST:"},
};
// Differs from kRegN10 in the ids of two positions only: reduction at 5 and base at 6 here, base
// at 5 and reduction at 6 there. Both are decimals, so reading one record with the other's order
// raises no error and merely exchanges a percentage and an amount.
constexpr CampoLayout kRegN09[] = {
    {2, "N11", "orig", "Origem/mercadoria:"},
    {3, "N12", "CST", "Código CST:"},
    {4, "N13", "modBC", "Modalidade:"},
    {5, "N14", "pRedBC", "Percentual Redução BC:"},
    {6, "N15", "vBC", "Base I.C.M.S.:"},
    {7, "N16", "pICMS", "Aliquota I.C.M.S.:"},
    {8, "N17", "vICMS", "Valor I.C.M.S.:"},
    {9, "N17a", "vBCFCP", "Base do FCP:"},
    {10, "N17b", "pFCP", "Percentual do FCP:"},
    {11, "N17c", "vFCP", "Valor do FCP:"},
    {12, "N18", "modBCST", "Modalidade BC ST:"},
    {13, "N19", "pMVAST", "Percentual Adicionado ST:"},
    {14, "N20", "pRedBCST", "Percentual Redução BC ST:"},
    {15, "N21", "vBCST", "Valor da BC do I.C.M.S. ST:"},
    {16, "N22", "pICMSST", "Alíquota do ICMS ST:"},
    {17, "N23", "vICMSST", "Valor do ICMS ST:"},
    {18, "N23a", "vBCFCPST", "Base do FCP ST:"},
    {19, "N23b", "pFCPST", "Percentual do FCP ST:"},
    {20, "N23d", "vFCPST", "Valor do FCP ST:"},
    {21, "N28a", "vICMSDeson", "Vl I.C.M.S. Desonerado:"},
    {22, "N28", "motDesICMS", "Motivo Desoneração:"},
};
// The base comes before its reduction, so position 5 is N15 and position 6 is N14. This is the
// order the line is written in, and sorting the entries by id would break it.
constexpr CampoLayout kRegN10[] = {
    {2, "N11", "orig", "Origem/mercadoria:"},
    {3, "N12", "CST", "Código CST:"},
    {4, "N13", "modBC", "Modalidade:"},
    {5, "N15", "vBC", "Base I.C.M.S.:"},
    {6, "N14", "pRedBC", "Percentual Redução BC:"},
    {7, "N16", "pICMS", "Aliquota I.C.M.S.:"},
    {8, "N17", "vICMS", "Valor I.C.M.S.:"},
    {9, "N17a", "vBCFCP", "Base do FCP:"},
    {10, "N17b", "pFCP", "Percentual do FCP:"},
    {11, "N17c", "vFCP", "Valor do FCP:"},
    {12, "N18", "modBCST", "Modalidade BC ST:"},
    {13, "N19", "pMVAST", "Percentual Adicionado ST:"},
    {14, "N20", "pRedBCST", "Percentual Redução BC ST:"},
    {15, "N21", "vBCST", "Valor da BC do I.C.M.S. ST:"},
    {16, "N22", "pICMSST", "Alíquota do ICMS ST:"},
    {17, "N23", "vICMSST", "Valor do ICMS ST:"},
    {18, "N23a", "vBCFCPST", "Base do FCP ST:"},
    {19, "N23b", "pFCPST", "Percentual do FCP ST:"},
    {20, "N23d", "vFCPST", "Valor do FCP ST:"},
    {21, "N28a", "vICMSDeson", "Vl I.C.M.S. Desonerado:"},
    {22, "N28", "motDesICMS", "Motivo Desoneração:"},
};
// Positions 2 to 8 agree with N10, but there is no FCP group, so the ST fields start at 9 instead
// of 12. The last two are out of id order, with the percentage N25 at 15 ahead of the state N24 at
// 16.
constexpr CampoLayout kRegN10A[] = {
    {2, "N11", "orig", "Origem/mercadoria:"},
    {3, "N12", "CST", "Tributação do I.C.M.S.:"},
    {4, "N13", "modBC", "Modalidade BC I.C.M.S.:"},
    {5, "N15", "vBC", "Base I.C.M.S.:"},
    {6, "N14", "pRedBC", "Percentual Redução BC:"},
    {7, "N16", "pICMS", "Aliquota I.C.M.S.:"},
    {8, "N17", "vICMS", "Valor I.C.M.S.:"},
    {9, "N18", "modBCST", "Modalidade BC ST:"},
    {10, "N19", "pMVAST", "Percentual Adicionado ST:"},
    {11, "N20", "pRedBCST", "Percentual Redução BC ST:"},
    {12, "N21", "vBCST", "Valor da BC do I.C.M.S. ST:"},
    {13, "N22", "pICMSST", "Alíquota do ICMS ST:"},
    {14, "N23", "vICMSST", "Valor do ICMS ST:"},
    {15, "N25", "pBCOp", "Percentual BC op. própria:"},
    {16, "N24", "UFST", "UF para qual é devido o ICMS ST:"},
};
// From here to N10H the situation code is the CSOSN with id N12a, where the earlier N records have
// the CST with id N12. The position is still 3 and the caption still speaks of CST, so the tag is
// what separates the two code sets.
constexpr CampoLayout kRegN10C[] = {
    {2, "N11", "orig", "Origem/mercadoria:"},
    {3, "N12a", "CSOSN", "Código CST:"},
    {4, "N29", "pCredSN", "Aliq. Aplicável:"},
    {5, "N30", "vCredICMSSN", "Valor Crédito I.C.M.S.:"},
};
// The caption in kRegistros assigns four codes to this record, 102, 103, 300 and 400, and they
// need nothing beyond origin and code. The CSOSN at position 3 is therefore the only trace of
// which one applies.
constexpr CampoLayout kRegN10D[] = {
    {2, "N11", "orig", "Origem/mercadoria:"},
    {3, "N12a", "CSOSN", "Código CST:"},
};
// Same as N10F up to position 12, then the credit rate and the credit value at 13 and 14. The
// credit fields are also at 4 and 5 in N10C and at 18 and 19 in N10H, so their place depends on
// the record.
constexpr CampoLayout kRegN10E[] = {
    {2, "N11", "orig", "Origem/mercadoria:"},
    {3, "N12a", "CSOSN", "Código CST:"},
    {4, "N18", "modBCST", "Modalidade BC ST:"},
    {5, "N19", "pMVAST", "Percentual Adicionado ST:"},
    {6, "N20", "pRedBCST", "Percentual Redução BC ST:"},
    {7, "N21", "vBCST", "Valor da BC do I.C.M.S. ST:"},
    {8, "N22", "pICMSST", "Alíquota do I.C.M.S. ST:"},
    {9, "N23", "vICMSST", "Valor do I.C.M.S. ST:"},
    {10, "N23a", "vBCFCPST", "Base do FCP ST:"},
    {11, "N23b", "pFCPST", "Percentual do FCP ST:"},
    {12, "N23d", "vFCPST", "Valor do FCP ST:"},
    {13, "N29", "pCredSN", "Alíquota Apl. Calc. Crédito:"},
    {14, "N30", "vCredICMSSN", "Valor do Crédito:"},
};
// Covers CSOSN 202 and 203 and ends with the FCP of the ST. It is N10E without the two credit
// fields, and a change to positions 2 to 12 has to be repeated there.
constexpr CampoLayout kRegN10F[] = {
    {2, "N11", "orig", "Origem/mercadoria:"},
    {3, "N12a", "CSOSN", "Código CST:"},
    {4, "N18", "modBCST", "Modalidade BC ST:"},
    {5, "N19", "pMVAST", "Percentual Adicionado ST:"},
    {6, "N20", "pRedBCST", "Percentual Redução BC ST:"},
    {7, "N21", "vBCST", "Valor da BC do I.C.M.S. ST:"},
    {8, "N22", "pICMSST", "Alíquota do I.C.M.S. ST:"},
    {9, "N23", "vICMSST", "Valor do I.C.M.S. ST:"},
    {10, "N23a", "vBCFCPST", "Base do FCP ST:"},
    {11, "N23b", "pFCPST", "Percentual do FCP ST:"},
    {12, "N23d", "vFCPST", "Valor do FCP ST:"},
};
// The counterpart of N08 with a CSOSN: the withheld amounts keep the same positions, ids and tags,
// with small differences in the captions.
constexpr CampoLayout kRegN10G[] = {
    {2, "N11", "orig", "Origem/mercadoria:"},
    {3, "N12a", "CSOSN", "Código CST:"},
    {4, "N26", "vBCSTRet", "Valor BC I.C.M.S. ST retido:"},
    {5, "N26a", "pST", "Alíquota Consumidor Final:"},
    {6, "N27", "vICMSSTRet", "Valor do I.C.M.S. ST retido:"},
    {7, "N27a", "vBCFCPSTRet", "Base do FCP ST:"},
    {8, "N27b", "pFCPSTRet", "Percentual do FCP ST:"},
    {9, "N27d", "vFCPSTRet", "Valor do FCP ST:"},
};
// Combines the other CSOSN layouts: own ICMS at 4 to 8, ST at 9 to 14, FCP of the ST at 15 to 17
// and the credit at 18 and 19. It has no FCP for the own operation, so the ST fields start three
// positions earlier than in N10. As in N10, the base precedes its reduction.
constexpr CampoLayout kRegN10H[] = {
    {2, "N11", "Orig", "Origem/mercadoria:"},
    {3, "N12a", "CSOSN", "Código CST:"},
    {4, "N13", "modBC", "Modalidade BC I.C.M.S.:"},
    {5, "N15", "vBC", "Valor da BC do I.C.M.S.:"},
    {6, "N14", "pRedBC", "Alíquota de redução da BC:"},
    {7, "N16", "pICMS", "Alíquota do I.C.M.S.:"},
    {8, "N17", "vICMS", "Valor do I.C.M.S.:"},
    {9, "N18", "modBCST", "Modalidade BC ST:"},
    {10, "N19", "pMVAST", "Percentual Adicionado ST:"},
    {11, "N20", "pRedBCST", "Percentual Redução BC ST:"},
    {12, "N21", "vBCST", "Valor da BC do I.C.M.S. ST:"},
    {13, "N22", "pICMSST", "Alíquota do I.C.M.S. ST:"},
    {14, "N23", "vICMSST", "Valor do I.C.M.S. ST:"},
    {15, "N23a", "vBCFCPST", "Base do FCP ST:"},
    {16, "N23b", "pFCPST", "Percentual do FCP ST:"},
    {17, "N23d", "vFCPST", "Valor do FCP ST:"},
    {18, "N29", "pCredSN", "Alíquota Apl. Calc. Crédito:"},
    {19, "N30", "vCredICMSSN", "Valor do Crédito:"},
};
// Bases and rates come first, at positions 2 to 7, and the resulting amounts last, at 8 to 10.
// Those three amounts have the same tags as W02 positions 5 to 7, which hold the document totals.
// The importer adds nothing up, so the text itself has to make both sides agree.
constexpr CampoLayout kRegNA[] = {
    {2, "NA03", "vBCUFDest", "Base Cálculo I.C.M.S.:"},
    {3, "NA04", "vBCFCPUFDest", "Base Cálculo FCP:"},
    {4, "NA05", "pFCPUFDest", "% ICMS FCP:"},
    {5, "NA07", "pICMSUFDest", "Aliq. INTER UF DEST:"},
    {6, "NA09", "pICMSInter", "Aliq. INTER. UFs envolvidas:"},
    {7, "NA11", "pICMSInterPart", "% Partilha I.C.M.S.:"},
    {8, "NA13", "vFCPUFDest", "Vl ICMS FCP:"},
    {9, "NA15", "vICMSUFDest", "Vl ICMS UF Destino:"},
    {10, "NA17", "vICMSUFRemet", "Vl ICMS UF Remetente:"},
};
// LerIpi fills one TIPI object from this record and from O07, O08, O10 and O11. Each record writes
// its own fields and leaves the rest, so together they describe the tax of one item. Position 5 is
// the one number here, and it is converted only when the field isn't empty.
constexpr CampoLayout kRegO[] = {
    {2, "O02", "clEnq", "Classe de enquadramento:"},
    {3, "O03", "CNPJProd", "CNPJ do produtor:"},
    {4, "O04", "cSelo", "Código do selo de controle:"},
    {5, "O05", "qSelo", "Quant. do selo de controle:"},
    {6, "O06", "cEnq", "Cód. Enquadramento Legal:"},
};
// The CST decides between O07 and O08, since each reads position 2 against a table of its own. O07
// knows 0, 49, 50 and 99; a 51 on this record matches nothing and the CST stays as it was. The IPI
// value is given here, whichever of O10 or O11 explains it.
constexpr CampoLayout kRegO07[] = {
    {2, "O09", "CST", "CST:"},
    {3, "O14", "vIPI", "Vl do IPI:"},
};
// Takes the situations without a value: the reader knows 1 to 5 and 51 to 55 for this record. The
// field id O09 is the same as in O07 because both fill the same CST.
constexpr CampoLayout kRegO08[] = {
    {2, "O09", "CST", "CST:"},
};
// O10 gives base and rate and O11 gives quantity and value per unit, two ways to state the same
// tax. O10 is both a record id and the id of its first field, so lookups of records and of fields
// must be kept apart.
constexpr CampoLayout kRegO10[] = {
    {2, "O10", "vBC", "Vl. Base Cálculo:"},
    {3, "O13", "pIPI", "Aliq. IPI:"},
};
constexpr CampoLayout kRegO11[] = {
    {2, "O11", "qUnid", "Qtd Total na Unidade:"},
    {3, "O12", "vUnid", "Valor por Unidade:"},
};
// Has the ids and tags of kRegII with shorter captions. LerTributos has a branch for II and none
// for P, and its last branch treats whatever is left as COFINS, so a P line must not be passed to
// it.
constexpr CampoLayout kRegP[] = {
    {2, "P02", "vBC", "Vl. Base Cálculo:"},
    {3, "P03", "vDespAdu", "Vl. Desp. Aduaneiras:"},
    {4, "P04", "vII", "Vl. Imp. Importação:"},
    {5, "P05", "vIOF", "Vl. I.O.F.:"},
};
// LerPisCofins picks the layout by the third character of the record id, the 2 of Q02. Only codes
// 1 and 2 are accepted for the CST here: an empty field or any other number leaves the CST
// untouched, while base, rate and value are still read.
constexpr CampoLayout kRegQ02[] = {
    {2, "Q06", "CST", "Código PIS:"},
    {3, "Q07", "vBC", "Vl. Base Cálculo:"},
    {4, "Q08", "pPIS", "Aliq. PIS:"},
    {5, "Q09", "vPIS", "Vl. PIS:"},
};
// Position 2 is labelled for the editor but not read: the reader sets the CST to pis03 whatever
// the line says. Quantity and rate in money replace base and percentage at positions 3 and 4, and
// the value stays at 5.
constexpr CampoLayout kRegQ03[] = {
    {2, "Q06", "CST", "Código PIS:"},
    {3, "Q10", "qBCProd", "Qtd Vendida:"},
    {4, "Q11", "vAliqProd", "Aliq. PIS (em Reais):"},
    {5, "Q09", "vPIS", "Vl. PIS:"},
};
// Carries the code alone, and the reader accepts 4 to 9. A 3, for example, falls outside that
// range and changes nothing.
constexpr CampoLayout kRegQ04[] = {
    {2, "Q06", "CST", "Código PIS:"},
};
// Same positions and ids as Q02; what differs is the set of codes. The reader accepts 49 to 56, 60
// to 67, 70 to 75 and 98 to 99, so 56 is looked up in the table while 57 falls in a gap and leaves
// the CST alone.
constexpr CampoLayout kRegQ05[] = {
    {2, "Q06", "CST", "Código PIS:"},
    {3, "Q07", "vBC", "Vl. Base Cálculo:"},
    {4, "Q08", "pPIS", "Aliq. PIS:"},
    {5, "Q09", "vPIS", "Vl. PIS:"},
};
constexpr CampoLayout kRegQ10[] = {
    {2, "Q07", "vBC", "Vl. Base Cálculo:"},
    {3, "Q08", "pPIS", "Aliq. PIS:"},
};
// Read by the same template as Q02, with the COFINS members passed in, so the positions must stay
// equal to those of PIS. The ids don't follow suit: the value is S11 here and Q09 there.
constexpr CampoLayout kRegS02[] = {
    {2, "S06", "CST", "Código COFINS:"},
    {3, "S07", "vBC", "Vl. Base Cálculo:"},
    {4, "S08", "pCOFINS", "Aliq. COFINS:"},
    {5, "S11", "vCOFINS", "Vl. COFINS:"},
};
// As in Q03, the reader ignores position 2 and sets a fixed CST, here cof03. Quantity and unit
// rate are S09 and S10 where PIS has Q10 and Q11, so exchanging the letter in an id does not give
// the matching field.
constexpr CampoLayout kRegS03[] = {
    {2, "S06", "CST", "Código COFINS:"},
    {3, "S09", "qBCProd", "Qtd Vendida:"},
    {4, "S10", "vAliqProd", "Aliq. COFINS (em Reais):"},
    {5, "S11", "vCOFINS", "Vl. COFINS:"},
};
constexpr CampoLayout kRegS04[] = {
    {2, "S06", "CST", "Código COFINS:"},
};
constexpr CampoLayout kRegS05[] = {
    {2, "S06", "CST", "Código COFINS:"},
    {3, "S07", "vBC", "Vl. Base Cálculo:"},
    {4, "S08", "pCOFINS", "Aliq. COFINS:"},
    {5, "S11", "vCOFINS", "Vl. COFINS:"},
};
constexpr CampoLayout kRegS09[] = {
    {2, "S07", "vBC", "Vl. Base Cálculo:"},
    {3, "S08", "pCOFINS", "Aliq. COFINS:"},
};
// LerTributos stores both values on the item itself and not in its Imposto. It converts them with
// TxtDecimal directly, where the neighbouring branches go through SeDecimal. The document total of
// the returned IPI is W02 position 19.
constexpr CampoLayout kRegUA[] = {
    {2, "UA02", "pDevol", "% da mercadoria devolvida:"},
    {3, "UA04", "vIPIDevol", "Valor do IPI devolvido:"},
};
// The 23 entries must stay in step with kTotais, which the reader walks with a counter starting at
// 2. The twelfth member there is vProd, read with the counter at 13, and 13 is its position here.
// Inserting or moving a total in one list alone would shift each amount after it into the wrong
// field without an error.
constexpr CampoLayout kRegW02[] = {
    {2, "W03", "vBC", "Base Calc. I.C.M.S.:"},
    {3, "W04", "vICMS", "Vl. do I.C.M.S.:"},
    {4, "W04a", "vICMSDeson", "I.C.M.S. Deson.:"},
    {5, "W04c", "vFCPUFDest", "Vl. FCP UF Dest.:"},
    {6, "W04e", "vICMSUFDest", "Vl. ICMS UF Dest.:"},
    {7, "W04g", "vICMSUFRemet", "Vl. ICMS UF Rem.:"},
    {8, "W04h", "vFCP", "Vl. Total do FCP:"},
    {9, "W05", "vBCST", "Base Calc. I.C.M.S. ST:"},
    {10, "W06", "vST", "Vl. do I.C.M.S. ST:"},
    {11, "W06a", "vFCPST", "Vl. FCP ST:"},
    {12, "W06b", "vFCPSTRet", "Vl. FCP ST Ret. Ant.:"},
    {13, "W07", "vProd", "Vl. Total Produtos:"},
    {14, "W08", "vFrete", "Vl. Frete:"},
    {15, "W09", "vSeg", "Vl. Seguro:"},
    {16, "W10", "vDesc", "Vl. Desconto:"},
    {17, "W11", "vII", "Vl. Imp. Importação:"},
    {18, "W12", "vIPI", "Vl. I.P.I.:"},
    {19, "W12a", "vIPIDevol", "Vl. I.P.I. devolvido:"},
    {20, "W13", "vPIS", "Vl. P.I.S.:"},
    {21, "W14", "vCOFINS", "Vl. COFINS:"},
    {22, "W15", "vOutro", "Outras Despesas:"},
    {23, "W16", "vNF", "Vl. Total N.F.e./N.F.C.e.:"},
    {24, "W16a", "vTotTrib", "Vl. Aprox. Tributos:"},
};
// The value on the line is not final: when the document model is 65 the reader overwrites it with
// mfSemFrete. That test needs nfe.Ide.modelo to be filled already, so the B record has to come
// before X.
constexpr CampoLayout kRegX[] = {
    {2, "X02", "modFrete", "Modalidade Frete:"},
};
// The carrier's document number is not here but in X04, which is why the ids start at X06. The
// reader fills the same Transporta object from both, in either order.
constexpr CampoLayout kRegX03[] = {
    {2, "X06", "xNome", "Razão Social:"},       {3, "X07", "IE", "Inscrição Estadual:"},
    {4, "X08", "xEnder", "Endereço Completo:"}, {5, "X09", "xMun", "Nome do município:"},
    {6, "X10", "UF", "Sigla da UF:"},
};
// The tag is CNPJ, but the reader puts the value in CNPJCPF and the caption offers both, so the
// field must not be checked as a CNPJ only.
constexpr CampoLayout kRegX04[] = {
    {2, "X04", "CNPJ", "C.N.P.J./C.P.F.:"},
};
constexpr CampoLayout kRegX18[] = {
    {2, "X19", "placa", "Placa do Veículo:"},
    {3, "X20", "UF", "Sigla da UF:"},
    {4, "X21", "RNTC", "Código ANTT:"},
};
// Each X26 line adds a new volume group, so a repeated line yields a second entry and doesn't
// replace the first. The quantity is read as an integer and the weights as decimals, net before
// gross.
constexpr CampoLayout kRegX26[] = {
    {2, "X27", "qVol", "Quantidade de volumes:"}, {3, "X28", "esp", "Espécie dos volumes:"},
    {4, "X29", "marca", "Marca dos volumes:"},    {5, "X30", "nVol", "Numeração dos volumes:"},
    {6, "X31", "pesoL", "Peso Líquido (em kg):"}, {7, "X32", "pesoB", "Peso Bruto (em kg):"},
};
// One invoice per document: a second Y02 line writes to the same Fat object again, while the
// instalments of Y07 accumulate.
constexpr CampoLayout kRegY02[] = {
    {2, "Y03", "nFat", "Nº Fatura:"},
    {3, "Y04", "vOrig", "Vl. Original:"},
    {4, "Y05", "vDesc", "Vl. Desconto:"},
    {5, "Y06", "vLiq", "Vl. Líquido:"},
};
// Each line adds one instalment and then reaches it through e.indiceDuplicata, which is advanced
// by one. Collection and counter must grow together, so nothing else may add to Dup during an
// import. An empty due date is left unset instead of being converted.
constexpr CampoLayout kRegY07[] = {
    {2, "Y08", "nDup", "Nº Duplicata:"},
    {3, "Y09", "dVenc", "Vencimento:"},
    {4, "Y10", "vDup", "Vl. Duplicata:"},
};
// Position 2 has the id B05, as the same tag has in kRegB. The reader takes "0" there as ipVista
// and anything else, an empty field included, as ipPrazo. The type at position 3 is turned into a
// number and back into text before the lookup, so "03" is compared as "3" and gives the credit
// card. Each YA02 line adds one payment.
constexpr CampoLayout kRegYA02[] = {
    {2, "B05", "indPag", "Forma de pagamento:"},
    {3, "YA02", "tPag", "Tipo de pagamento:"},
    {4, "YA03", "vPag", "Valor do Pagamento:"},
    {5, "YA04a", "tpIntegra", "Tipo de Integração do pgto:"},
    {6, "YA05", "CNPJ", "CNPJ Credenciadora Cartão:"},
    {7, "YA06", "tBand", "Bandeira Operadora Cartão:"},
};
// The reader takes position 3 alone. The tax authority's text is built from totals above zero, for
// instance "(W04h=" followed by the formatted vFCP and a closing bracket. W02 must therefore come
// before Z, or those notes are missing. A second Z line would replace infCpl but append the notes
// again.
constexpr CampoLayout kRegZ[] = {
    {2, "Z02", "infAdFisco", "Inf. do FISCO:"},
    {3, "Z03", "infCpl", "Inf. do contribuinte:"},
};
// LerTotaisTransporte reaches these fields through its final else, without testing for ZA. Any id
// it doesn't know would be stored as export data, so the caller must pass it just the records it
// handles.
constexpr CampoLayout kRegZA[] = {
    {2, "ZA02", "UFSaidaPais", "UF de Embarque:"},
    {3, "ZA03", "xLocExporta", "Local de Embarque:"},
    {4, "ZA04", "xLocDespacho", "Local de Despacho:"},
};

// Records without a labelled position only open a group: the editor shows their caption alone.
constexpr RegistroLayout kRegistros[] = {
    {"B", "( Indentificação da N.F.e./N.F.C.e. )", 5, kRegB},
    {"BA", "( Grupo dos Documentos Fiscais referenciados )", 0, {}},
    {"BA02", "( Documentos Fiscais referenciados )", 0, kRegBA02},
    {"C", "( Identificação do Emitente )", 0, kRegC},
    {"C02", "( C.N.P.J./C.P.F. do Emitente )", 0, kRegC02},
    {"C05", "( Endereço do Emitente )", 0, kRegC05},
    {"E", "( Identificação do Destinatário )", 5, kRegE},
    {"E02", "( C.N.P.J. do Destinatário )", 0, kRegE02},
    {"E03", "( C.P.F. do Destinatário )", 0, kRegE03},
    {"E03A", "( Nº do passaporte ou documento legal para identificar comprador estrangeiro )", 0,
     kRegE03A},
    {"E05", "( Endereço do Destinatário )", 0, kRegE05},
    {"F01", "( Identificação do Local de retirada )", 5, kRegF01},
    {"G01", "( Identificação do Local de entrega )", 5, kRegG01},
    {"H", "( Detalhamento do Produto )", 5, kRegH},
    {"I", "( Produto )", 5, kRegI},
    {"I05C", "( Informação do CEST )", 5, kRegI05C},
    {"I05", "( Produtos e Serviços / Pedido de Compra )", 0, kRegI05},
    {"I05D", "( Indicador de Escala Relevante )", 0, kRegI05D},
    {"I05E", "( CNPJ do Fabricante da Mercadoria )", 0, kRegI05E},
    {"I05F", "( Código de benefício Fiscal da UF )", 0, kRegI05F},
    {"I18", "( Declaração de Importação )", 5, kRegI18},
    {"I25", "( Declaração de Importação - Adições )", 5, kRegI25},
    {"I80", "( Rastreabilidade de produto )", 0, kRegI80},
    {"II", "( Grupo Imposto de Importação )", 0, kRegII},
    {"LA", "( Informações específicas para combustíveis líquidos e lubrificantes )", 6, kRegLA},
    {"M", "( Valor Aproximado dos Tributos )", 5, kRegM},
    {"N", "( Grupo de I.C.M.S. )", 0, {}},
    {"N02", "( Grupo Tributação do ICMS = 00 )", 5, kRegN02},
    {"N03", "( Grupo Tributação do ICMS = 10 )", 5, kRegN03},
    {"N04", "( Grupo Tributação do ICMS = 20 )", 5, kRegN04},
    {"N05", "( Grupo Tributação do ICMS = 30 )", 5, kRegN05},
    {"N06", "( Grupo Tributação ICMS = 40, 41, 50 )", 5, kRegN06},
    {"N07", "( Grupo Tributação do ICMS = 51 )", 5, kRegN07},
    {"N08", "( Grupo Tributação do ICMS = 60 )", 5, kRegN08},
    {"N09", "( Grupo Tributação do ICMS = 70 )", 5, kRegN09},
    {"N10", "( Grupo Tributação do ICMS = 90 )", 5, kRegN10},
    {"N10A", "( Grupo Parilha do I.C.M.S. )", 0, kRegN10A},
    {"N10C", "( Grupo Tributação do ICMS = 101 )", 5, kRegN10C},
    {"N10D", "( Grupo Tributação do ICMS = 102, 103, 300 ou 400 )", 5, kRegN10D},
    {"N10E", "( Grupo Tributação do ICMS = 201 )", 5, kRegN10E},
    {"N10F", "( Grupo Tributação do ICMS = 202, 203 )", 5, kRegN10F},
    {"N10G", "( Grupo Tributação do ICMS = 500 )", 5, kRegN10G},
    {"N10H", "( Grupo Tributação do ICMS = 900 )", 5, kRegN10H},
    {"NA", "( ICMS Interestadual )", 0, kRegNA},
    {"O", "( Grupo do IPI )", 0, kRegO},
    {"O07", "( Sub-Grupo do IPI )", 0, kRegO07},
    {"O08", "( Sub-Grupo do IPI )", 0, kRegO08},
    {"O10", "( Sub-Grupo do IPI )", 0, kRegO10},
    {"O11", "( Sub-Grupo do IPI )", 0, kRegO11},
    {"P", "( Grupo do Imposto da Importação )", 0, kRegP},
    {"Q", "( Grupo do PIS )", 0, {}},
    {"Q02", "( PIS )", 0, kRegQ02},
    {"Q03", "( PIS )", 0, kRegQ03},
    {"Q04", "( PIS )", 0, kRegQ04},
    {"Q05", "( PIS )", 0, kRegQ05},
    {"Q10", "( PIS )", 0, kRegQ10},
    {"S", "( Grupo do COFINS )", 0, {}},
    {"S02", "( COFINS )", 0, kRegS02},
    {"S03", "( COFINS )", 0, kRegS03},
    {"S04", "( COFINS )", 0, kRegS04},
    {"S05", "( COFINS )", 0, kRegS05},
    {"S09", "( COFINS )", 0, kRegS09},
    {"UA", "( Tributos Devolvidos para o item da NF-e )", 0, kRegUA},
    {"W", "( Grupo dos Totais )", 0, {}},
    {"W02", "( Total da N.F.e./N.F.C.e. )", 5, kRegW02},
    {"X", "( Informações do Transporte )", 0, kRegX},
    {"X03", "( Grupo Transportador )", 0, kRegX03},
    {"X04", "( Grupo Transportador )", 0, kRegX04},
    {"X18", "( Grupo do Veículo do Transporte )", 0, kRegX18},
    {"X26", "( Grupo de Volumes Transportados )", 0, kRegX26},
    {"Y02", "( Dados da Cobrança )", 0, kRegY02},
    {"Y07", "( Dados da Cobrança )", 0, kRegY07},
    {"YA02", "( Forma de Pagamento - N.F.e. e N.F.C.e. )", 6, kRegYA02},
    {"Z", "( Observações da N.F.e. )", 0, kRegZ},
    {"ZA", "( Grupo Exportação )", 0, kRegZA},
};

// The NFS-e RPS keys: a key and its values; the editor labels the values only.
constexpr CampoLayout kRpsEmissaonota[] = {{2, "", "", "Nº N.F.S.e.:"},
                                           {3, "", "", "Nº R.P.S.:"},
                                           {4, "", "", "Fator Envio:"},
                                           {5, "", "", "Inscr. Mun. Emitente:"}};
// From here to kRpsTomasiaf each key has a single value at position 2. A key that gains a second
// value needs a further entry with position 3, as kRpsEmissaonota has.
constexpr CampoLayout kRpsStatusrps[] = {{2, "", "", "Status R.P.S.:"}};
constexpr CampoLayout kRpsDescricaoobservacao[] = {{2, "", "", "Serviço:"}};
constexpr CampoLayout kRpsDatacompetencia[] = {{2, "", "", "Competência:"}};
constexpr CampoLayout kRpsDataemissao[] = {{2, "", "", "Emissão:"}};
// CPF and CNPJ are separate keys for the issuer, and again for the service taker below. This
// differs from the C02 record, where one position serves both.
constexpr CampoLayout kRpsEmitcpf[] = {{2, "", "", "C.P.F.:"}};
constexpr CampoLayout kRpsEmitcnpj[] = {{2, "", "", "C.N.P.J.:"}};
constexpr CampoLayout kRpsEmitinscrest[] = {{2, "", "", "Inscr. Est.:"}};
constexpr CampoLayout kRpsEmitrazaosocial[] = {{2, "", "", "Razão Social:"}};
constexpr CampoLayout kRpsEmitend[] = {{2, "", "", "Endereço:"}};
constexpr CampoLayout kRpsEmitcompl[] = {{2, "", "", "Complemento:"}};
constexpr CampoLayout kRpsEmitbairro[] = {{2, "", "", "Bairro:"}};
constexpr CampoLayout kRpsEmitmunicipio[] = {{2, "", "", "Município:"}};
constexpr CampoLayout kRpsEmituf[] = {{2, "", "", "UF:"}};
constexpr CampoLayout kRpsEmitcep[] = {{2, "", "", "CEP:"}};
constexpr CampoLayout kRpsEmitemail[] = {{2, "", "", "E-mail:"}};
constexpr CampoLayout kRpsEmitfone[] = {{2, "", "", "Telefone:"}};
constexpr CampoLayout kRpsValornf[] = {{2, "", "", "Valor da Nota:"}};
constexpr CampoLayout kRpsValorbasecalculo[] = {{2, "", "", "Base de Cálculo:"}};
constexpr CampoLayout kRpsValorinss[] = {{2, "", "", "Valor I.N.S.S.:"}};
constexpr CampoLayout kRpsValorirrf[] = {{2, "", "", "Valor I.R.R.F.:"}};
constexpr CampoLayout kRpsValorcssl[] = {{2, "", "", "Valor C.S.L.L.:"}};
constexpr CampoLayout kRpsValorpis[] = {{2, "", "", "Valor PIS:"}};
constexpr CampoLayout kRpsValorcofins[] = {{2, "", "", "Valor COFINS:"}};
constexpr CampoLayout kRpsValorliq[] = {{2, "", "", "Valor Líquido:"}};
constexpr CampoLayout kRpsNumerocnaeatividade[] = {{2, "", "", "CNAE da Atividade:"}};
constexpr CampoLayout kRpsNomecnaeatividade[] = {{2, "", "", "Nome da Atividade:"}};
// Keep the spelling of this key as it stands in kChavesRps: it is the key of the text and not a
// caption, so correcting it would make the row describe another key.
constexpr CampoLayout kRpsAliquotasimplesnascional[] = {{2, "", "", "% Simples Nacional:"}};
constexpr CampoLayout kRpsValoriss[] = {{2, "", "", "Valor I.S.S.:"}};
// The caption continues that of its group: "( I.S.S. Pago )" followed by "pelo Tomador?:". Shown
// without the group caption it would make no sense. It is a different key from ISSPAGOTOMADOR,
// whose group says only I.S.S. and whose label holds the whole question.
constexpr CampoLayout kRpsIsspagotomadorservico[] = {{2, "", "", "pelo Tomador?:"}};
constexpr CampoLayout kRpsNomcidadeprestacao[] = {{2, "", "", "Cidade da Prestação:"}};
constexpr CampoLayout kRpsNomufprestacao[] = {{2, "", "", "UF da Prestação:"}};
constexpr CampoLayout kRpsIsspagotomador[] = {{2, "", "", "Pago pelo Tomador?:"}};
constexpr CampoLayout kRpsAbatimentopadrao[] = {{2, "", "", "Abatimento Padrão?:"}};
constexpr CampoLayout kRpsTomacpf[] = {{2, "", "", "C.P.F.:"}};
constexpr CampoLayout kRpsTomacnpj[] = {{2, "", "", "C.N.P.J.:"}};
constexpr CampoLayout kRpsTomarazaosocial[] = {{2, "", "", "Razão Social:"}};
constexpr CampoLayout kRpsTomaend[] = {{2, "", "", "Endereço:"}};
constexpr CampoLayout kRpsTomaendnum[] = {{2, "", "", "Nº Endereço"}};
constexpr CampoLayout kRpsTomacompl[] = {{2, "", "", "Complemento:"}};
constexpr CampoLayout kRpsTomabairro[] = {{2, "", "", "Bairro:"}};
constexpr CampoLayout kRpsTomamunicipio[] = {{2, "", "", "Município:"}};
constexpr CampoLayout kRpsTomauf[] = {{2, "", "", "UF:"}};
constexpr CampoLayout kRpsTomacep[] = {{2, "", "", "CEP:"}};
constexpr CampoLayout kRpsTomatelefone[] = {{2, "", "", "Telefone:"}};
constexpr CampoLayout kRpsTomaemail[] = {{2, "", "", "E-mail:"}};
constexpr CampoLayout kRpsTomaie[] = {{2, "", "", "Inscr. Est.:"}};
constexpr CampoLayout kRpsTomaestrangeiro[] = {{2, "", "", "Estrangeiro?:"}};
constexpr CampoLayout kRpsTomadocestrangeiro[] = {{2, "", "", "Doc Estrangeiro:"}};
constexpr CampoLayout kRpsTomasiaf[] = {{2, "", "", "S.I.A.F.:"}};
// Ties each key to its group caption and its values. The same caption is repeated on each row of a
// group, and the rows of a group need not be adjacent: VALORISS belongs to the note's values but
// comes after two activity rows and the Simples Nacional row. Starting a new heading at each
// change of caption would therefore show that group twice. A new field array has to be declared
// above this table and also given a row, since an array without a row is reachable from nowhere
// else.
constexpr ChaveRpsLayout kChavesRps[] = {
    {"EMISSAONOTA", "( Nota Fiscal de Serviços Eletrônica )", kRpsEmissaonota},
    {"STATUSRPS", "( Nota Fiscal de Serviços Eletrônica )", kRpsStatusrps},
    {"DESCRICAOOBSERVACAO", "( Nota Fiscal de Serviços Eletrônica )", kRpsDescricaoobservacao},
    {"DATACOMPETENCIA", "( Nota Fiscal de Serviços Eletrônica )", kRpsDatacompetencia},
    {"DATAEMISSAO", "( Nota Fiscal de Serviços Eletrônica )", kRpsDataemissao},
    {"EMITCPF", "( Informações do Emitente )", kRpsEmitcpf},
    {"EMITCNPJ", "( Informações do Emitente )", kRpsEmitcnpj},
    {"EMITINSCREST", "( Informações do Emitente )", kRpsEmitinscrest},
    {"EMITRAZAOSOCIAL", "( Informações do Emitente )", kRpsEmitrazaosocial},
    {"EMITEND", "( Informações do Emitente )", kRpsEmitend},
    {"EMITCOMPL", "( Informações do Emitente )", kRpsEmitcompl},
    {"EMITBAIRRO", "( Informações do Emitente )", kRpsEmitbairro},
    {"EMITMUNICIPIO", "( Informações do Emitente )", kRpsEmitmunicipio},
    {"EMITUF", "( Informações do Emitente )", kRpsEmituf},
    {"EMITCEP", "( Informações do Emitente )", kRpsEmitcep},
    {"EMITEMAIL", "( Informações do Emitente )", kRpsEmitemail},
    {"EMITFONE", "( Informações do Emitente )", kRpsEmitfone},
    {"VALORNF", "( Valores da Nota )", kRpsValornf},
    {"VALORBASECALCULO", "( Valores da Nota )", kRpsValorbasecalculo},
    {"VALORINSS", "( Valores da Nota )", kRpsValorinss},
    {"VALORIRRF", "( Valores da Nota )", kRpsValorirrf},
    {"VALORCSSL", "( Valores da Nota )", kRpsValorcssl},
    {"VALORPIS", "( Valores da Nota )", kRpsValorpis},
    {"VALORCOFINS", "( Valores da Nota )", kRpsValorcofins},
    {"VALORLIQ", "( Valores da Nota )", kRpsValorliq},
    {"NUMEROCNAEATIVIDADE", "( Configurações da Nota )", kRpsNumerocnaeatividade},
    {"NOMECNAEATIVIDADE", "( Configurações da Nota )", kRpsNomecnaeatividade},
    {"ALIQUOTASIMPLESNASCIONAL", "( Simples Nacional )", kRpsAliquotasimplesnascional},
    {"VALORISS", "( Valores da Nota )", kRpsValoriss},
    {"ISSPAGOTOMADORSERVICO", "( I.S.S. Pago )", kRpsIsspagotomadorservico},
    {"NOMCIDADEPRESTACAO", "( Prestação do Serviço )", kRpsNomcidadeprestacao},
    {"NOMUFPRESTACAO", "( Prestação do Serviço )", kRpsNomufprestacao},
    {"ISSPAGOTOMADOR", "( I.S.S. )", kRpsIsspagotomador},
    {"ABATIMENTOPADRAO", "( Abatimento Padrão )", kRpsAbatimentopadrao},
    {"TOMACPF", "( Informações do Tomador do Serviço )", kRpsTomacpf},
    {"TOMACNPJ", "( Informações do Tomador do Serviço )", kRpsTomacnpj},
    {"TOMARAZAOSOCIAL", "( Informações do Tomador do Serviço )", kRpsTomarazaosocial},
    {"TOMAEND", "( Informações do Tomador do Serviço )", kRpsTomaend},
    {"TOMAENDNUM", "( Informações do Tomador do Serviço )", kRpsTomaendnum},
    {"TOMACOMPL", "( Informações do Tomador do Serviço )", kRpsTomacompl},
    {"TOMABAIRRO", "( Informações do Tomador do Serviço )", kRpsTomabairro},
    {"TOMAMUNICIPIO", "( Informações do Tomador do Serviço )", kRpsTomamunicipio},
    {"TOMAUF", "( Informações do Tomador do Serviço )", kRpsTomauf},
    {"TOMACEP", "( Informações do Tomador do Serviço )", kRpsTomacep},
    {"TOMATELEFONE", "( Informações do Tomador do Serviço )", kRpsTomatelefone},
    {"TOMAEMAIL", "( Informações do Tomador do Serviço )", kRpsTomaemail},
    {"TOMAIE", "( Informações do Tomador do Serviço )", kRpsTomaie},
    {"TOMAESTRANGEIRO", "( Informações do Tomador do Serviço )", kRpsTomaestrangeiro},
    {"TOMADOCESTRANGEIRO", "( Informações do Tomador do Serviço )", kRpsTomadocestrangeiro},
    {"TOMASIAF", "( S.I.A.F. )", kRpsTomasiaf},
};

}  // namespace

// Returns a view of kRegistros and copies nothing. The table has static storage, so the view stays
// valid for the whole run and can be kept. Its length comes from the array, so a new row is
// included without any count to update. BA, N, Q, S and W have no fields, and a caller that goes
// straight to the first field of a record must allow for that.
std::span<const RegistroLayout> TabelaRegistrosTxt() {
  return kRegistros;
}
// The same kind of view for the RPS keys, valid as long and equally read-only. It is kept apart
// from the records because its rows are found by a word such as VALORNF instead of a record id,
// and callers must choose the table that fits the kind of text.
std::span<const ChaveRpsLayout> TabelaChavesRps() {
  return kChavesRps;
}

}  // namespace jox::detail
