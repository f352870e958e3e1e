/*
 * Converts between the enumerations of the service-invoice component and the codes and texts that
 * stand for them, and adds text helpers for naming a note, cutting an element out of XML and
 * describing a service code. For the plain enumerations a constant array pairs texts with enum
 * values, and a thin function hands that array to fiscal::tabela. Providers and operation natures
 * go by position instead: the index in the name array is the enum value. Regime lookups scan a
 * table the caller passes in. Nothing changes between calls, so they may come in any order; the
 * service table file is read again at each request.
 */
#include "nfse/RUDaNFSeXConversao.h"

#include <fstream>
#include <sstream>

#include "fiscal/codes/TabelaCodigos.h"
#include "platform/os/paths.h"
#include "platform/rtl/text.h"

namespace nfse {

using fiscal::EntradaTabela;

namespace {


// Rows pair a text with its enum value, so the text need not follow from the enumerator's number.
// A new version needs its own row here to be converted.
const EntradaTabela kVersao[] = {{"1.00", ve100}, {"1.01", ve101}, {"1.02", ve102},
                                 {"1.03", ve103}, {"2.00", ve200}, {"2.01", ve201},
                                 {"2.02", ve202}, {"2.03", ve203}, {"2.04", ve204}};
// Display names for MetodoToStr; no function here reads them back into a TMetodo.
const EntradaTabela kMetodo[] = {
    {"Recepcionar Lote Assíncrono", tmRecepcionar},
    {"Consultar a Situacao", tmConsultarSituacao},
    {"Consultar o Lote de Rps", tmConsultarLote},
    {"Consultar NFSe Por Rps", tmConsultarNFSePorRps},
    {"Consultar NFSe", tmConsultarNFSe},
    {"Consultar NFSe Por Faixa", tmConsultarNFSePorFaixa},
    {"Consultar NFSe Serviço Prestado", tmConsultarNFSeServicoPrestado},
    {"Consultar NFSe Serviço Tomado", tmConsultarNFSeServicoTomado},
    {"Cancelar NFSe", tmCancelarNFSe},
    {"Gerar NFSe", tmGerar},
    {"Gerar Lote de RPS", tmGerarLote},
    {"Recepcionar Lote Síncrono", tmRecepcionarSincrono},
    {"Substituir NFSe", tmSubstituirNFSe},
    {"Abrir Sessão", tmAbrirSessao},
    {"Fechar Sessão", tmFecharSessao},
    {"Teste", tmTeste},
    {"Todos", tmTodos},
    {"Gerar Token", tmGerarToken},
    {"Enviar Evento", tmEnviarEvento},
    {"Consultar Evento", tmConsultarEvento},
    {"Consultar DFe", tmConsultarDFe},
    {"Consultar Parâmetros", tmConsultarParam},
    {"Consultar Sequencia de Rps", tmConsultarSeqRps},
    {"Consultar Link da NFSe", tmConsultarLinkNFSe},
    {"Consultar NFSe Por Chave", tmConsultarNFSePorChave}};
// Labels for ModoEnvioToStr, also a one-way conversion. The mode meUnitario carries the label
// "Gerar NFSe", the same text kMetodo gives to tmGerar, so the text alone does not tell a mode
// from a method.
const EntradaTabela kModoEnvio[] = {{"Automatico", meAutomatico},
                                    {"Enviar Lote Assíncrono", meLoteAssincrono},
                                    {"Enviar Lote Síncrono", meLoteSincrono},
                                    {"Gerar NFSe", meUnitario},
                                    {"Teste de Envio de Lote", meTeste}};
const EntradaTabela kTpConsulta[] = {{"1", tcPorNumero},       {"2", tcPorFaixa},
                                     {"3", tcPorPeriodo},      {"4", tcServicoPrestado},
                                     {"5", tcServicoTomado},   {"6", tcPorCodigoVerificacao},
                                     {"7", tcPorChave}};
const EntradaTabela kTpPeriodo[] = {{"1", tpEmissao}, {"2", tpCompetencia}};
const EntradaTabela kTpRetorno[] = {{"XML", trXml}, {"PDF", trPDF}};
const EntradaTabela kParamMunic[] = {{"Aliquota", pmAliquota},
                                     {"HistoricoAliquota", pmHistoricoAliquota},
                                     {"Convenio", pmConvenio},
                                     {"RegimesEspeciais", pmRegimesEspeciais},
                                     {"Retencoes", pmRetencoes},
                                     {"Beneficios", pmBeneficios}};

// Turns one entry of the provider list into a quoted name and a comma. The comma left after the
// last entry is legal in an array initializer. The macro is undefined right after use, so that the
// name does not leak into later code.
#define NFSE_NOME_PROVEDOR(n) #n,
// The index of a name must equal its TnfseProvedor value, because StrToProvedor casts the index to
// the enum and ProvedorToStr indexes with the enum. The list order therefore may not drift from
// the enum's order.
const char* const kProvedores[] = {NFSE_PROVEDORES(NFSE_NOME_PROVEDOR)};
#undef NFSE_NOME_PROVEDOR
#define NFSE_NOME_NATUREZA(n) #n,
// The same positional rule holds here: the index of a text is cast to TnfseNaturezaOperacao and
// back, so inserting a name in the list without the matching enumerator shifts the ones after it.
const char* const kNaturezas[] = {NFSE_NATUREZAS(NFSE_NOME_NATUREZA)};
#undef NFSE_NOME_NATUREZA

const EntradaTabela kStatusRPS[] = {{"1", srNormal}, {"2", srCancelado}};
// A note has a third state, replaced, which an RPS does not have in kStatusRPS; the codes "1" and
// "2" mean the same in both.
const EntradaTabela kStatusNFSe[] = {{"1", snNormal}, {"2", snCancelado}, {"3", snSubstituido}};
const EntradaTabela kTipoEmissao[] = {{"N", teNormalNFSe}, {"C", teContigenciaNFSe}};
const EntradaTabela kEmpreitada[] = {{"1", EgConstrucaoCivil}, {"2", EgOutros}};
// Codes start at "0" here, so "0" is a real choice (tfPrestador) and must not be taken as "not
// informed".
const EntradaTabela kFrete[] = {{"0", tfPrestador}, {"1", tfTomador}};
const EntradaTabela kCanhoto[] = {{"0", tcNenhum}, {"1", tcCabecalho}, {"2", tcRodape}};
// The codes have gaps ("01", "05", "06" and "10" have no row), which is why the code is stored and
// not computed from the enum position.
const EntradaTabela kRegRec[] = {{"", regNenhum},          {"00", regMovimento},   {"02", regCancelado},
                                 {"03", regIsento},        {"04", regImune},       {"07", regNaoIncidencia},
                                 {"08", regEstimativa},    {"09", regSocLiberal},  {"11", regSimplesNacional},
                                 {"12", regMEI}};
const EntradaTabela kFrmRec[] = {{"", frmNenhum},          {"00", frmNormal},          {"01", frmRetidoNaFonte},
                                 {"03", frmSimplesNacional}, {"04", frmFixoAnual},       {"05", frmSemRecolhimento},
                                 {"06", frmDevidoOutroMunicipio}, {"07", frmFixoMensal}};
const EntradaTabela kOperacao[] = {{"A", toSemDeducao},
                                   {"B", toComDeducaoMateriais},
                                   {"C", toImuneIsenta},
                                   {"D", toDevolucaoSimplesRemessa},
                                   {"J", toIntermediacao}};
const EntradaTabela kUnidade[] = {{"1", tuHora},        {"2", tuQtde},         {"3", tuMetroQuadrado},
                                  {"4", tuMetro},       {"5", tuUnidadeMigrada5}, {"6", tuMetroCubico},
                                  {"7", tuQuilo}};
const EntradaTabela kTipoLancamento[] = {{"N", tlDevidoNoMunicPrestador},
                                         {"T", tlDevidoNoMunicTomador},
                                         {"P", tlSimplesNacional},
                                         {"R", tlIsentoImune},
                                         {"C", tlCancelado}};

const EntradaTabela kTpEmit[] = {{"1", tePrestador}, {"2", teTomador}, {"3", teIntermediario}};
const EntradaTabela kOptanteSN[] = {{"1", osnNaoOptante}, {"2", osnOptanteMEI}, {"3", osnOptanteMEEPP}};
// Second table over the same enum as kOptanteSN: this one gives the wording for people through
// OptanteSNToStr, the other the numeric code. A new enumerator needs a row in both.
const EntradaTabela kOptanteSNTexto[] = {{"Não", osnNaoOptante}, {"MEI", osnOptanteMEI}, {"ME/EPP", osnOptanteMEEPP}};
const EntradaTabela kRegimeApuracao[] = {
    {"1", raFederaisMunicipalpeloSN}, {"2", raFederaisSN}, {"3", raFederaisMunicipalforaSN}};
// The codes jump from "05" to "99" for the remaining reasons, so a new reason is a new row and
// does not disturb cmOutros.
const EntradaTabela kCMotivo[] = {{"01", cmDesenquadramento}, {"02", cmEnquadramento}, {"03", cmInclusao},
                                  {"04", cmExclusao},         {"05", cmRejeicao},      {"99", cmOutros}};
const EntradaTabela kMdPrestacao[] = {{"0", mpDesconhecido},
                                      {"1", mpTransfronteirico},
                                      {"2", mpConsumoBrasil},
                                      {"3", mpPresencaComercialExterior},
                                      {"4", mpMovimentoTempPessoasFisicas}};
const EntradaTabela kVincPrest[] = {{"0", vpSemVinculo}, {"1", vpControlada}, {"2", vpControladora},
                                    {"3", vpColigada},   {"4", vpMatriz},     {"5", vpFilial},
                                    {"6", vpOutro}};
const EntradaTabela kMecP[] = {{"00", mapsDesconhecido}, {"01", mapsNenhum},       {"02", mapsACC},
                               {"03", mapsACE},          {"04", mapsBNDESPos},     {"05", mapsBNDESPre},
                               {"06", mapsFGE},          {"07", mapsPROEXEqual},   {"08", mapsPROEXFinanc}};
// "Unknown" (00) and "none" (01) are separate answers, here as in kMecP; merging them would lose
// the difference between a mechanism not known and one known not to apply. The two-digit form with
// its leading zero is part of the code.
const EntradaTabela kMecT[] = {
    {"00", matsDesconhecido},      {"01", matsNenhum},          {"02", matsAdmPublica},
    {"03", matsAlugueis},          {"04", matsArredondamento},  {"05", matsComissao},
    {"06", matsDespesas},          {"07", matsEventosFIFASubsidiaria}, {"08", matsEventosFIFA},
    {"09", matsFretes},            {"10", matsMaterialAeronautico},    {"11", matsPromocaoBens},
    {"12", matsPromocaoTuristicos}, {"13", matsPromocaoBrasilExt},     {"14", matsPromocaoServicoExt},
    {"15", matsRECINE},            {"16", matsRECOPA},          {"17", matsPatentes},
    {"18", matsREICOMP},           {"19", matsREIDI},           {"20", matsREPENEC},
    {"21", matsREPES},             {"22", matsRETAERO},         {"23", matsRETID},
    {"24", matsRoyalties},         {"25", matsServicosAvaliacao}, {"26", matsZPE}};
const EntradaTabela kMovTemp[] = {
    {"0", mtDesconhecido}, {"1", mtNao}, {"2", mtVincDeclImport}, {"3", mtVincDeclExport}};
const EntradaTabela kCateg[] = {
    {"1", cLocacao}, {"2", cSubLocacao}, {"3", cArrendamento}, {"4", cDireitoPassagem}, {"5", cPermissao}};
const EntradaTabela kObjeto[] = {{"1", oFerrovia}, {"2", oRodovia}, {"3", oPostes},
                                 {"4", oCabos},    {"5", oDutos},   {"6", oCondutos}};
const EntradaTabela kCategVeic[] = {
    {"00", cvDesconhecido},          {"01", cvAutomovel},       {"02", cvCaminhao},
    {"03", cvAutomovelComSemiReboque}, {"04", cvCaminhaoComSemiReboque}, {"05", cvAutomovelComReboque},
    {"06", cvCaminhaoComReboque},    {"07", cvCaminhaoTratorComSemiReboque}, {"08", cvMotocicleta},
    {"09", cvVeiculoEspecial},       {"10", cvVeiculoIsento}};
const EntradaTabela kRodagem[] = {{"1", trSimples}, {"2", trDupla}};
// Unlike the two-digit tables, the codes here are not padded: "1" to "8", then "99".
const EntradaTabela kTpDedRed[] = {{"1", drAlimentacao},        {"2", drMateriais},
                                   {"3", drProducaoExt},        {"4", drReembolso},
                                   {"5", drRepasseConsorciado}, {"6", drRepassePlanoSaude},
                                   {"7", drServicos},           {"8", drSubEmpreitada},
                                   {"99", drOutrasDeducoes}};
const EntradaTabela kTribISSQN[] = {
    {"1", tiOperacaoTributavel}, {"2", tiImunidade}, {"3", tiExportacao}, {"4", tiNaoIncidencia}};
const EntradaTabela kTpImunidade[] = {{"", timNenhum},     {"0", timImunidade},          {"1", timPatrimonio},
                                      {"2", timTemplos},   {"3", timPatrimonioPartidos}, {"4", timLivros},
                                      {"5", timFonogramas}};
const EntradaTabela kTpRetISSQN[] = {
    {"1", trNaoRetido}, {"2", trRetidoPeloTomador}, {"3", trRetidoPeloIntermediario}};
const EntradaTabela kTpBM[] = {{"1", tbAliquota}, {"2", tbReducaoBC}, {"3", tbIsencao}};
const EntradaTabela kTpSusp[] = {{"", tsNenhum}, {"1", tsDecisaoJudicial}, {"2", tsProcessoAdm}};
const EntradaTabela kCST[] = {{"00", cst00}, {"01", cst01}, {"02", cst02}, {"03", cst03}, {"04", cst04},
                              {"05", cst05}, {"06", cst06}, {"07", cst07}, {"08", cst08}, {"09", cst09}};
const EntradaTabela kTpRetPisCofins[] = {{"1", trpcRetido}, {"2", trpcNaoRetido}, {"", trpcNenhum}};
const EntradaTabela kIndTotTrib[] = {{"0", indNao}, {"1", indSim}};
const EntradaTabela kAmbGer[] = {{"1", agPrefeitura}, {"2", agSistemaNacional}};
const EntradaTabela kTpEmis[] = {{"1", tePadraoNacional}, {"2", teProprio}};
const EntradaTabela kProcEmi[] = {{"1", peWebService}, {"2", peWebFisco}, {"3", peAppFisco}};
// Event codes include the leading "e" as part of the text. Their numbers do not follow the enum,
// so the link between code and type exists in these rows alone.
const EntradaTabela kTpEvento[] = {
    {"e101101", teCancelamento},           {"e105102", teCancelamentoSubstituicao},
    {"e101103", teAnaliseParaCancelamento}, {"e105104", teCancelamentoDeferido},
    {"e105105", teCancelamentoIndeferido},  {"e202201", teConfirmacaoPrestador},
    {"e203202", teConfirmacaoTomador},      {"e204203", teConfirmacaoIntermediario},
    {"e205204", teConfirmacaoTacita},       {"e202205", teRejeicaoPrestador},
    {"e203206", teRejeicaoTomador},         {"e204207", teRejeicaoIntermediario},
    {"e205208", teAnulacaoRejeicao},        {"e305101", teCancelamentoPorOficio},
    {"e305102", teBloqueioPorOficio},       {"e305103", teDesbloqueioPorOficio}};
// Describes the same sixteen event types as kTpEvento. An event type added there needs a row here
// too, or tpEventoToDesc has no description to find for it.
const EntradaTabela kTpEventoDesc[] = {
    {"Cancelamento de NFS-e", teCancelamento},
    {"Cancelamento de NFS-e por Substituicao", teCancelamentoSubstituicao},
    {"Solicitacao de Analise Fiscal para Cancelamento de NFS-e", teAnaliseParaCancelamento},
    {"Cancelamento de NFS-e Deferido por Análise Fiscal", teCancelamentoDeferido},
    {"Cancelamento de NFS-e Indeferido por Análise Fiscal", teCancelamentoIndeferido},
    {"Confirmação do Prestador", teConfirmacaoPrestador},
    {"Confirmação do Tomador", teConfirmacaoTomador},
    {"Confirmação do Intermediário", teConfirmacaoIntermediario},
    {"Confirmação Tácita", teConfirmacaoTacita},
    {"Rejeição do Prestador", teRejeicaoPrestador},
    {"Rejeição do Tomador", teRejeicaoTomador},
    {"Rejeição do Intermediário", teRejeicaoIntermediario},
    {"Anulação da Rejeição", teAnulacaoRejeicao},
    {"Cancelamento de NFS-e por Ofício", teCancelamentoPorOficio},
    {"Bloqueio de NFS-e por Ofício", teBloqueioPorOficio},
    {"Desbloqueio de NFS-e por Ofício", teDesbloqueioPorOficio}};

// Country codes of the fiscal documents with their ISO alpha-2 codes: only the rows this
// system has a checked source for (see nfse/README.md).
struct Pais {
  const char* sigla;
  int codigo;
};
// Searched from the top by either column, with the first hit winning, so row order is free as long
// as no code or abbreviation appears twice.
const Pais kPaises[] = {{"AF", 132}, {"AL", 175}, {"CW", 200}, {"DE", 230}, {"BR", 1058}, {"ZM", 8907}};

// Gives a 1-based position, with 0 for "not found", while the start `de` is a 0-based index.
// ObterConteudoTag relies on both conventions, hence its "- 1" adjustments.
std::size_t Pos(const std::string& sub, const std::string& s, std::size_t de = 0) {
  auto p = s.find(sub, de);
  return p == std::string::npos ? 0 : p + 1;
}

// Writes exactly `largura` characters: the sign is dropped, short numbers get zeros on the left
// and long ones keep their leftmost digits. With width 3, 7 gives "007" and 12345 gives "123".
std::string Digitos(std::int64_t v, std::size_t largura) {
  std::string d = std::to_string(v < 0 ? -v : v);
  if (d.size() < largura) d.insert(0, largura - d.size(), '0');
  return d.substr(0, largura);
}

// Works byte by byte and keeps the length, so a position found in the lowered copy is valid in the
// original text. The cast to unsigned char is needed because std::tolower is undefined for
// negative values, which accented bytes can be.
std::string Minusculas(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The element `nome` (a prefixed name) found ignoring case, whose start tag is followed by
// a blank or ">".
std::string ExtrairSemCaixa(const std::string& xml, const std::string& nome, bool incluirTag) {
  // The search runs on lowered copies, but the result is cut from `xml`, so the caller gets the
  // original letter case.
  const std::string baixo = Minusculas(xml);
  const std::string n = Minusculas(nome);
  std::size_t inicio = std::string::npos;
  // Skips longer names that merely begin with the wanted one. Looking for "ns:lista", the text
  // "<ns:ListaNfse>" has an "n" after the match and is passed over, and the search resumes one
  // character further. A self-closed "<ns:lista/>" is passed over as well, since "/" is neither a
  // blank nor ">".
  for (std::size_t p = baixo.find("<" + n); p != std::string::npos; p = baixo.find("<" + n, p + 1)) {
    const std::size_t depois = p + 1 + n.size();
    if (depois < baixo.size() && (baixo[depois] == '>' || std::isspace(static_cast<unsigned char>(baixo[depois])))) {
      inicio = p;
      break;
    }
  }
  if (inicio == std::string::npos) return "";
  // The element ends at the first matching end tag after its start; without one the result is
  // empty, not the rest of the document.
  const std::size_t fim = baixo.find("</" + n + ">", inicio);
  if (fim == std::string::npos) return "";
  // The 3 counts the characters "</" and ">" around the name in the end tag.
  if (incluirTag) return xml.substr(inicio, fim + n.size() + 3 - inicio);
  // Content begins after the ">" that closes the start tag, so attributes are left out. If the
  // start tag is never closed, the ">" found is that of the end tag, `conteudo` lies beyond `fim`,
  // and the result is empty instead of a wrapped length.
  const std::size_t conteudo = baixo.find('>', inicio) + 1;
  return conteudo <= fim ? xml.substr(conteudo, fim - conteudo) : "";
}

}  // namespace

// The macro takes a name, the enum type and its table. The functions written out below call
// fiscal::tabela directly with the same kind of table.
FISCAL_CONVERSOR(VersaoNFSe, TVersaoNFSe, kVersao)
std::string MetodoToStr(TMetodo v) { return fiscal::tabela::toStr(v, kMetodo); }
std::string ModoEnvioToStr(TmodoEnvio v) { return fiscal::tabela::toStr(v, kModoEnvio); }
FISCAL_CONVERSOR(tpConsulta, TtpConsulta, kTpConsulta)
TtpPeriodo StrTotpPeriodo(bool& ok, std::string_view s) { return fiscal::tabela::strTo<TtpPeriodo>(ok, s, kTpPeriodo); }
TtpRetorno StrTotpRetorno(bool& ok, std::string_view s) { return fiscal::tabela::strTo<TtpRetorno>(ok, s, kTpRetorno); }
std::string ParamMunicToStr(TParamMunic v) { return fiscal::tabela::toStr(v, kParamMunic); }

// Finds the provider by name, ignoring case, and gives proNenhum for an unknown name, so the
// caller has no separate error flag to test.
TnfseProvedor StrToProvedor(std::string_view nome) {
  // The prefix goes on both sides of the comparison, so it does not change which names match: pass
  // the name as ProvedorToStr returns it, without an added "pro".
  const std::string procurado = "pro" + std::string(nome);
  for (std::size_t i = 0; i < std::size(kProvedores); ++i)
    if (rtl::SameText("pro" + std::string(kProvedores[i]), procurado)) return static_cast<TnfseProvedor>(i);
  return proNenhum;
}

// The bound check keeps a value beyond the name list from reading past the array; it gives an
// empty text.
std::string ProvedorToStr(TnfseProvedor v) {
  return v < std::size(kProvedores) ? kProvedores[v] : "";
}

// Joins state code, two-digit year, month, CNPJ, model and number, in that order. State 35, March
// 2024, model 56 and number 123 give "35" "24" "03", the CNPJ, "56" and "000000000000123": 37
// characters with a 14-digit CNPJ. The CNPJ goes in exactly as received, so the caller must strip
// punctuation and supply its full length. The day is not used.
std::string GerarNomeNFSe(int codigoUF, const rtl::DateTime& dataEmissao, const std::string& cnpj,
                          std::int64_t numero, int modelo) {
  const auto& d = dataEmissao.date;
  return Digitos(codigoUF, 2) + Digitos(d.year % 100, 2) + Digitos(d.month, 2) + cnpj + Digitos(modelo, 2) +
         Digitos(numero, 15);
}

// Tries the plain tag name first, respecting case, and turns to a prefixed name only if that gives
// no end position and `buscarComPrefixo` is set. Positions are 1-based, and `fim` is set so that
// the length is fim - inicio - 1 in both modes. For "<a>12</a>" the content mode has inicio 4 and
// fim 7, length 2: "12". With the tags, inicio is 1 and fim 7 + 1 + 3 = 11, length 9: the whole
// text.
std::string ObterConteudoTag(const std::string& xml, const std::string& tag, bool incluirTag,
                             bool buscarComPrefixo) {
  std::size_t inicio = Pos("<" + tag, xml);
  std::size_t fim = 0;
  if (inicio > 0) {
    if (incluirTag) {
      const std::size_t p = Pos("/" + tag, xml);
      fim = p > 0 ? p + tag.size() + 3 : 0;  // no end tag: nothing, not a piece of text
    } else {
      // Moves the start past the ">" of the start tag, which also skips attributes. Pos takes a
      // 0-based start, hence inicio - 1.
      inicio = Pos(">", xml, inicio - 1) + 1;
      fim = Pos("/" + tag + ">", xml);
    }
  }
  // Also reached when the plain start tag exists but has no end tag, because `fim` is 0 then too.
  if (fim == 0 && buscarComPrefixo) {
    const std::size_t dois = Pos(":" + tag, xml);
    // 0 means no prefixed name; 1 means the colon is the very first character, with no room for
    // "<" and a prefix before it.
    if (dois <= 1) return "";
    // Walks back from the colon to the "<", putting characters in front to keep their order: in
    // "<ns:a>" the colon has index 3, and the walk collects "s", then "n", giving "ns". The
    // document's own prefix is thus found without being known beforehand.
    std::size_t i = dois - 1;  // index of ':'
    std::string prefixo;
    while (i > 0 && xml[i - 1] != '<') prefixo.insert(prefixo.begin(), xml[--i]);
    return ExtrairSemCaixa(xml, prefixo + ":" + tag, incluirTag);
  }
  if (inicio == 0 || fim == 0) return "";
  // Signed arithmetic on purpose: an end found before the start would wrap around to a huge length
  // in std::size_t. An empty element gives 0 and also returns an empty text.
  const long long tamanho = static_cast<long long>(fim) - static_cast<long long>(inicio) - 1;
  return tamanho > 0 ? xml.substr(inicio - 1, static_cast<std::size_t>(tamanho)) : "";
}

FISCAL_CONVERSOR(StatusRPS, TStatusRPS, kStatusRPS)
TStatusNFSe StrToStatusNFSe(bool& ok, std::string_view s) { return fiscal::tabela::strTo<TStatusNFSe>(ok, s, kStatusNFSe); }

std::string NaturezaOperacaoToStr(TnfseNaturezaOperacao v) {
  return v < std::size(kNaturezas) ? kNaturezas[v] : "";
}
// Needs an exact match, including case, unlike StrToProvedor. On failure it returns no0, which is
// also a valid value, so the caller must test `ok` and not the result.
TnfseNaturezaOperacao StrToNaturezaOperacao(bool& ok, std::string_view s) {
  for (std::size_t i = 0; i < std::size(kNaturezas); ++i)
    if (s == kNaturezas[i]) {
      ok = true;
      return static_cast<TnfseNaturezaOperacao>(i);
    }
  ok = false;
  return no0;
}
std::string TipoEmissaoToStr(TTipoEmissao v) { return fiscal::tabela::toStr(v, kTipoEmissao); }
std::string EmpreitadaGlobalToStr(TEmpreitadaGlobal v) { return fiscal::tabela::toStr(v, kEmpreitada); }
std::string TipoFreteToStr(TnfseFrete v) { return fiscal::tabela::toStr(v, kFrete); }
TnfseFrete StrToTipoFrete(bool& ok, std::string_view s) { return fiscal::tabela::strTo<TnfseFrete>(ok, s, kFrete); }
std::string CanhotoToStr(TnfseCanhoto v) { return fiscal::tabela::toStr(v, kCanhoto); }
FISCAL_CONVERSOR(RegRec, TRegRec, kRegRec)
std::string FrmRecToStr(TFrmRec v) { return fiscal::tabela::toStr(v, kFrmRec); }
FISCAL_CONVERSOR(Operacao, TOperacao, kOperacao)
FISCAL_CONVERSOR(Unidade, TUnidade, kUnidade)
FISCAL_CONVERSOR(TipoLancamento, TTipoLancamento, kTipoLancamento)

std::string TextoTabServicos(std::string texto) {
  // Removes the three-byte UTF-8 signature, which would otherwise stick to the first line; what
  // follows is taken as UTF-8 already.
  if (texto.rfind("\xEF\xBB\xBF", 0) == 0) {
    texto.erase(0, 3);
  } else {
    // Without a signature the text is in the Windows code page.
    std::string utf8;
    bool ehUtf8 = true;
    // The flag stays true only if all bytes are plain ASCII, which reads the same in both
    // encodings and needs no conversion. The loop stops at the first higher byte. UTF-8 text with
    // accents must therefore carry the signature, or its bytes are converted as Windows
    // characters.
    for (std::size_t i = 0; i < texto.size() && ehUtf8; ++i) ehUtf8 = static_cast<unsigned char>(texto[i]) < 0x80;
    if (!ehUtf8) {
      // One Windows byte can become several in UTF-8, so the result is built in a second string:
      // 0xE7 (ç) becomes 0xC3 0xA7.
      for (unsigned char c : texto) utf8 += rtl::U32ToUtf8(rtl::Cp1252ToUnicode(c));
      texto = utf8;
    }
  }
  return texto;
}

// Returns the rest of the first line that contains the code and has something besides it. The code
// may stand anywhere in the line; its first occurrence is cut out. From "01.01 - Teste" the code
// "01.01" leaves "- Teste", since blanks are trimmed but separators stay.
std::string DescricaoServicoNoTexto(const std::string& texto, const std::string& codigo) {
  if (codigo.empty()) return "";
  std::istringstream linhas(texto);
  std::string linha;
  while (std::getline(linhas, linha)) {
    const auto p = linha.find(codigo);
    if (p == std::string::npos) continue;
    linha.erase(p, codigo.size());
    // Trims blanks and control characters at both ends, including the carriage return that getline
    // leaves from Windows line ends. Comparing as unsigned keeps accented bytes, which would be
    // negative as signed char, from being trimmed away.
    std::size_t a = 0, b = linha.size();
    while (a < b && static_cast<unsigned char>(linha[a]) <= ' ') ++a;
    while (b > a && static_cast<unsigned char>(linha[b - 1]) <= ' ') --b;
    // A line holding nothing but the code does not end the search; a later line may carry the
    // description.
    if (b > a) return linha.substr(a, b - a);
  }
  return "";
}

// A file that cannot be opened and a code that is not listed both give an empty text, so the
// caller cannot tell them apart from the result.
std::string ObterDescricaoServicoDoArquivo(const std::string& arquivo, const std::string& codigo) {
  if (codigo.empty()) return "";
  // Binary mode hands over the bytes unchanged, which TextoTabServicos needs to detect the
  // signature and the encoding.
  std::ifstream f(arquivo, std::ios::binary);
  if (!f) return "";
  std::stringstream ss;
  ss << f.rdbuf();
  return DescricaoServicoNoTexto(TextoTabServicos(ss.str()), codigo);
}

// Uses TabServicos.txt in the program folder. For repeated lookups, load the text once through
// TextoTabServicos and call DescricaoServicoNoTexto, as this path reopens the file every time.
std::string ObterDescricaoServico(const std::string& codigo) {
  return ObterDescricaoServicoDoArquivo((os::programFolder() / "TabServicos.txt").string(), codigo);
}

FISCAL_CONVERSOR(tpEmit, TtpEmit, kTpEmit)
FISCAL_CONVERSOR(RegimeApuracaoSN, TRegimeApuracaoSN, kRegimeApuracao)
FISCAL_CONVERSOR(cMotivo, TcMotivo, kCMotivo)
FISCAL_CONVERSOR(mdPrestacao, TmdPrestacao, kMdPrestacao)
FISCAL_CONVERSOR(vincPrest, TvincPrest, kVincPrest)
FISCAL_CONVERSOR(mecAFComexP, TmecAFComexP, kMecP)
FISCAL_CONVERSOR(mecAFComexT, TmecAFComexT, kMecT)
FISCAL_CONVERSOR(MovTempBens, TMovTempBens, kMovTemp)
FISCAL_CONVERSOR(categ, Tcateg, kCateg)
FISCAL_CONVERSOR(objeto, Tobjeto, kObjeto)
FISCAL_CONVERSOR(categVeic, TcategVeic, kCategVeic)
FISCAL_CONVERSOR(rodagem, Trodagem, kRodagem)
FISCAL_CONVERSOR(tpDedRed, TtpDedRed, kTpDedRed)
FISCAL_CONVERSOR(tribISSQN, TtribISSQN, kTribISSQN)
FISCAL_CONVERSOR(tpImunidade, TtpImunidade, kTpImunidade)
FISCAL_CONVERSOR(tpRetISSQN, TtpRetISSQN, kTpRetISSQN)
FISCAL_CONVERSOR(tpBM, TtpBM, kTpBM)
FISCAL_CONVERSOR(tpSusp, TtpSusp, kTpSusp)
FISCAL_CONVERSOR(CST, TCST, kCST)
FISCAL_CONVERSOR(tpRetPisCofins, TtpRetPisCofins, kTpRetPisCofins)
FISCAL_CONVERSOR(indTotTrib, TindTotTrib, kIndTotTrib)
FISCAL_CONVERSOR(tpEvento, TtpEvento, kTpEvento)
std::string OptanteSNToCodigo(TOptanteSN v) { return fiscal::tabela::toStr(v, kOptanteSN); }
// Reads the numeric codes "1" to "3" of kOptanteSN, not the wording that OptanteSNToStr produces,
// so the output of that function cannot be fed back here.
TOptanteSN StrToOptanteSN(bool& ok, std::string_view s) { return fiscal::tabela::strTo<TOptanteSN>(ok, s, kOptanteSN); }
TambGer StrToambGer(bool& ok, std::string_view s) { return fiscal::tabela::strTo<TambGer>(ok, s, kAmbGer); }
TtpEmis StrTotpEmis(bool& ok, std::string_view s) { return fiscal::tabela::strTo<TtpEmis>(ok, s, kTpEmis); }
TprocEmi StrToprocEmi(bool& ok, std::string_view s) { return fiscal::tabela::strTo<TprocEmi>(ok, s, kProcEmi); }
std::string OptanteSNToStr(TOptanteSN v) { return fiscal::tabela::toStr(v, kOptanteSNTexto); }
std::string tpEventoToDesc(TtpEvento v) { return fiscal::tabela::toStr(v, kTpEventoDesc); }

// A country without a row becomes "ZZ". The way back turns "ZZ" into 0, so an unlisted code does
// not survive a round trip, while 1058 gives "BR" and returns as 1058.
std::string CodIBGEPaisToSiglaISO2(int codigo) {
  for (const auto& p : kPaises)
    if (p.codigo == codigo) return p.sigla;
  return "ZZ";
}
// The comparison respects case: "BR" gives 1058, "br" gives 0. Zero means not found, so it must
// not be used as a country code.
int SiglaISO2ToCodIBGEPais(const std::string& sigla) {
  for (const auto& p : kPaises)
    if (sigla == p.sigla) return p.codigo;
  return 0;
}

// The table belongs to the caller, so the same regime can have different codes in different
// tables. The first row with the regime wins, and a regime without a row gives an empty text.
std::string CodigoDoRegime(std::span<const TCodigoRegime> tabela, TnfseRegimeEspecialTributacao v) {
  for (const auto& r : tabela)
    if (r.regime == v) return r.codigo;
  return "";
}

std::string DescricaoDoRegime(std::span<const TCodigoRegime> tabela, TnfseRegimeEspecialTributacao v) {
  for (const auto& r : tabela)
    if (r.regime == v) return r.descricao;
  return "";
}

// Reverse of CodigoDoRegime, ignoring case. If several rows share a code the first one decides, so
// their order matters. An unlisted code clears `ok` and returns retNenhum; `ok` is what separates
// that from a row that maps to retNenhum.
TnfseRegimeEspecialTributacao RegimeDoCodigo(std::span<const TCodigoRegime> tabela, bool& ok, const std::string& s) {
  for (const auto& r : tabela)
    if (rtl::SameText(s, r.codigo)) {
      ok = true;
      return r.regime;
    }
  ok = false;
  return retNenhum;
}

}  // namespace nfse
