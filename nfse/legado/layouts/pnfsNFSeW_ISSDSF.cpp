/*
 * Writes one RPS for the ISSDSF layout: a mostly flat run of elements led by a SHA-1 signature,
 * with groups only for deductions and items. GerarRps fixes the status letter in Situacao first,
 * since both the signature and the SituacaoRPS element take it, and then calls the section writers
 * in the order of the output. The signature comes from a string of padded fields built by
 * CadeiaAssinaturaISSDSF out of the same NFSe data that the sections write. Provedor and siat_
 * switch single elements on or off, and IBGE municipality codes are turned into SIAFI codes on the
 * way.
 */
#include "nfse/legado/layouts/pnfsNFSeW_ISSDSF.h"

#include "fiscal/util/Criptografia.h"
#include "fiscal/util/TextoFiscal.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

namespace nfse::legado {
namespace {

using fiscal::PreencherEsquerda;
using fiscal::SomenteNumeros;
using fiscal::Trim;
using fiscal::tcDatHor;
using fiscal::tcDe2;
using fiscal::tcDe4;
using fiscal::tcInt;
using fiscal::tcStr;

// Cut to `largura` characters or filled on the left with `c` up to it.
std::string Largura(const std::string& s, std::size_t largura, char c = '0') {
  // A long text keeps its left end: at width 5, "1234567" becomes "12345" and "123" becomes
  // "00123".
  return s.size() >= largura ? s.substr(0, largura) : PreencherEsquerda(s, largura, c);
}

// The decimal point goes away and the cents remain as the last two digits: 1234.56 becomes
// "123456" and then "000000000123456".
std::string ValorAssinatura(const Decimal& v) { return Largura(SomenteNumeros(v.plain(2)), 15); }

// The summary goes to the hash in code page 1252, as the municipality computes it.
std::string EmCp1252(const std::string& utf8) {
  std::string bytes;
  for (const char32_t c : rtl::Utf8ToU32(utf8)) {
    const int b = rtl::UnicodeToCp1252(c);
    // A negative result means that the character has no place in the code page, and '?' stands in
    // for it. Each code point thus yields exactly one byte: "ç" takes two in UTF-8 and one here.
    bytes += static_cast<char>(b < 0 ? '?' : b);
  }
  return bytes;
}

std::string Hexadecimal(const std::string& bytes) {
  static const char* const digitos = "0123456789abcdef";
  std::string hex;
  // The bytes have to be unsigned: where char is signed, a byte above 0x7F would be negative and
  // index outside `digitos`. The high half comes first, so 0xAF gives "af".
  for (const unsigned char b : bytes) {
    hex += digitos[b >> 4];
    hex += digitos[b & 0x0F];
  }
  return hex;
}

// Used for the RPS's own series and for that of the replaced RPS.
std::string SerieOuNF(const std::string& serie) { return serie.empty() ? std::string("NF") : serie; }

// The texts are what goes into the XML, so their spelling is part of the format. Another value
// gives an empty text, and the element is still passed to wCampo.
std::string DeducaoPorTexto(TnfseDeducaoPor v) {
  switch (v) {
    case dpPercentual: return "Percentual";
    case dpValor: return "Valor";
    default: return "";
  }
}

std::string TipoDeducaoTexto(TnfseTipoDeducao v) {
  switch (v) {
    case tdMateriais: return "Despesas com Materiais";
    case tdSubEmpreitada: return "Despesas com Subempreitada";
    case tdValor: return "Deducao de Valor";
    default: return "";
  }
}

}  // namespace

// Joins the fields without separators, so a reader of the string finds them by position alone and
// each width and the order matter. Numbers are filled with zeros on the left; the series is filled
// with blanks on the right.
std::string CadeiaAssinaturaISSDSF(const TNFSe& n, const std::string& situacao) {
  const auto& v = n.Servico.Valores;
  std::string serie = n.IdentificacaoRps.Serie;
  serie = serie.size() >= 5 ? serie.substr(0, 5) : serie + std::string(5 - serie.size(), ' ');
  std::string retido;
  // The same IssRetido gives "S" or "N" here and "R" or "A" in TipoRecolhimento, so the two
  // mappings have to change together. Another value adds no letter.
  if (v.IssRetido == stRetencao) retido = "S";
  if (v.IssRetido == stNormal) retido = "N";
  return Largura(Trim(n.Prestador.InscricaoMunicipal), 11) + serie +
         Largura(Trim(n.IdentificacaoRps.Numero), 12) + rtl::FormatDateTime("yyyymmdd", n.DataEmissaoRps.date) +
         TributacaoToStr(n.Servico.Tributacao) + " " + situacao + retido +
         ValorAssinatura(v.ValorServicos - v.ValorDeducoes) + ValorAssinatura(v.ValorDeducoes) +
         Largura(SomenteNumeros(n.Servico.CodigoCnae), 10) +
         Largura(SomenteNumeros(n.Tomador.IdentificacaoTomador.CpfCnpj), 14);
}

TTelefoneISSDSF DividirTelefoneISSDSF(const std::string& telefone) {
  const std::string d = SomenteNumeros(telefone);
  // The trunk zero has to be tested before the plain 11 digits, or "01" would be taken as the area
  // code. "01112345678" gives "11" and "12345678"; "11912345678" gives "11" and "912345678".
  if (d.size() == 11 && d[0] == '0') return {d.substr(1, 2), d.substr(3)};
  if (d.size() == 11) return {d.substr(0, 2), d.substr(2)};
  if (d.size() == 10) return {d.substr(0, 2), d.substr(2)};
  // With another length the area code cannot be told apart, so it stays empty and the digits go
  // whole into the number.
  return {"", d};
}

// Entry point of the layout. FormarAtributo runs before the root tag is built, and the prefix is
// cleared so that the tags are written without one.
void TNFSeW_ISSDSF::GerarRps() {
  auto& n = *NFSe;
  DefTipos = ServicoEnviar;
  FormarAtributo();
  n.InfID.ID = n.IdentificacaoRps.Numero;
  Gerador.Prefixo.clear();
  Gerador.wGrupo("RPS " + Identificador + "=\"rps:" + n.InfID.ID + "\"");
  // Must be set before the signature and before GerarIdentificacaoRPS, so that both carry the same
  // letter.
  Situacao = n.Status == srCancelado ? "C" : "N";
  // The order matters: the string is converted to code page 1252 first, then hashed, and the 20
  // bytes of the SHA-1 are written as 40 lowercase hexadecimal digits.
  const std::string assinatura = Hexadecimal(fiscal::SHA1(EmCp1252(CadeiaAssinaturaISSDSF(n, Situacao))));
  Gerador.wCampo(tcStr, "", "Assinatura", 1, 2000, 1, assinatura);
  GerarPrestador();
  GerarIdentificacaoRPS();
  GerarTomador();
  GerarServicoValores();
  GerarTelefone("DDDPrestador", "TelefonePrestador", n.PrestadorServico.Contato.Telefone);
  GerarTelefone("DDDTomador", "TelefoneTomador", n.Tomador.Contato.Telefone);
  // A cancelled RPS must state a reason of at least one character; otherwise the element is
  // optional and may be empty.
  if (n.Status == srCancelado)
    Gerador.wCampo(tcStr, "", "MotCancelamento", 1, 80, 1, n.MotivoCancelamento);
  else
    Gerador.wCampo(tcStr, "", "MotCancelamento", 0, 80, 0, n.MotivoCancelamento);
  GerarIntermediarioServico();
  GerarDeducoesItens();
  Gerador.wGrupo("/RPS");
  Gerador.gtAjustarRegistros(n.InfID.ID);
}

void TNFSeW_ISSDSF::GerarPrestador() {
  const auto& n = *NFSe;
  Gerador.wCampo(tcStr, "", "InscricaoMunicipalPrestador", 1, 11, 1, n.Prestador.InscricaoMunicipal);
  // The name in PrestadorServico is preferred and the one in Prestador fills in when it is empty.
  // With siat_ there is no such fallback and the empty name is passed on.
  const std::string& razao = n.PrestadorServico.RazaoSocial.empty() && !siat_ ? n.Prestador.RazaoSocial
                                                                               : n.PrestadorServico.RazaoSocial;
  Gerador.wCampo(tcStr, "", "RazaoSocialPrestador", 1, 120, 1, razao);
}

void TNFSeW_ISSDSF::GerarIdentificacaoRPS() {
  const auto& n = *NFSe;
  Gerador.wCampo(tcStr, "", "TipoRPS", 1, 20, 1, "RPS");
  Gerador.wCampo(tcStr, "", "SerieRPS", 1, 2, 1, SerieOuNF(n.IdentificacaoRps.Serie));
  Gerador.wCampo(tcStr, "", "NumeroRPS", 1, 12, 1, n.IdentificacaoRps.Numero, "Numero do RPS");
  Gerador.wCampo(tcDatHor, "", "DataEmissaoRPS", 1, 21, 1, n.DataEmissaoRps);
  Gerador.wCampo(tcStr, "", "SituacaoRPS", 1, 1, 1, Situacao);
  GerarRPSSubstituido();
  // An empty SeriePrestacao is sent as "99".
  Gerador.wCampo(tcInt, "", "SeriePrestacao", 1, 2, 1, n.SeriePrestacao.empty() ? std::string("99") : n.SeriePrestacao);
}

void TNFSeW_ISSDSF::GerarRPSSubstituido() {
  const auto& r = NFSe->RpsSubstituido;
  // The number decides whether there is a replaced RPS; a series without a number writes none of
  // the three elements.
  if (r.Numero.empty()) return;
  Gerador.wCampo(tcStr, "", "SerieRPSSubstituido", 0, 2, 1, SerieOuNF(r.Serie));
  // In the order of the lot's schema, which refuses the NFS-e number before the RPS's.
  Gerador.wCampo(tcStr, "", "NumeroRPSSubstituido", 0, 12, 1, r.Numero);
  Gerador.wCampo(tcStr, "", "NumeroNFSeSubstituida", 0, 12, 1, r.Numero);
}

// A code that is no whole number has no SIAFI code: the element stays empty and the
// alert names it, so the generation ends with a false answer instead of an exception.
void TNFSeW_ISSDSF::GerarMunicipio(const char* tag, const std::string& codigoIBGE) {
  const auto codigo = fiscal::LerInteiro(Trim(codigoIBGE));
  // The bounds are tested before the cast to 32 bits, which would otherwise turn an oversized code
  // into another number and look up the wrong city.
  if (!codigo || *codigo < INT32_MIN || *codigo > INT32_MAX) {
    Gerador.wAlerta("", tag, tag, "Código do município inválido: \"" + codigoIBGE + "\"");
    // Written even when the code is invalid, so the element keeps its place in the sequence.
    Gerador.wCampo(tcStr, "", tag, 1, 10, 1, "");
    return;
  }
  Gerador.wCampo(tcStr, "", tag, 1, 10, 1, CodIBGEToCodSIAFI(static_cast<std::int32_t>(*codigo)));
}

void TNFSeW_ISSDSF::GerarTomador() {
  const auto& t = NFSe->Tomador;
  const auto& e = t.Endereco;
  Gerador.wCampo(tcStr, "", "InscricaoMunicipalTomador", 1, 11, 1, t.IdentificacaoTomador.InscricaoMunicipal);
  Gerador.wCampo(tcStr, "", "CPFCNPJTomador", 1, 14, 1, SomenteNumeros(t.IdentificacaoTomador.CpfCnpj));
  Gerador.wCampo(tcStr, "", "RazaoSocialTomador", 1, 120, 1, t.RazaoSocial);
  // Only proIssDSF, or a run with siat_ set, has this element; it is passed as required there even
  // though its text may be empty.
  if (Provedor == proIssDSF || siat_)
    Gerador.wCampo(tcStr, "", "DocTomadorEstrangeiro", 0, 20, 1, t.IdentificacaoTomador.DocTomadorEstrangeiro);
  Gerador.wCampo(tcStr, "", "TipoLogradouroTomador", 0, 10, 1, e.TipoLogradouro);
  Gerador.wCampo(tcStr, "", "LogradouroTomador", 1, 50, 1, e.Endereco);
  Gerador.wCampo(tcStr, "", "NumeroEnderecoTomador", 1, 9, 1, e.Numero);
  Gerador.wCampo(tcStr, "", "ComplementoEnderecoTomador", 1, 30, 0, e.Complemento);
  Gerador.wCampo(tcStr, "", "TipoBairroTomador", 0, 10, 1, e.TipoBairro);
  Gerador.wCampo(tcStr, "", "BairroTomador", 1, 50, 1, e.Bairro);
  GerarMunicipio("CidadeTomador", e.CodigoMunicipio);
  std::string cidade = e.xMunicipio;
  // The stored city name comes first, and the table is asked only when that name is blank. An
  // invalid code leaves the name as it was without a second alert, because GerarMunicipio has just
  // raised one for the same code.
  if (Trim(cidade).empty()) {
    const auto codigo = fiscal::LerInteiro(Trim(e.CodigoMunicipio));
    if (codigo && *codigo >= INT32_MIN && *codigo <= INT32_MAX) cidade = CodIBGEToCidade(static_cast<std::int32_t>(*codigo));
  }
  Gerador.wCampo(tcStr, "", "CidadeTomadorDescricao", 1, 50, 1, cidade);
  Gerador.wCampo(tcStr, "", "CEPTomador", 1, 8, 1, SomenteNumeros(e.CEP));
  Gerador.wCampo(tcStr, "", "EmailTomador", 1, 60, 1, t.Contato.Email);
}

void TNFSeW_ISSDSF::GerarServicoValores() {
  const auto& s = NFSe->Servico;
  const auto& v = s.Valores;
  Gerador.wCampo(tcStr, "", "CodigoAtividade", 1, 9, 1, s.CodigoCnae);
  // Limited to proCTA without siat_; the service item is reduced to its digits.
  if (Provedor == proCTA && !siat_) Gerador.wCampo(tcInt, "", "CodigoServico", 4, 5, 1, SomenteNumeros(s.ItemListaServico));
  Gerador.wCampo(tcDe4, "", "AliquotaAtividade", 1, 11, 1, v.Aliquota);
  // TipoRecolhimento is a member, so it is cleared first: a value that matches neither test would
  // otherwise keep the letter of an earlier RPS.
  TipoRecolhimento.clear();
  if (v.IssRetido == stNormal) TipoRecolhimento = "A";
  if (v.IssRetido == stRetencao) TipoRecolhimento = "R";
  Gerador.wCampo(tcStr, "", "TipoRecolhimento", 1, 1, 1, TipoRecolhimento);
  GerarMunicipio("MunicipioPrestacao", s.CodigoMunicipio);
  // Parsed a second time because GerarMunicipio hands nothing back. An invalid code, already
  // reported there, gives an empty description here.
  const auto codigo = fiscal::LerInteiro(Trim(s.CodigoMunicipio));
  const std::string cidade =
      codigo && *codigo >= INT32_MIN && *codigo <= INT32_MAX ? CodIBGEToCidade(static_cast<std::int32_t>(*codigo)) : "";
  Gerador.wCampo(tcStr, "", "MunicipioPrestacaoDescricao", 1, 30, 1, cidade);
  Gerador.wCampo(tcStr, "", "Operacao", 1, 1, 1, OperacaoToStr(s.Operacao));
  Gerador.wCampo(tcStr, "", "Tributacao", 1, 1, 1, TributacaoToStr(s.Tributacao));
  Gerador.wCampo(tcDe2, "", "ValorPIS", 1, 15, 1, v.ValorPis.plain(4));
  Gerador.wCampo(tcDe2, "", "ValorCOFINS", 1, 15, 1, v.ValorCofins.plain(4));
  Gerador.wCampo(tcDe2, "", "ValorINSS", 1, 15, 1, v.ValorInss.plain(4));
  Gerador.wCampo(tcDe2, "", "ValorIR", 1, 15, 1, v.ValorIr.plain(4));
  Gerador.wCampo(tcDe2, "", "ValorCSLL", 1, 15, 1, v.ValorCsll.plain(4));
  Gerador.wCampo(tcDe4, "", "AliquotaPIS", 1, 6, 1, v.AliquotaPis.plain(4));
  Gerador.wCampo(tcDe4, "", "AliquotaCOFINS", 1, 6, 1, v.AliquotaCofins.plain(4));
  Gerador.wCampo(tcDe4, "", "AliquotaINSS", 1, 6, 1, v.AliquotaInss.plain(4));
  Gerador.wCampo(tcDe4, "", "AliquotaIR", 1, 6, 1, v.AliquotaIr.plain(4));
  Gerador.wCampo(tcDe4, "", "AliquotaCSLL", 1, 6, 1, v.AliquotaCsll.plain(4));
  Gerador.wCampo(tcStr, "", "DescricaoRPS", 1, 1500, 1, NFSe->OutrasInformacoes);
}

// Writes both elements even for an empty phone, which DividirTelefoneISSDSF turns into two empty
// strings.
void TNFSeW_ISSDSF::GerarTelefone(const char* ddd, const char* numero, const std::string& telefone) {
  const auto t = DividirTelefoneISSDSF(telefone);
  Gerador.wCampo(tcStr, "", ddd, 0, 3, 1, t.DDD);
  Gerador.wCampo(tcStr, "", numero, 0, 8, 1, t.Numero);
}

void TNFSeW_ISSDSF::GerarIntermediarioServico() {
  Gerador.wCampo(tcStr, "", "CPFCNPJIntermediario", 0, 14, 0, SomenteNumeros(NFSe->IntermediarioServico.CpfCnpj));
}

void TNFSeW_ISSDSF::GerarDeducoesItens() {
  const auto& s = NFSe->Servico;
  // Deducoes and Itens are each left out as a whole when their list is empty, so no empty group is
  // written.
  if (s.Deducao.Count() > 0) {
    Gerador.wGrupo("Deducoes");
    for (const auto& d : s.Deducao) {
      Gerador.wGrupo("Deducao");
      Gerador.wCampo(tcStr, "", "DeducaoPor", 1, 20, 1, DeducaoPorTexto(d.DeducaoPor));
      Gerador.wCampo(tcStr, "", "TipoDeducao", 0, 255, 1, TipoDeducaoTexto(d.TipoDeducao));
      Gerador.wCampo(tcStr, "", "CPFCNPJReferencia", 0, 14, 1, SomenteNumeros(d.CpfCnpjReferencia));
      Gerador.wCampo(tcStr, "", "NumeroNFReferencia", 0, 10, 1, d.NumeroNFReferencia);
      Gerador.wCampo(tcDe2, "", "ValorTotalReferencia", 0, 18, 1, d.ValorTotalReferencia.plain(4));
      Gerador.wCampo(tcDe2, "", "PercentualDeduzir", 0, 18, 1, d.PercentualDeduzir.plain(4));
      Gerador.wCampo(tcDe2, "", "ValorDeduzir", 0, 8, 1, d.ValorDeduzir.plain(4));
      Gerador.wGrupo("/Deducao");
    }
    Gerador.wGrupo("/Deducoes");
  }
  if (s.ItemServico.Count() > 0) {
    Gerador.wGrupo("Itens");
    for (const auto& i : s.ItemServico) {
      Gerador.wGrupo("Item");
      Gerador.wCampo(tcStr, "", "DiscriminacaoServico", 1, 80, 1, i.Descricao);
      Gerador.wCampo(tcDe4, "", "Quantidade", 1, 15, 1, i.Quantidade.plain(4));
      // With siat_ the unit price is written as tcDe4 instead of tcDe2; the total stays tcDe2 in
      // both cases.
      Gerador.wCampo(siat_ ? tcDe4 : tcDe2, "", "ValorUnitario", 1, 20, 1, i.ValorUnitario.plain(4));
      Gerador.wCampo(tcDe2, "", "ValorTotal", 1, 18, 1, i.ValorTotal.plain(4));
      // An item not marked snSim counts as not taxable and gets "N", so the element has a letter
      // even though it is optional.
      Gerador.wCampo(tcStr, "", "Tributavel", 1, 1, 0, i.Tributavel == snSim ? "S" : "N");
      Gerador.wGrupo("/Item");
    }
    Gerador.wGrupo("/Itens");
  }
}

}  // namespace nfse::legado
