#pragma once
// Shared fiscal enumerations and the code-table mechanism behind every converter.
//
// A code table is an ordered list of (code text, value) entries. Text to value: every
// entry is compared (ASCII case folded, nothing trimmed), the last match wins, and an
// unmatched text gives ok false and the value of the FIRST entry. Value to text: the
// text of the last entry holding the value, empty when none does.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace fiscal {

struct EntradaTabela {
  std::string_view texto;
  int valor;
};

int StrToValorTabelado(bool& ok, std::string_view s, std::span<const EntradaTabela> tabela);
std::string ValorTabeladoToStr(int valor, std::span<const EntradaTabela> tabela);

// The ordinal that means "not informed" in the tables that list it (base of ICMS ST,
// relief reason, card brand); it converts to and from the empty text.
inline constexpr std::uint8_t ValorNaoInformado = 255;

enum TfscIndicadorPagamento : std::uint8_t { ipVista, ipPrazo, ipOutras, ipNenhum };
enum TfscTipoImpressao : std::uint8_t {
  tiSemGeracao, tiRetrato, tiPaisagem, tiSimplificado, tiNFCe, tiMsgEletronica
};
enum TfscTipoEmissao : std::uint8_t {
  teNormal, teContingencia, teSCAN, teDPEC, teFSDA, teSVCAN, teSVCRS, teSVCSP, teOffLine
};
enum TfscTipoAmbiente : std::uint8_t { taProducao, taHomologacao };
enum TfscProcessoEmissao : std::uint8_t {
  peAplicativoContribuinte, peAvulsaFisco, peAvulsaContribuinte, peContribuinteAplicativoFisco
};
enum TfscTipoNFe : std::uint8_t { tnEntrada, tnSaida };
enum TfscDestinoOperacao : std::uint8_t { doInterna, doInterestadual, doExterior };
enum TfscConsumidorFinal : std::uint8_t { cfNao, cfConsumidorFinal };
enum TfscPresencaComprador : std::uint8_t {
  pcNao, pcPresencial, pcInternet, pcTeleatendimento, pcEntregaDomicilio,
  pcPresencialForaEstabelecimento, pcOutros
};
enum TfscindIEDest : std::uint8_t { inContribuinte, inIsento, inNaoContribuinte };
enum TfscCRT : std::uint8_t { crtSimplesNacional, crtSimplesExcessoReceita, crtRegimeNormal };
enum TfscECFModRef : std::uint8_t { ECFModRefVazio, ECFModRef2B, ECFModRef2C, ECFModRef2D };
enum TfscIndicadorProcesso : std::uint8_t {
  ipSEFAZ, ipJusticaFederal, ipJusticaEstadual, ipSecexRFB, ipOutros
};
enum TfscIndOperacao : std::uint8_t { ioConsultaCSC, ioNovoCSC, ioRevogaCSC };
enum TIndicador : std::uint8_t { tiSim, tiNao };

enum TfscTipoCampo : std::uint8_t {
  tcStr, tcInt, tcDat, tcDatHor, tcEsp, tcDe2, tcDe3, tcDe4, tcDe5, tcDe6, tcDe7, tcDe8,
  tcDe10, tcHor, tcDatCFe, tcHorCFe, tcDatVcto, tcDatHorCFe, tcBoolStr, tcStrOrig, tcNumStr,
  tcInt64, tcDe1, tcDatBol
};
enum TDetFormato : std::uint8_t { tdetInteger, tdetMascara };
enum TfscFormatoGravacao : std::uint8_t { fgXML, fgTXT };
enum TfscTagAssinatura : std::uint8_t {
  taSempre, taNunca, taSomenteSeAssinada, taSomenteParaNaoAssinada
};
enum TForcarGeracaoTag : std::uint8_t {
  fgtNunca, fgtSomenteProducao, fgtSomenteHomologacao, fgtSempre
};
enum TfscindISSRet : std::uint8_t { iirSim, iirNao };
enum TfscPercentualTributos : std::uint8_t { ptValorProdutos, ptValorNF, ptPersonalizado };
enum TPosRecibo : std::uint8_t { prCabecalho, prRodape, prEsquerda };
enum TPosReciboLayout : std::uint8_t { prlPadrao, prlBarra };
enum TfscImprimeDescAcrescItem : std::uint8_t { idaiSempre, idaiNunca, idaiComValor };
enum TImprimirUnidQtdeValor : std::uint8_t { iuComercial, iuTributavel, iuComercialETributavel };
enum TfscTamanhoPapel : std::uint8_t { tpA4, tpA4_2vias, tpA5 };

std::string IndicadorPagamentoToStr(TfscIndicadorPagamento v);
TfscIndicadorPagamento StrToIndicadorPagamento(bool& ok, std::string_view s);
std::string TipoImpressaoToStr(TfscTipoImpressao v);
TfscTipoImpressao StrToTipoImpressao(bool& ok, std::string_view s);
std::string TipoEmissaoToStr(TfscTipoEmissao v);
TfscTipoEmissao StrToTipoEmissao(bool& ok, std::string_view s);
std::string TipoAmbienteToStr(TfscTipoAmbiente v);
TfscTipoAmbiente StrToTipoAmbiente(bool& ok, std::string_view s);
std::string ProcessoEmissaoToStr(TfscProcessoEmissao v);
TfscProcessoEmissao StrToProcessoEmissao(bool& ok, std::string_view s);
std::string TipoNFeToStr(TfscTipoNFe v);
TfscTipoNFe StrToTipoNFe(bool& ok, std::string_view s);
std::string DestinoOperacaoToStr(TfscDestinoOperacao v);
TfscDestinoOperacao StrToDestinoOperacao(bool& ok, std::string_view s);
std::string ConsumidorFinalToStr(TfscConsumidorFinal v);
TfscConsumidorFinal StrToConsumidorFinal(bool& ok, std::string_view s);
std::string PresencaCompradorToStr(TfscPresencaComprador v);
TfscPresencaComprador StrToPresencaComprador(bool& ok, std::string_view s);
std::string IndIEDestToStr(TfscindIEDest v);
TfscindIEDest StrToIndIEDest(bool& ok, std::string_view s);
std::string CRTToStr(TfscCRT v);
TfscCRT StrToCRT(bool& ok, std::string_view s);
std::string ECFModRefToStr(TfscECFModRef v);
TfscECFModRef StrToECFModRef(bool& ok, std::string_view s);
std::string IndicadorProcessoToStr(TfscIndicadorProcesso v);
TfscIndicadorProcesso StrToIndicadorProcesso(bool& ok, std::string_view s);
std::string IndicadorProcessoToDescricao(TfscIndicadorProcesso v);
std::string IndOperacaoToStr(TfscIndOperacao v);
TfscIndOperacao StrToIndOperacao(bool& ok, std::string_view s);
std::string IndicadorToStr(TIndicador v);
TIndicador StrToIndicador(bool& ok, std::string_view s);

// IBGE state code of a UF abbreviation (exact, case-sensitive), -1 when unknown.
int StrToCodigoUF(std::string_view uf);
// UF abbreviation of an IBGE state code, empty when unknown.
std::string CodigoUFToStr(int codigo);

}  // namespace fiscal
