// ISSDSF: a layout of its own, each RPS one flat "RPS" element whose "Assinatura" is the
// SHA-1 of its key text in hexadecimal, municipalities by their SIAFI codes; the lot and
// the queries in the "lote" namespace, signed, each posted inside "mensagemXml" of a plain
// SOAP 1.1 operation without action, the answers escaped inside its result element.
// Siat (Belém) takes the same documents and messages through a service of its own: four
// operations, the message escaped instead of in CDATA.
#include <libxml/tree.h>

#include "fiscal/xml/DocumentoXml.h"
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXGravarXml.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXProviderProprio.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"
#include "nfse/provedores/TextoDeChave.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

namespace nfse {
namespace {

using chave::Completar;
using chave::EmCentavos;
using chave::EmCp1252;
using chave::TotalDoLote;
using chave::ZerosAEsquerda;
using fiscal::tcDatHor;
using fiscal::tcDe2;
using fiscal::tcDe4;
using fiscal::tcStr;

// The root of the namespaces and schema locations of every message; never contacted.
constexpr const char* kBase = "http://localhost:8080";
// Namespaces are plain identifiers compared as text, so a change in kBase alters the root of each
// message built by Raiz as well as its schema location. kNsLote marks the messages, kNsTipos the
// RPS inside them.
const std::string kNsLote = std::string(kBase) + "/WsNFe2/lote";
const std::string kNsTipos = std::string(kBase) + "/WsNFe2/tp";

// The retention letter of both key texts. A state that is neither withheld nor normal passes false
// twice and leaves the result to RetencaoSN.
std::string Retencao(TnfseSituacaoTributaria s) { return chave::RetencaoSN(s == stRetencao, s == stNormal); }

// The SIAFI code of an IBGE code given as text (0 when it is no number).
std::string Siafi(const std::string& ibge) {
  const std::string t = rtl::Trim(ibge);
  long long n = 0;
  // The text counts as a number only if it consists of digits once trimmed: "1234567" is
  // converted, "123-4567" stays 0. The limit of 18 digits keeps stoll from throwing on overflow.
  if (!t.empty() && Digitos(t) == t && t.size() < 19) n = std::stoll(t);
  return CodIBGEToCodSIAFI(static_cast<std::int32_t>(n));
}

// The index is the numeric value of TTipoDeducao, so the order has to follow that enum, with the
// empty text at 0 for no deduction. GerarDeducoes picks the text by index and LerDeducoes searches
// the table for the way back; a new kind belongs at the position of its enum value.
constexpr const char* kTiposDeducao[] = {"", "Despesas com Materiais", "Despesas com Subempreitada", "Deducao de Valor",
                                         "Servicos de Veiculacao e Divulgacao"};

// Writes one RPS as a single flat element and works out its Assinatura on the way. Siat uses this
// writer too, since its provider inherits CriarGeradorXml, so a change here reaches both services.
class TNFSeW_ISSDSF : public TNFSeWClass {
 public:
  using TNFSeWClass::TNFSeWClass;
  // GerarXml sets both before it writes the first field. TextoAssinatura reads FPSituacao, so it
  // gives the key of the current note only after GerarXml has set the letter for that same note.
  std::string FPSituacao, FPTipoRecolhimento;

  bool GerarXml() override {
    Configuracao();
    Gerador.Opcoes.SuprimirDecimais = true;
    Gerador.Opcoes.DecimalChar = '.';
    Gerador.Opcoes.QuebraLinha = provider_.ConfigGeral().QuebradeLinha;
    Gerador.ListaDeAlertas.clear();
    Gerador.ArquivoFormatoXML.clear();
    auto& n = *NFSe;
    const auto& v = n.Servico.Valores;
    // The id is derived from the number and stored in the note as well as written: RPS 15 gets
    // "Rps_15".
    n.InfID.ID = "Rps_" + n.IdentificacaoRps.Numero;
    FPSituacao = n.StatusRps == srCancelado ? "C" : "N";
    // "A" stands for normal and "R" for withheld ISS; another state is written as empty text. The
    // reader looks at the same letters in TipoRecolhimento to set IssRetido.
    FPTipoRecolhimento = v.IssRetido == stNormal ? "A" : v.IssRetido == stRetencao ? "R" : "";
    const std::string& id = provider_.ConfigGeral().Identificador;
    Gerador.wGrupo("RPS " + (id.empty() ? std::string("Id") : id) + "=\"" + EscaparTags(n.InfID.ID) + "\"");
    // The hash is taken from the note's fields, not from the XML, so it can be written ahead of
    // the elements it covers. FPSituacao has to be set by now, because it is part of the key text.
    Gerador.wCampo(tcStr, "#1", "Assinatura", 1, 2000, 1, AssinaturaDoRps());
    Gerador.wCampo(tcStr, "#1", "InscricaoMunicipalPrestador", 1, 11, 1, n.Prestador.IdentificacaoPrestador.InscricaoMunicipal);
    Gerador.wCampo(tcStr, "#1", "RazaoSocialPrestador", 1, 120, 1, n.Prestador.RazaoSocial);
    Gerador.wCampo(tcStr, "#1", "TipoRPS", 1, 3, 1, std::string("RPS"));
    // An empty series goes out as "NF". NotaDoRps treats an empty series as "NF" when it matches
    // an answer to a note, so the two places have to change together.
    Gerador.wCampo(tcStr, "#1", "SerieRPS", 1, 2, 1, n.IdentificacaoRps.Serie.empty() ? "NF" : n.IdentificacaoRps.Serie);
    Gerador.wCampo(tcStr, "#1", "NumeroRPS", 1, 12, 1, n.IdentificacaoRps.Numero);
    Gerador.wCampo(tcDatHor, "#1", "DataEmissaoRPS", 1, 21, 1, n.DataEmissaoRps);
    Gerador.wCampo(tcStr, "#1", "SituacaoRPS", 1, 1, 1, FPSituacao);
    // In the order the published schema gives them.
    if (!n.RpsSubstituido.Numero.empty()) {
      Gerador.wCampo(tcStr, "#1", "SerieRPSSubstituido", 0, 2, 1,
                     n.RpsSubstituido.Serie.empty() ? "NF" : n.RpsSubstituido.Serie);
      Gerador.wCampo(tcStr, "#1", "NumeroRPSSubstituido", 0, 12, 1, n.RpsSubstituido.Numero);
      Gerador.wCampo(tcStr, "#1", "NumeroNFSeSubstituida", 0, 12, 1, n.RpsSubstituido.Numero);
    }
    Gerador.wCampo(tcStr, "#1", "SeriePrestacao", 1, 2, 1, n.SeriePrestacao.empty() ? "99" : n.SeriePrestacao);
    const auto& t = n.Tomador;
    Gerador.wCampo(tcStr, "#1", "InscricaoMunicipalTomador", 1, 11, 1, t.IdentificacaoTomador.InscricaoMunicipal);
    Gerador.wCampo(tcStr, "#1", "CPFCNPJTomador", 1, 14, 1, Digitos(t.IdentificacaoTomador.CpfCnpj));
    Gerador.wCampo(tcStr, "#1", "RazaoSocialTomador", 1, 120, 1, t.RazaoSocial);
    Gerador.wCampo(tcStr, "#1", "DocTomadorEstrangeiro", 0, 20, 0, t.IdentificacaoTomador.DocEstrangeiro);
    Gerador.wCampo(tcStr, "#1", "TipoLogradouroTomador", 0, 10, 1, t.Endereco.TipoLogradouro);
    Gerador.wCampo(tcStr, "#1", "LogradouroTomador", 1, 50, 1, t.Endereco.Endereco);
    Gerador.wCampo(tcStr, "#1", "NumeroEnderecoTomador", 1, 9, 1, t.Endereco.Numero);
    Gerador.wCampo(tcStr, "#1", "ComplementoEnderecoTomador", 1, 30, 0, t.Endereco.Complemento);
    Gerador.wCampo(tcStr, "#1", "TipoBairroTomador", 0, 10, 1, t.Endereco.TipoBairro);
    Gerador.wCampo(tcStr, "#1", "BairroTomador", 1, 50, 1, t.Endereco.Bairro);
    // The note holds IBGE codes and the service takes SIAFI ones; Ibge in the reader makes the
    // opposite conversion.
    Gerador.wCampo(tcStr, "#1", "CidadeTomador", 1, 10, 0, Siafi(t.Endereco.CodigoMunicipio));
    Gerador.wCampo(tcStr, "#1", "CidadeTomadorDescricao", 1, 50, 1, t.Endereco.xMunicipio);
    Gerador.wCampo(tcStr, "#1", "CEPTomador", 1, 8, 1, Digitos(t.Endereco.CEP));
    Gerador.wCampo(tcStr, "#1", "EmailTomador", 1, 60, 1, t.Contato.Email);
    Gerador.wCampo(tcStr, "#1", "InscricaoMunicipalObra", 1, 11, 0, n.ConstrucaoCivil.Endereco.CodigoMunicipio);
    Gerador.wCampo(tcStr, "#1", "ServicoObra", 1, 2, 0, n.ConstrucaoCivil.CodigoObra);
    // The activity is filled with zeros to nine characters. TextoAssinatura applies the same
    // filling before it pads to ten, so that the field and the hash speak of the same code.
    Gerador.wCampo(tcStr, "#1", "CodigoAtividade", 1, 9, 1, Completar(n.Servico.CodigoCnae, 9, '0'));
    // The service code is written for version ve101; for another version the element is left out.
    if (VersaoNFSe == ve101)
      Gerador.wCampo(tcStr, "#1", "CodigoServico", 4, 5, 0, Digitos(n.Servico.ItemListaServico));
    wValor(tcDe4, "#1", "AliquotaAtividade", 1, 11, 1, v.Aliquota);
    Gerador.wCampo(tcStr, "#1", "TipoRecolhimento", 1, 1, 1, FPTipoRecolhimento);
    Gerador.wCampo(tcStr, "#1", "MunicipioPrestacao", 1, 10, 1, Siafi(n.Servico.CodigoMunicipio));
    Gerador.wCampo(tcStr, "#1", "MunicipioPrestacaoDescricao", 1, 30, 1, n.Prestador.Endereco.xMunicipio);
    Gerador.wCampo(tcStr, "#1", "Operacao", 1, 1, 1, OperacaoToStr(n.Servico.Operacao));
    Gerador.wCampo(tcStr, "#1", "Tributacao", 1, 1, 1, provider_.TributacaoToStr(n.Servico.Tributacao));
    const std::pair<const char*, Decimal> valores[] = {{"ValorPIS", v.ValorPis},   {"ValorCOFINS", v.ValorCofins},
                                                       {"ValorINSS", v.ValorInss}, {"ValorIR", v.ValorIr},
                                                       {"ValorCSLL", v.ValorCsll}};
    // The order of the pairs is the order of the elements in the XML: the five amounts with two
    // decimals come first, then the five rates with four. Reordering the tables reorders the
    // document.
    for (const auto& [tag, valor] : valores) wValor(tcDe2, "#1", tag, 1, 15, 1, valor);
    const std::pair<const char*, Decimal> aliquotas[] = {{"AliquotaPIS", v.AliquotaPis},   {"AliquotaCOFINS", v.AliquotaCofins},
                                                         {"AliquotaINSS", v.AliquotaInss}, {"AliquotaIR", v.AliquotaIr},
                                                         {"AliquotaCSLL", v.AliquotaCsll}};
    for (const auto& [tag, valor] : aliquotas) wValor(tcDe4, "#1", tag, 1, 6, 1, valor);
    Gerador.wCampo(tcStr, "#1", "DescricaoRPS", 1, 1500, 1, n.OutrasInformacoes);
    Telefone("Prestador", n.Prestador.Contato.Telefone);
    Telefone("Tomador", t.Contato.Telefone);
    const bool cancelado = n.StatusRps == srCancelado;
    // For a cancelled RPS the minimum length and the occurrences rise to 1, which makes the reason
    // mandatory; otherwise the field is optional.
    Gerador.wCampo(tcStr, "#1", "MotCancelamento", cancelado ? 1 : 0, 80, cancelado ? 1 : 0, n.MotivoCancelamento);
    Gerador.wCampo(tcStr, "#1", "CPFCNPJIntermediario", 0, 14, 0, Digitos(n.Intermediario.Identificacao.CpfCnpj));
    GerarDeducoes();
    GerarItens();
    Gerador.wGrupo("/RPS");
    return true;
  }

  // The key text of the RPS: registration, series, number, date, taxation, situation,
  // retention, services less deductions and deductions in cents, activity and taker.
  std::string TextoAssinatura() const {
    const auto& n = *NFSe;
    const auto& v = n.Servico.Valores;
    // The parts are joined without separators, so their widths matter: registration 15 becomes
    // "00000000015", number 7 becomes "000000000007", and a date of 5 March 2024 is "20240305".
    // For services of 1000.00 with deductions of 100.00 the first amount is 900.00 and the second
    // 100.00, both in cents. A part of another length shifts what follows and gives a different
    // hash.
    return ZerosAEsquerda(n.Prestador.IdentificacaoPrestador.InscricaoMunicipal, 11) +
           Completar(EmCp1252(n.IdentificacaoRps.Serie), 5, ' ') + ZerosAEsquerda(n.IdentificacaoRps.Numero, 12) +
           rtl::FormatDateTime("yyyymmdd", n.DataEmissaoRps) + provider_.TributacaoToStr(n.Servico.Tributacao) + " " +
           FPSituacao + Retencao(v.IssRetido) + EmCentavos(v.ValorServicos - v.ValorDeducoes) +
           EmCentavos(v.ValorDeducoes) + ZerosAEsquerda(Digitos(Completar(n.Servico.CodigoCnae, 9, '0')), 10) +
           ZerosAEsquerda(Digitos(n.Tomador.IdentificacaoTomador.CpfCnpj), 14);
  }

 private:
  std::string AssinaturaDoRps() {
    // The final false asks for the bare hash, without the certificate's key, unlike
    // GerarAssinatura, which passes true. The hexadecimal text is brought to lower case here.
    return rtl::LowerCase(provider_.Owner().SSL().CalcHash(TextoAssinatura(), fiscal::dgstSHA1, fiscal::outHexa, false));
  }

  // The area code (three digits of an 11-digit number, two of a 10-digit one) and the
  // last eight digits.
  void Telefone(const std::string& quem, const std::string& telefone) {
    // "01133334444" gives "011" and "33334444"; "1133334444" gives "11" and the same eight digits.
    // Nine digits give no area code and the last eight, and a shorter number goes out whole.
    const std::string d = Digitos(telefone);
    const std::string ddd = d.size() == 11 ? d.substr(0, 3) : d.size() == 10 ? d.substr(0, 2) : "";
    Gerador.wCampo(tcStr, "#1", "DDD" + quem, 0, 3, 1, ddd);
    Gerador.wCampo(tcStr, "#1", "Telefone" + quem, 0, 8, 1, d.size() > 8 ? d.substr(d.size() - 8) : d);
  }

  void GerarDeducoes() {
    const auto& lista = NFSe->Servico.Deducao;
    // Returning here avoids an empty Deducoes group for an RPS without deductions; GerarItens does
    // the same for its list.
    if (lista.Count() == 0) return;
    Gerador.wGrupo("Deducoes");
    for (std::size_t i = 0; i < lista.Count(); ++i) {
      const auto& d = lista[i];
      Gerador.wGrupo("Deducao");
      Gerador.wCampo(tcStr, "#", "DeducaoPor", 1, 20, 1,
                     std::string(d.DeducaoPor == dpPercentual ? "Percentual" : d.DeducaoPor == dpValor ? "Valor" : ""));
      // The size test guards the table lookup: an enum value beyond the table is written as empty
      // text instead of being read past the end.
      const auto tipo = static_cast<std::size_t>(d.TipoDeducao);
      Gerador.wCampo(tcStr, "#", "TipoDeducao", 0, 30, 1, std::string(tipo < std::size(kTiposDeducao) ? kTiposDeducao[tipo] : ""));
      Gerador.wCampo(tcStr, "#", "CPFCNPJReferencia", 0, 14, 0, Digitos(d.CpfCnpjReferencia));
      Gerador.wCampo(tcStr, "#", "NumeroNFReferencia", 0, 10, 0, d.NumeroNFReferencia);
      wValor(tcDe2, "#", "ValorTotalReferencia", 0, 18, 0, d.ValorTotalReferencia);
      wValor(tcDe2, "#", "PercentualDeduzir", 0, 18, 1, d.PercentualDeduzir);
      wValor(tcDe2, "#", "ValorDeduzir", 0, 18, 1, d.ValorDeduzir);
      Gerador.wGrupo("/Deducao");
    }
    // The list is not cut at ten: the surplus deductions are already written at this point, and
    // the alert is the only effect of the excess.
    if (lista.Count() > 10)
      Gerador.wAlerta("#", "Deducao", "", "Número de ocorrências maior que o máximo permitido - Máximo 10");
    Gerador.wGrupo("/Deducoes");
  }

  void GerarItens() {
    const auto& itens = NFSe->Servico.ItemServico;
    if (itens.Count() == 0) return;
    Gerador.wGrupo("Itens");
    for (std::size_t i = 0; i < itens.Count(); ++i) {
      const auto& s = itens[i];
      Gerador.wGrupo("Item");
      Gerador.wCampo(tcStr, "#", "DiscriminacaoServico", 1, 80, 1, s.Descricao);
      wValor(tcDe4, "#", "Quantidade", 1, 15, 1, s.Quantidade);
      wValor(tcDe4, "#", "ValorUnitario", 1, 20, 1, s.ValorUnitario);
      wValor(tcDe2, "#", "ValorTotal", 1, 18, 1, s.ValorTotal);
      // Only an explicit snNao is written as "N"; an item whose field holds another value goes as
      // taxable.
      Gerador.wCampo(tcStr, "#", "Tributavel", 1, 1, 0, std::string(s.Tributavel == snNao ? "N" : "S"));
      Gerador.wGrupo("/Item");
    }
    if (itens.Count() > 10)
      Gerador.wAlerta("#", "Item", "", "Número de ocorrências maior que o máximo permitido - Máximo 10");
    Gerador.wGrupo("/Itens");
  }
};

// Reads two kinds of document. LerXmlNfse merges an issued note into a note that may already hold
// data, so it tests several elements for text before it replaces a field. LerXmlRps restores a
// written RPS and assigns nearly everything without such tests. Both share the taker, values,
// deductions and items.
class TNFSeR_ISSDSF : public TNFSeRClass {
 public:
  using TNFSeRClass::TNFSeRClass;
  bool LerXml() override {
    Configuracao();
    // Kept in a member because the description of the note and those of its items need it later to
    // turn the configured separator back into line breaks.
    quebraDeLinha_ = provider_.ConfigGeral().QuebradeLinha;
    if (rtl::Trim(Arquivo).empty()) throw fiscal::ERUDaDFeException("Arquivo xml não carregado.");
    CarregarIniParamsTab();
    Arquivo = NormatizarXml(Arquivo);
    fiscal::TDocumentoXml doc(Arquivo);
    const auto* raiz = doc.Raiz();
    if (!raiz) throw fiscal::ERUDaDFeException("Arquivo xml vazio.");
    // A note number under either name makes the document an issued note. It has to be a direct
    // child of the root, which is why the provider passes the reader the single note element and
    // not the whole reply.
    tpXML = xml::Filho(raiz, "NumeroNota") || xml::Filho(raiz, "NumeroNFe") ? txmlNFSe : txmlRPS;
    return tpXML == txmlNFSe ? LerXmlNfse(raiz) : LerXmlRps(raiz);
  }

 private:
  // A municipality of the answer by its SIAFI code; a code that is no number is an error
  // naming its element.
  static std::string Ibge(const _xmlNode* no, const char* tag) {
    const std::string siafi = xml::Texto(no, tag);
    // The callers test the element for text first, so an empty municipality is passed over and an
    // error from here concerns text that was really sent.
    try {
      return CodSIAFIToCodIBGE(siafi);
    } catch (const std::exception&) {
      throw ERUDaNFSeException(std::string("Node <") + tag + "> com conteúdo inválido. " + siafi);
    }
  }
  void Municipio(TEndereco& e) const {
    const std::string d = Digitos(e.CodigoMunicipio);
    std::string uf;
    // Only a code of up to nine pure digits is converted, which keeps stoi within the range of
    // int; otherwise 0 is looked up. The state found is used only if the address has none.
    e.xMunicipio = ObterNomeMunicipio(!d.empty() && d.size() < 10 && d == e.CodigoMunicipio ? std::stoi(d) : 0, uf);
    if (e.UF.empty()) e.UF = uf;
  }
  static std::string Fone(const _xmlNode* no, const std::string& quem) {
    // Puts together again what Telefone of the writer split: "011" and "33334444" give
    // "01133334444".
    return xml::Texto(no, "DDD" + quem) + xml::Texto(no, "Telefone" + quem);
  }

  bool LerXmlNfse(const _xmlNode* no) {
    auto& n = *NFSe;
    auto& v = n.Servico.Valores;
    n.Numero = xml::Texto(no, "NumeroNota");
    // The answers name the note's number in two ways, and the first that has text is used. The
    // verification code below is treated likewise, with a second spelling as fallback.
    if (n.Numero.empty()) n.Numero = xml::Texto(no, "NumeroNFe");
    n.NumeroLote = xml::Texto(no, "NumeroLote");
    n.CodigoVerificacao = xml::Texto(no, "CodigoVerificacao");
    if (n.CodigoVerificacao.empty()) n.CodigoVerificacao = xml::Texto(no, "CodigoVerificao");
    n.DataEmissaoRps = n.Competencia = xml::DataHora(no, "DataEmissaoRPS");
    n.DataEmissao = xml::DataHora(no, "DataProcessamento");
    // The issue date is the processing date; when that is missing its serial is 0, and the RPS
    // date read just before takes its place.
    if (n.DataEmissao.toSerial() == 0) n.DataEmissao = n.DataEmissaoRps;
    const std::string situacao = xml::Texto(no, "SituacaoRPS");
    if (!situacao.empty()) n.StatusRps = rtl::UpperCase(situacao) == "C" ? srCancelado : srNormal;
    // The provider's name decides for the whole block: without it, the name, registration and
    // telephone that the note already holds are kept. The taker's block below follows the same
    // rule with its own name.
    if (const std::string razao = xml::Texto(no, "RazaoSocialPrestador"); !razao.empty()) {
      n.Prestador.RazaoSocial = razao;
      n.Prestador.IdentificacaoPrestador.InscricaoMunicipal = xml::Texto(no, "InscricaoMunicipalPrestador");
      n.Prestador.Contato.Telefone = Fone(no, "Prestador");
    }
    n.IdentificacaoRps.Numero = xml::Texto(no, "NumeroRPS");
    n.IdentificacaoRps.Serie = xml::Texto(no, "SerieRPS");
    n.IdentificacaoRps.Tipo = trRPS;
    if (n.InfID.ID.empty()) n.InfID.ID = Digitos(n.IdentificacaoRps.Numero);
    if (const std::string s = xml::Texto(no, "SeriePrestacao"); !s.empty()) n.SeriePrestacao = s;
    if (const std::string razao = xml::Texto(no, "RazaoSocialTomador"); !razao.empty()) {
      n.Tomador.RazaoSocial = razao;
      LerTomador(no);
    }
    n.TipoRecolhimento = rtl::UpperCase(xml::Texto(no, "TipoRecolhimento"));
    // The tax data hang on CodigoAtividade: without it the municipality, rate, amounts, operation
    // and taxation stay as they were in the note. IssRetido inside the block relies on
    // TipoRecolhimento, read just before.
    if (const std::string atividade = xml::Texto(no, "CodigoAtividade"); !atividade.empty()) {
      n.Servico.CodigoCnae = n.Servico.CodigoTributacaoMunicipio = atividade;
      if (!xml::Texto(no, "MunicipioPrestacao").empty()) n.Servico.CodigoMunicipio = Ibge(no, "MunicipioPrestacao");
      v.Aliquota = xml::Valor(no, "AliquotaAtividade");
      LerValores(no);
      v.IssRetido = n.TipoRecolhimento == "R" ? stRetencao : stNormal;
      const std::string operacao = rtl::UpperCase(xml::Texto(no, "Operacao"));
      bool ok = false;
      const TOperacao op = StrToOperacao(ok, operacao);
      // An unknown letter does not stop the reading; the operation falls back to toSemDeducao and,
      // below, the taxation to ttIsentaISS. The flag ok is used for both conversions, so the
      // operation has to be settled before the second call overwrites it.
      n.Servico.Operacao = ok ? op : toSemDeducao;
      n.DeducaoMateriais = operacao == "B" ? snSim : snNao;
      const std::string tributacao = rtl::UpperCase(xml::Texto(no, "Tributacao"));
      const TTributacao trib = provider_.StrToTributacao(ok, tributacao);
      n.Servico.Tributacao = ok ? trib : ttIsentaISS;
      if (tributacao == "K") n.NaturezaOperacao = no5;
      n.OptanteSimplesNacional = tributacao == "H" ? snSim : snNao;
      n.RegimeEspecialTributacao = tributacao == "M" ? retMicroempresarioIndividual : retNenhum;
    }
    if (const std::string d = xml::Texto(no, "DescricaoRPS"); !d.empty()) n.OutrasInformacoes = chave::ComQuebras(d, quebraDeLinha_);
    if (const std::string m = xml::Texto(no, "MotCancelamento"); !m.empty()) n.MotivoCancelamento = m;
    if (const std::string i = xml::Texto(no, "CPFCNPJIntermediario"); !i.empty()) n.Intermediario.Identificacao.CpfCnpj = i;
    n.Link = xml::Texto(no, "URLNotaFiscal");
    TrocarTodas(n.Link, "&amp;", "&");
    // Both lists have to be read before the totals below: LerDeducoes rebuilds ValorDeducoes and
    // LerItens rebuilds ValorServicos, and the ISS, net value and base are computed from these
    // sums. Read later, they would leave totals worked out from the old amounts.
    LerDeducoes(no);
    LerItens(no);
    const auto op = n.Servico.Operacao;
    // For these two operations the nature depends on where the service was rendered: no1 when its
    // municipality equals the provider's, no2 otherwise. The provider's municipality is not read
    // from the answer here; it is the one the note already holds.
    if (op == toSemDeducao || op == toComDeducaoMateriais)
      n.NaturezaOperacao = n.Servico.CodigoMunicipio == n.Prestador.Endereco.CodigoMunicipio ? no1 : no2;
    else if (op == toImuneIsenta && n.Servico.Tributacao == ttIsentaISS)
      n.NaturezaOperacao = no3;
    else if (op == toImuneIsenta && n.Servico.Tributacao == ttImune)
      n.NaturezaOperacao = no4;
    // The ISS is worked out again when either ISS amount is zero and there is a rate: 1000.00 at 5
    // percent gives 50.00. It is copied to ValorIssRetido only when withheld, because the net
    // value below subtracts that field.
    if ((v.ValorIssRetido.isZero() || v.ValorIss.isZero()) && v.Aliquota.isPositive()) {
      v.ValorIss = v.ValorServicos.percent(v.Aliquota, 2);
      if (v.IssRetido == stRetencao) v.ValorIssRetido = v.ValorIss;
    }
    // Needs the ISS settled first. Services of 1000.00 with federal retentions of 61.50,
    // deductions of 100.00, no discounts and 50.00 of ISS withheld leave 788.50 net. The base
    // takes off only deductions and the unconditional discount, here 900.00, and the total only
    // the discounts, here 1000.00.
    v.ValorLiquidoNfse = v.ValorServicos - (v.RetencoesFederais + v.ValorDeducoes + v.DescontoCondicionado +
                                            v.DescontoIncondicionado + v.ValorIssRetido);
    v.BaseCalculo = v.ValorServicos - (v.ValorDeducoes + v.DescontoIncondicionado);
    v.ValorTotalNotaFiscal = v.ValorServicos - v.DescontoCondicionado - v.DescontoIncondicionado;
    return true;
  }

  // Used for notes and for RPS alike; the taker's name is left to the callers. The district
  // replaces the former one only when present, and the municipality is converted and named only
  // when CidadeTomador has text, since Ibge raises an error on a code it cannot convert.
  void LerTomador(const _xmlNode* no) {
    auto& t = NFSe->Tomador;
    t.IdentificacaoTomador.InscricaoMunicipal = xml::Texto(no, "InscricaoMunicipalTomador");
    t.IdentificacaoTomador.CpfCnpj = xml::Texto(no, "CPFCNPJTomador");
    t.Endereco.TipoLogradouro = xml::Texto(no, "TipoLogradouroTomador");
    t.Endereco.Endereco = xml::Texto(no, "LogradouroTomador");
    t.Endereco.Numero = xml::Texto(no, "NumeroEnderecoTomador");
    t.Endereco.Complemento = xml::Texto(no, "ComplementoEnderecoTomador");
    t.Endereco.TipoBairro = xml::Texto(no, "TipoBairroTomador");
    if (const std::string b = xml::Texto(no, "BairroTomador"); !b.empty()) t.Endereco.Bairro = b;
    t.Endereco.CEP = xml::Texto(no, "CEPTomador");
    if (!xml::Texto(no, "CidadeTomador").empty()) {
      t.Endereco.CodigoMunicipio = Ibge(no, "CidadeTomador");
      Municipio(t.Endereco);
    }
    t.Contato.Telefone = Fone(no, "Tomador");
    t.Contato.Email = xml::Texto(no, "EmailTomador");
  }

  void LerValores(const _xmlNode* no) {
    auto& v = NFSe->Servico.Valores;
    // Each row pairs an element with the address of the field that takes its value. The pointers
    // lead into the note itself, so the loop fills it directly. The federal retentions are summed
    // afterwards from the five amounts, not from the rates.
    const std::pair<const char*, Decimal*> campos[] = {
        {"ValorPIS", &v.ValorPis},       {"ValorCOFINS", &v.ValorCofins},       {"ValorINSS", &v.ValorInss},
        {"ValorIR", &v.ValorIr},         {"ValorCSLL", &v.ValorCsll},           {"AliquotaPIS", &v.AliquotaPis},
        {"AliquotaCOFINS", &v.AliquotaCofins}, {"AliquotaINSS", &v.AliquotaInss}, {"AliquotaIR", &v.AliquotaIr},
        {"AliquotaCSLL", &v.AliquotaCsll}};
    for (const auto& [tag, alvo] : campos) *alvo = xml::Valor(no, tag);
    v.RetencoesFederais = v.ValorPis + v.ValorCofins + v.ValorInss + v.ValorIr + v.ValorCsll;
  }

  // The way back from GerarXml: the flat elements are assigned one after another, mostly without
  // testing for text, so an RPS read into a used note replaces its data. The totals that
  // LerXmlNfse derives are not worked out here.
  bool LerXmlRps(const _xmlNode* no) {
    auto& n = *NFSe;
    auto& v = n.Servico.Valores;
    n.Prestador.RazaoSocial = xml::Texto(no, "RazaoSocialPrestador");
    n.Prestador.IdentificacaoPrestador.InscricaoMunicipal = xml::Texto(no, "InscricaoMunicipalPrestador");
    n.Prestador.Contato.Telefone = Fone(no, "Prestador");
    n.IdentificacaoRps.Serie = xml::Texto(no, "SerieRPS");
    n.IdentificacaoRps.Numero = xml::Texto(no, "NumeroRPS");
    n.IdentificacaoRps.Tipo = trRPS;
    n.DataEmissaoRps = xml::DataHora(no, "DataEmissaoRPS");
    n.StatusRps = xml::Texto(no, "SituacaoRPS") == "N" ? srNormal : srCancelado;
    n.RpsSubstituido.Serie = xml::Texto(no, "SerieRPSSubstituido");
    n.RpsSubstituido.Numero = xml::Texto(no, "NumeroRPSSubstituido");
    n.NfseSubstituida = xml::Texto(no, "NumeroNFSeSubstituida");
    n.SeriePrestacao = xml::Texto(no, "SeriePrestacao");
    auto& t = n.Tomador;
    t.IdentificacaoTomador.DocEstrangeiro = xml::Texto(no, "DocTomadorEstrangeiro");
    t.RazaoSocial = xml::Texto(no, "RazaoSocialTomador");
    LerTomador(no);
    // LerTomador names the municipality only when CidadeTomador has text; this call also covers an
    // RPS without it, working from the code the note already holds.
    Municipio(t.Endereco);
    n.TipoRecolhimento = rtl::UpperCase(xml::Texto(no, "TipoRecolhimento"));
    n.ConstrucaoCivil.Endereco.CodigoMunicipio = xml::Texto(no, "InscricaoMunicipalObra");
    n.Servico.CodigoCnae = xml::Texto(no, "CodigoAtividade");
    if (!xml::Texto(no, "MunicipioPrestacao").empty()) n.Servico.CodigoMunicipio = Ibge(no, "MunicipioPrestacao");
    bool ok = false;
    const TOperacao op = StrToOperacao(ok, rtl::UpperCase(xml::Texto(no, "Operacao")));
    n.Servico.Operacao = ok ? op : toSemDeducao;
    const TTributacao trib = provider_.StrToTributacao(ok, rtl::UpperCase(xml::Texto(no, "Tributacao")));
    n.Servico.Tributacao = ok ? trib : ttIsentaISS;
    v.Aliquota = xml::Valor(no, "AliquotaAtividade");
    v.IssRetido = n.TipoRecolhimento == "A" ? stNormal : stRetencao;
    LerValores(no);
    n.OutrasInformacoes = chave::ComQuebras(xml::Texto(no, "DescricaoRPS"), quebraDeLinha_);
    n.MotivoCancelamento = xml::Texto(no, "MotCancelamento");
    n.Intermediario.Identificacao.CpfCnpj = xml::Texto(no, "CPFCNPJIntermediario");
    LerDeducoes(no);
    LerItens(no);
    return true;
  }

  // Collects the direct children of that name in document order. A null parent gives an empty
  // list, so that a missing group can be passed straight in.
  static std::vector<const _xmlNode*> Filhos(const _xmlNode* no, std::string_view nome) {
    std::vector<const _xmlNode*> r;
    for (const xmlNode* c = no ? no->children : nullptr; c; c = c->next)
      if (c->type == XML_ELEMENT_NODE && fiscal::NomeLocal(c) == nome) r.push_back(c);
    return r;
  }

  void LerDeducoes(const _xmlNode* raiz) {
    const auto deducoes = Filhos(xml::Filho(raiz, "Deducoes"), "Deducao");
    // Leaves before anything is cleared, so a document without deductions keeps the list and sum
    // the note already has. Otherwise both are rebuilt from nothing, and reading the same note
    // twice does not double them: 30.00 and 20.00 give 50.00 each time.
    if (deducoes.empty()) return;
    auto& s = NFSe->Servico;
    s.Deducao.Clear();
    s.Valores.ValorDeducoes = {};
    for (const auto* d : deducoes) {
      auto& item = s.Deducao.New();
      const std::string por = xml::Texto(d, "DeducaoPor");
      item.DeducaoPor = por == "Percentual" ? dpPercentual : por == "Valor" ? dpValor : dpNenhum;
      // Both spellings the services use name the subcontracting.
      const std::string tipo = xml::Texto(d, "TipoDeducao");
      item.TipoDeducao = tdNenhum;
      // The search starts at 1 because entry 0 is the empty text; an unknown description keeps the
      // tdNenhum set above.
      for (std::size_t k = 1; k < std::size(kTiposDeducao); ++k)
        if (tipo == kTiposDeducao[k]) item.TipoDeducao = static_cast<TTipoDeducao>(k);
      if (tipo == "Despesas com Sub-empreitada") item.TipoDeducao = tdSubEmpreitada;
      item.CpfCnpjReferencia = xml::Texto(d, "CPFCNPJReferencia");
      item.NumeroNFReferencia = xml::Texto(d, "NumeroNFReferencia");
      item.ValorTotalReferencia = xml::Valor(d, "ValorTotalReferencia");
      item.PercentualDeduzir = xml::Valor(d, "PercentualDeduzir");
      item.ValorDeduzir = xml::Valor(d, "ValorDeduzir");
      s.Valores.ValorDeducoes += item.ValorDeduzir;
    }
  }

  void LerItens(const _xmlNode* raiz) {
    const auto itens = Filhos(xml::Filho(raiz, "Itens"), "Item");
    // As with the deductions, a document without items leaves the note's items and ValorServicos
    // alone. With items of 400.00 and 600.00 the former value is dropped and ValorServicos becomes
    // 1000.00.
    if (itens.empty()) return;
    auto& s = NFSe->Servico;
    s.ItemServico.Clear();
    s.Valores.ValorServicos = {};
    for (const auto* i : itens) {
      auto& item = s.ItemServico.New();
      item.Descricao = chave::ComQuebras(xml::Texto(i, "DiscriminacaoServico"), quebraDeLinha_);
      item.Quantidade = xml::Valor(i, "Quantidade");
      item.ValorUnitario = xml::Valor(i, "ValorUnitario");
      item.ValorTotal = xml::Valor(i, "ValorTotal");
      item.Tributavel = xml::Texto(i, "Tributavel") == "S" ? snSim : snNao;
      s.Valores.ValorServicos += item.ValorTotal;
    }
  }
};

// The message inside "mensagemXml" of a "lot:" operation without action (in CDATA, or
// escaped for Siat); the answer the escaped text of its result element, taken in as
// markup without prefixes, its "<br >" a ";".
class TRUDaNFSeXWebserviceISSDSF : public TRUDaNFSeXWebserviceSoap11 {
 public:
  // One row per operation: nome is the key in Operacoes, operacao the name of the element sent,
  // and retorno a further name for the result element. Where there is no further name, retorno has
  // to be an empty text and not null, because the constructor looks at its first character.
  struct Op {
    const char *nome, *operacao, *retorno;
  };
  TRUDaNFSeXWebserviceISSDSF(TRUDaNFSeX& o, TMetodo m, std::string url, const std::string& ns,
                             std::initializer_list<Op> ops, bool cdata)
      : TRUDaNFSeXWebserviceSoap11(o, m, std::move(url), "POST", "text/xml") {
    for (const auto& op : ops) {
      auto& s = Operacoes[op.nome];
      // Two quote marks, so that the action is an empty quoted text and not a missing one.
      s.acao = "\"\"";
      s.elemento = std::string("lot:") + op.operacao;
      s.entrada = "mensagemXml";
      s.cdata = cdata;
      s.namespaces = {"xmlns:lot=\"" + ns + "\""};
      // The result is expected in an element named after the operation: enviar is answered in
      // enviarReturn. The name in retorno, when given, is added as a second choice.
      s.respostas = {std::string(op.operacao) + "Return"};
      if (*op.retorno) s.respostas.push_back(op.retorno);
    }
  }
  std::string TratarXmlRetornado(const std::string& xml) override {
    // The breaks are cleaned last, once the escaped text has become markup; Resposta of the
    // provider parses what comes out of here.
    return LimparQuebras(LimparRespostaEscapada(TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml)));
  }
};

// Builds and reads the messages. The Preparar methods check their input and write ArquivoEnvio
// between Raiz and Fim; most Tratar methods fetch the parsed reply through Resposta, take what
// they need from it and leave the verdict to Concluir. The count of alerts kept by Resposta links
// the two, so they belong to the same reply.
class TRUDaNFSeProviderISSDSF : public TRUDaNFSeProviderProprio {
 public:
  using TRUDaNFSeProviderProprio::TRUDaNFSeProviderProprio;
  void Configuracao() override {
    TRUDaNFSeProviderProprio::Configuracao();
    auto& g = ConfigGeral();
    g.Identificador = "Id";
    // The writer puts this text in place of line breaks and TNFSeR_ISSDSF takes it from the same
    // setting to restore them, so the two sides stay in step.
    g.QuebradeLinha = "<br >";
    g.ModoEnvio = meLoteSincrono;
    g.DetalharServico = g.CancPreencherMotivo = true;
    auto& s = g.ServicosDisponibilizados;
    s.EnviarLoteAssincrono = s.EnviarLoteSincrono = s.ConsultarLote = s.ConsultarRps = s.ConsultarNfse =
        s.ConsultarSeqRps = s.CancelarNfse = s.TestarEnvio = true;
    auto& a = ConfigAssinar();
    // Signing is switched on for the lot, both note queries and the cancellation; the lot query is
    // not among them.
    a.LoteRps = a.ConsultarNFSeRps = a.ConsultarNFSe = a.CancelarNFSe = true;
    a.IncluirURI = true;
    ConfigWebServices().VersaoDados = ConfigWebServices().VersaoAtrib = "1.00";
    SetXmlNameSpace(kNsLote);
    DefaultNameSpaceURI = kNsLote;
    auto& m = ConfigMsgDados();
    m.Prefixo = "ns1";
    m.PrefixoTS = "tipos";
    m.UsarNumLoteConsLote = true;
    m.XmlRps.xmlns = kNsTipos;
    // The synchronous and asynchronous sends use one and the same message, so they share their
    // element names here and their schema below. AssinarEmitir can therefore use LoteRps for both.
    m.LoteRps = m.LoteRpsSincrono = {kNsLote, "Lote", "ReqEnvioLoteRPS"};
    // The queries and the cancellation have no Id: each is signed whole.
    m.ConsultarLote = {kNsLote, "", "ReqConsultaLote"};
    m.ConsultarNFSeRps = {kNsLote, "", "ReqConsultaNFSeRPS"};
    m.ConsultarNFSe = {kNsLote, "", "ReqConsultaNotas"};
    m.CancelarNFSe = {kNsLote, "", "ReqCancelamentoNFSe"};
    SetSchema("***");
    auto& sc = ConfigSchemas();
    sc.Validar = true;
    sc.Recepcionar = sc.RecepcionarSincrono = sc.Teste = "ReqEnvioLoteRPS.xsd";
    sc.ConsultarLote = "ReqConsultaLote.xsd";
    sc.ConsultarNFSeRps = "ReqConsultaNFSeRPS.xsd";
    sc.ConsultarNFSe = "ReqConsultaNotas.xsd";
    sc.CancelarNFSe = "ReqCancelamentoNFSe.xsd";
    sc.ConsultarSeqRps = "ConsultaSeqRps.xsd";
  }

  // The signed hash of one RPS, kept in the note: the certificate's RSA-SHA1 of its key
  // text, in Base64.
  void GerarAssinatura(TNotaFiscal& nota) {
    // This key text resembles TextoAssinatura of the writer but differs from it: it takes
    // DataEmissao, the RPS's tax type in two characters, the situation of the note and the
    // services without subtracting the deductions, and it adds the kind of document of the taker.
    // The two cannot be exchanged.
    const auto& n = nota.NFSe;
    const auto& v = n.Servico.Valores;
    const std::string tomador = Digitos(n.Tomador.IdentificacaoTomador.CpfCnpj);
    const std::string texto =
        ZerosAEsquerda(n.Prestador.IdentificacaoPrestador.InscricaoMunicipal, 11) +
        Completar(EmCp1252(n.IdentificacaoRps.Serie), 5, ' ') + ZerosAEsquerda(n.IdentificacaoRps.Numero, 12) +
        rtl::FormatDateTime("yyyymmdd", n.DataEmissao) + Completar(TipoTributacaoRPSToStr(n.TipoTributacaoRPS), 2, ' ') +
        (n.SituacaoNfse == snNormal ? "N" : n.SituacaoNfse == snCancelado ? "C" : "") + Retencao(v.IssRetido) +
        EmCentavos(v.ValorServicos) + EmCentavos(v.ValorDeducoes) + ZerosAEsquerda(Digitos(n.Servico.CodigoCnae), 10) +
        chave::TipoDocumento(tomador) + ZerosAEsquerda(tomador, 14);
    // The final true asks for a signature with the certificate's key. The result goes into the
    // note and not into the XML's Assinatura element, which the writer computes for itself.
    nota.NFSe.Assinatura = Owner().SSL().CalcHash(EmCp1252(texto), fiscal::dgstSHA1, fiscal::outBase64, true);
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_ISSDSF>(*this); }
  std::unique_ptr<TNFSeRClass> CriarLeitorXml(TNFSe&) override { return std::make_unique<TNFSeR_ISSDSF>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    return std::make_unique<TRUDaNFSeXWebserviceISSDSF>(
        Owner(), metodo, GetWebServiceURL(metodo), NameSpaceDoAmbiente(),
        std::initializer_list<TRUDaNFSeXWebserviceISSDSF::Op>{
            {"Recepcionar", "enviar", "RetornoEnvioLoteRPS"},
            {"RecepcionarSincrono", "enviarSincrono", "RetornoEnvioLoteRPS"},
            {"TesteEnvio", "testeEnviar", "RetornoEnvioLoteRPS"},
            {"ConsultarLote", "consultarLote", ""},
            {"ConsultarNFSePorRps", "consultarNFSeRps", ""},
            {"ConsultarSeqRps", "consultarSequencialRps", ""},
            {"ConsultarNFSe", "consultarNota", ""},
            {"Cancelar", "cancelar", ""}},
        true);
  }

  void PrepararEmitir(TNFSeEmiteResponse& r) override {
    auto& notas = Owner().NotasFiscais();
    const int n = static_cast<int>(notas.Count());
    // Notes are signed only when their number is within the limit; an empty or oversized lot skips
    // this work and goes straight to the base class.
    if (n > 0 && n <= r.MaxRps) {
      for (std::size_t i = 0; i < notas.Count(); ++i) {
        try {
          GerarAssinatura(notas.Items(i));
        } catch (const std::exception& e) {
          // A signature that fails ends the preparation with X801 before the base class is called,
          // so no lot is built from partly signed notes.
          return r.Erro("X801", std::string("Erro ao Assinar: ") + e.what());
        }
      }
    }
    TRUDaNFSeProviderProprio::PrepararEmitir(r);
  }
  // Every lot is signed at its "Lote", whatever the send mode.
  void AssinarEmitir(TNFSeEmiteResponse& r) override { Assinar(r, ConfigAssinar().LoteRps, ConfigMsgDados().LoteRps); }

  std::string AjustarTagRps(const std::string& xml) override { return xml; }

  void GerarMsgDadosEmitir(TNFSeEmiteResponse& r, const TNFSeParamsResponse& p) override {
    auto& notas = Owner().NotasFiscais();
    rtl::DateTime inicio, fim;
    Decimal servicos, deducoes;
    for (std::size_t i = 0; i < notas.Count(); ++i) {
      const auto& n = notas.Items(i).NFSe;
      // The first note seeds both ends; without that, inicio would keep its empty starting date,
      // which lies before real ones. Notes of 5, 3 and 9 March give a period from 3 to 9 March.
      if (i == 0 || n.DataEmissao < inicio) inicio = n.DataEmissao;
      if (i == 0 || fim < n.DataEmissao) fim = n.DataEmissao;
      for (const auto& item : n.Servico.ItemServico) {
        // The lot's totals are summed over the items of the notes: items of 400.00 and 600.00 in
        // two notes give 1000.00, which TotalDoLote then formats.
        servicos += item.ValorTotal;
        deducoes += item.ValorDeducoes;
      }
    }
    // The sender is the issuer: its name as configured, else as its RPS gives it.
    std::string razao = rtl::Trim(Emitente().RazSocial);
    if (razao.empty() && notas.Count() > 0) razao = rtl::Trim(notas.Items(0).NFSe.Prestador.RazaoSocial);
    razao = rtl::RemoveAccents(razao);
    // Runs after the accents are removed, so an accented letter arrives as its plain form and is
    // kept. What is still outside the printable ASCII range becomes a space, except backspace and
    // the line-break characters. The cast is needed because char may be signed and bytes above 127
    // would then be negative.
    for (char& c : razao)
      if ((static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) && c != '\b' && c != '\n' && c != '\r')
        c = ' ';
    const std::string& id = ConfigGeral().Identificador;
    // The opening and closing calls have to name the same message. The lot's id is "Lote_" with
    // the lot number, under the attribute name that the RPS ids use as well; p.Xml brings the RPS
    // elements, which go in unchanged.
    r.ArquivoEnvio = Raiz("ReqEnvioLoteRPS") + "<Cabecalho><CodCidade>" + CodCidade() + "</CodCidade><CPFCNPJRemetente>" +
                     Digitos(Emitente().CNPJ) + "</CPFCNPJRemetente><RazaoSocialRemetente>" + EscaparTags(razao) +
                     "</RazaoSocialRemetente><transacao>" + (notas.Transacao ? "true" : "false") + "</transacao><dtInicio>" +
                     rtl::FormatDateTime("yyyy-mm-dd", inicio) + "</dtInicio><dtFim>" + rtl::FormatDateTime("yyyy-mm-dd", fim) +
                     "</dtFim><QtdRPS>" + std::to_string(notas.Count()) + "</QtdRPS><ValorTotalServicos>" +
                     TotalDoLote(servicos) + "</ValorTotalServicos><ValorTotalDeducoes>" + TotalDoLote(deducoes) +
                     "</ValorTotalDeducoes><Versao>1</Versao><MetodoEnvio>WS</MetodoEnvio></Cabecalho><Lote " +
                     (id.empty() ? std::string("Id") : id) + "=\"Lote_" + EscaparTags(r.NumeroLote) + "\">" + p.Xml +
                     "</Lote>" + Fim("ReqEnvioLoteRPS");
  }

  void TratarRetornoEmitir(TNFSeEmiteResponse& r) override {
    // The nodes used below belong to doc, so it has to live until the method is done with them. A
    // null result means that Resposta has already recorded the error.
    const auto doc = Resposta(r, "RetornoEnvioLoteRPS");
    if (!doc) return;
    const auto* raiz = No(*doc, "RetornoEnvioLoteRPS");
    if (const auto* cab = xml::Filho(raiz, "Cabecalho")) {
      // Protocolo takes the number the service gave the lot, while r.NumeroLote keeps the sender's
      // own. PrepararConsultaLoteRps later sends Protocolo.
      r.Protocolo = xml::Texto(cab, "NumeroLote");
      // Resposta has read the messages directly under the reply element; those inside Cabecalho
      // need this second call.
      LerMensagensErro(cab, r);
    }
    // Only the first pair of keys is copied to the response, whose fields hold one RPS and one
    // note.
    if (const auto* chave = xml::Filho(xml::Filho(raiz, "ChavesNFSeRPS"), "ChaveNFSeRPS")) {
      r.SerieRps = xml::Texto(xml::Filho(chave, "ChaveRPS"), "SerieRPS");
      r.NumeroRps = xml::Texto(xml::Filho(chave, "ChaveRPS"), "NumeroRPS");
      r.NumeroNota = xml::Texto(xml::Filho(chave, "ChaveNFe"), "NumeroNFe");
      r.CodigoVerificacao = xml::Texto(xml::Filho(chave, "ChaveNFe"), "CodigoVerificacao");
    }
    Concluir(r);
    // A lot taken in is known by the number the service gave it, which its query asks for.
    if (r.Sucesso && r.Protocolo.empty() && r.NumeroNota.empty()) {
      // Concluir has already given its verdict, so Sucesso is taken back by hand. A note number
      // alone is enough to avoid this error, since a lot answered with its note needs no later
      // query.
      Erro(r, "X212", "Número do lote não retornado.");
      r.Sucesso = false;
    }
  }

  void PrepararConsultaLoteRps(TNFSeConsultaLoteRpsResponse& r) override {
    if (r.NumeroLote.empty()) return Erro(r, "X111", "Número do Lote não informado.");
    // The NumeroLote element carries r.Protocolo, the field where TratarRetornoEmitir stores the
    // number given by the service.
    r.ArquivoEnvio = Raiz("ReqConsultaLote") + "<Cabecalho><CodCidade>" + CodCidade() + "</CodCidade><CPFCNPJRemetente>" +
                     Digitos(Emitente().CNPJ) + "</CPFCNPJRemetente><Versao>1</Versao><NumeroLote>" +
                     EscaparTags(r.Protocolo) + "</NumeroLote></Cabecalho>" + Fim("ReqConsultaLote");
  }
  void TratarRetornoConsultaLoteRps(TNFSeConsultaLoteRpsResponse& r) override {
    const auto doc = Resposta(r, "RetornoConsultaLote");
    if (!doc) return;
    const auto* no = No(*doc, "RetornoConsultaLote");
    if (const auto* cab = xml::Filho(no, "Cabecalho")) {
      LerMensagensErro(cab, r);
      r.Protocolo = xml::Texto(cab, "NumeroLote");
      r.Data = xml::DataHora(cab, "DataEnvioLote");
    }
    const auto notas = Filhos(xml::Filho(no, "ListaNFSe"), "ConsultaNFSe");
    // Each note gets its own entry in Resumos. The single fields of the response are overwritten
    // on each turn and so end with the data of the last note, while the list keeps them all.
    for (const auto* nota : notas) {
      auto& s = r.Resumos.New();
      s.NumeroNota = r.NumeroNota = xml::Texto(nota, "NumeroNFe");
      s.CodigoVerificacao = r.CodigoVerificacao = xml::Texto(nota, "CodigoVerificacao");
      s.NumeroRps = r.NumeroRps = xml::Texto(nota, "NumeroRPS");
      s.SerieRps = r.SerieRps = xml::Texto(nota, "SerieRPS");
      s.Link = xml::Texto(nota, "URLNotaFiscal");
      TrocarTodas(s.Link, "&amp;", "&");
    }
    // The error is added only when nothing else explains the missing notes: no error was read, and
    // there are no more alerts than before the answer.
    if (notas.empty() && r.Erros.Count() == 0 && r.Alertas.Count() == alertasDoPedido_) Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
    Concluir(r);
  }

  void PrepararConsultaNFSeporRps(TNFSeConsultaNFSeporRpsResponse& r) override {
    if (r.NumeroRps.empty()) return Erro(r, "X102", "Número do RPS não informado.");
    if (r.SerieRps.empty()) return Erro(r, "X103", "Série do Rps não informada.");
    r.ArquivoEnvio = Raiz("ReqConsultaNFSeRPS") + CabecalhoSemTransacao() + "<Lote><RPSConsulta><RPS>"
                     "<InscricaoMunicipalPrestador>" + Digitos(Emitente().InscMun) + "</InscricaoMunicipalPrestador>"
                     "<NumeroRPS>" + EscaparTags(r.NumeroRps) + "</NumeroRPS><SeriePrestacao>" + EscaparTags(r.SerieRps) +
                     "</SeriePrestacao></RPS></RPSConsulta></Lote>" + Fim("ReqConsultaNFSeRPS");
  }
  void TratarRetornoConsultaNFSeporRps(TNFSeConsultaNFSeporRpsResponse& r) override {
    // The true lets LerNotas take the numbers from the note's own fields when the key elements
    // lack them.
    LerNotas(r, "RetornoConsultaNFSeRPS", "NotasConsultadas", true);
  }

  // The notes of an emission period (the generic query by number comes here).
  void PrepararConsultaNFSeporNumero(TNFSeConsultaNFSeResponse& r) override {
    const auto& i = r.InfConsultaNFSe;
    // The query works by period, so both dates are required; a date without a value has a serial
    // of 0 and is refused. The response is then given the method tmConsultarNFSe, matching the
    // ReqConsultaNotas message it carries.
    if (i.DataInicial.toSerial() <= 0) return Erro(r, "X115", "Data Inicial não informada.");
    if (i.DataFinal.toSerial() <= 0) return Erro(r, "X116", "Data Final não informada.");
    r.Metodo = tmConsultarNFSe;
    r.ArquivoEnvio = Raiz("ReqConsultaNotas") + "<Cabecalho><CodCidade>" + CodCidade() + "</CodCidade><CPFCNPJRemetente>" +
                     Digitos(Emitente().CNPJ) + "</CPFCNPJRemetente><InscricaoMunicipalPrestador>" +
                     Digitos(Emitente().InscMun) + "</InscricaoMunicipalPrestador><dtInicio>" +
                     rtl::FormatDateTime("yyyy-mm-dd", i.DataInicial) + "</dtInicio><dtFim>" +
                     rtl::FormatDateTime("yyyy-mm-dd", i.DataFinal) + "</dtFim><Versao>1</Versao></Cabecalho>" +
                     Fim("ReqConsultaNotas");
  }
  void TratarRetornoConsultaNFSeporNumero(TNFSeConsultaNFSeResponse& r) override {
    LerNotas(r, "RetornoConsultaNotas", "Notas", false);
  }

  void PrepararCancelaNFSe(TNFSeCancelaNFSeResponse& r) override {
    const auto& i = r.InfCancelamento;
    // Number, verification code and reason all go into the message. The first one missing is
    // reported with its own error, and the return leaves ArquivoEnvio unwritten.
    if (i.NumeroNFSe.empty()) return Erro(r, "X108", "Número da NFSe não informado.");
    if (i.CodVerificacao.empty()) return Erro(r, "X117", "Código de Verificação/Validação não informado.");
    if (i.MotCancelamento.empty()) return Erro(r, "X110", "Motivo do Cancelamento não informado.");
    r.ArquivoEnvio = Raiz("ReqCancelamentoNFSe") + CabecalhoSemTransacao() + "<Lote><Nota><InscricaoMunicipalPrestador>" +
                     Digitos(Emitente().InscMun) + "</InscricaoMunicipalPrestador><NumeroNota>" + EscaparTags(i.NumeroNFSe) +
                     "</NumeroNota><CodigoVerificacao>" + EscaparTags(i.CodVerificacao) +
                     "</CodigoVerificacao><MotivoCancelamento>" + EscaparTags(i.MotCancelamento) +
                     "</MotivoCancelamento></Nota></Lote>" + Fim("ReqCancelamentoNFSe");
  }
  void TratarRetornoCancelaNFSe(TNFSeCancelaNFSeResponse& r) override {
    const auto doc = Resposta(r, "RetornoCancelamentoNFSe");
    if (!doc) return;
    const auto* no = No(*doc, "RetornoCancelamentoNFSe");
    if (const auto* cab = xml::Filho(no, "Cabecalho")) LerMensagensErro(cab, r);
    const auto notas = Filhos(xml::Filho(no, "NotasCanceladas"), "Nota");
    auto& lista = Owner().NotasFiscais();
    for (const auto* nota : notas) {
      const std::string numero = xml::Texto(nota, "NumeroNota"), rps = xml::Texto(nota, "NumeroRPS");
      // The note's number has priority and the RPS number is used only without it. A note with
      // neither is passed over on the next line, because nothing tells which one it is. With a
      // number that no loaded note has, alvo stays null. For several notes, RetCancelamento ends
      // with the number of the last one loaded.
      TNotaFiscal* alvo = numero.empty() ? (rps.empty() ? nullptr : lista.FindByRps(rps)) : lista.FindByNFSe(numero);
      if (numero.empty() && rps.empty()) continue;
      SalvarXmlNfse(*CarregarXmlNfse(alvo, fiscal::XmlDe(nota)));
      r.RetCancelamento.NumeroNota = numero;
    }
    if (notas.empty() && r.Erros.Count() == 0 && r.Alertas.Count() == alertasDoPedido_) Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
    Concluir(r);
  }

  void PrepararConsultarSeqRps(TNFSeConsultarSeqRpsResponse& r) override {
    if (Emitente().InscMun.empty()) return Erro(r, "X129", "Emitente.InscMun não informada.");
    if (Emitente().CNPJ.empty()) return Erro(r, "X130", "Emitente.CNPJ não informado.");
    r.ArquivoEnvio = Raiz("ConsultaSeqRps") + "<Cabecalho><CodCid>" + CodCidade() + "</CodCid><IMPrestador>" +
                     EscaparTags(Emitente().InscMun) + "</IMPrestador><CPFCNPJRemetente>" + Digitos(Emitente().CNPJ) +
                     "</CPFCNPJRemetente><Versao>1</Versao></Cabecalho>" + Fim("ConsultaSeqRps");
  }
  void TratarRetornoConsultarSeqRps(TNFSeConsultarSeqRpsResponse& r) override {
    const auto doc = Resposta(r, "RetornoConsultaSeqRps");
    if (!doc) return;
    const auto* cab = xml::Filho(No(*doc, "RetornoConsultaSeqRps"), "Cabecalho");
    // Returns without Concluir: Resposta has already set Sucesso to false, and without the header
    // there is no last number to report.
    if (!cab) return Erro(r, "X202", "Resposta sem o número do último RPS (Cabecalho).");
    LerMensagensErro(cab, r);
    r.CodCid = xml::Texto(cab, "CodCid");
    r.CPFCNPJRemetente = xml::Texto(cab, "CPFCNPJRemetente");
    r.IMPrestador = xml::Texto(cab, "IMPrestador");
    r.NroUltimoRps = xml::Inteiro(cab, "NroUltimoRps");
    Concluir(r);
  }

 private:
  std::size_t alertasDoPedido_ = 0;  // the alerts the response held before its answer was read

  const TEmitenteConfNFSe& Emitente() { return Owner().Configuracoes().Geral().Emitente; }
  std::string CodCidade() { return CodIBGEToCodSIAFI(Owner().Configuracoes().Geral().CodigoMunicipio()); }

  // The start tag of a message: the lot namespace under its prefix, the RPS types', and
  // the schema's location.
  std::string Raiz(const std::string& nome) {
    // The name serves twice: "ReqConsultaLote" opens the element ns1:ReqConsultaLote and ends the
    // schema location with ReqConsultaLote.xsd. Fim has to be called with the same name, and both
    // take the prefix from the configuration, so the tags match if it changes.
    const auto& m = ConfigMsgDados();
    return "<" + m.Prefixo + ":" + nome + " xmlns:" + m.Prefixo + "=\"" + kNsLote + "\" xmlns:" + m.PrefixoTS + "=\"" +
           kNsTipos + "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\"" + kNsLote + " " +
           kBase + "/WsNFe2/xsd/" + nome + ".xsd\">";
  }
  std::string Fim(const std::string& nome) { return "</" + ConfigMsgDados().Prefixo + ":" + nome + ">"; }
  std::string CabecalhoSemTransacao() {
    return "<Cabecalho><CodCidade>" + CodCidade() + "</CodCidade><CPFCNPJRemetente>" + Digitos(Emitente().CNPJ) +
           "</CPFCNPJRemetente><transacao>false</transacao><Versao>1</Versao></Cabecalho>";
  }

  static std::vector<const _xmlNode*> Filhos(const _xmlNode* no, std::string_view nome) {
    std::vector<const _xmlNode*> r;
    for (const xmlNode* c = no ? no->children : nullptr; c; c = c->next)
      if (c->type == XML_ELEMENT_NODE && fiscal::NomeLocal(c) == nome) r.push_back(c);
    return r;
  }
  // The reply element: the root of that name, or the root's child.
  static const _xmlNode* No(const fiscal::TDocumentoXml& doc, std::string_view nome) {
    const auto* raiz = doc.Raiz();
    return raiz && fiscal::NomeLocal(raiz) == nome ? raiz : xml::Filho(raiz, nome);
  }

  // The answer parsed when it holds the reply element expected, with the errors and
  // alerts of that element read; an empty answer or another document is an error.
  std::unique_ptr<fiscal::TDocumentoXml> Resposta(TNFSeWebserviceResponse& r, std::string_view nome) {
    // The response counts as failed until Concluir says otherwise, so an early return needs no
    // further step. The alerts are counted before the messages of the answer are read; counted
    // later, the service's own alerts would pass for earlier ones and Concluir would report
    // success.
    r.Sucesso = false;
    alertasDoPedido_ = r.Alertas.Count();
    if (rtl::Trim(r.ArquivoRetorno).empty()) {
      Erro(r, "X201", "WebService retornou um XML vazio.");
      return nullptr;
    }
    std::unique_ptr<fiscal::TDocumentoXml> doc;
    // A text that cannot be parsed becomes error X999 in the response instead of an exception that
    // leaves the method.
    try {
      doc = std::make_unique<fiscal::TDocumentoXml>(r.ArquivoRetorno);
    } catch (const std::exception& e) {
      Erro(r, "X999", std::string("Erro de Conexão: ") + e.what());
      return nullptr;
    }
    const auto* no = No(*doc, nome);
    if (!no) {
      Erro(r, "X202", "Resposta do serviço não encontrada! (" + std::string(nome) + ")");
      return nullptr;
    }
    LerMensagensErro(no, r);
    return doc;
  }
  // A success only without errors and without alerts of the answer (the writer's own
  // alerts of the RPS sent are not the service's).
  void Concluir(TNFSeWebserviceResponse& r) const {
    r.Sucesso = r.Erros.Count() == 0 && r.Alertas.Count() == alertasDoPedido_;
  }

  // The "Erro" items of the node's "Erros" (or of the node itself), and the "Alerta"
  // items of its "Alertas".
  static void LerMensagensErro(const _xmlNode* no, TNFSeWebserviceResponse& r) {
    // Where there is no "Erros" group the items are looked for directly under the node, and the
    // alerts below follow the same rule. Because only direct children are seen, replies with
    // messages at two levels need one call for the reply element and one for its Cabecalho.
    const auto* erros = xml::Filho(no, "Erros") ? xml::Filho(no, "Erros") : no;
    for (const auto* e : Filhos(erros, "Erro")) {
      const std::string codigo = xml::Texto(e, "Codigo");
      std::string descricao = xml::Texto(e, "Descricao");
      if (codigo.empty() && descricao.empty()) continue;
      // An item with a code but no description takes its whole text as description, so that the
      // message is not blank; an item with neither was passed over above.
      if (descricao.empty()) descricao = rtl::Trim(fiscal::TextoDe(e));
      const auto* rps = xml::Filho(e, "ChaveRPS");
      // The third argument names the RPS concerned, for example "RPS 15", or stays empty when the
      // error has no key.
      r.Erro(codigo, descricao, rps ? "RPS " + xml::Texto(rps, "NumeroRPS") : "");
    }
    const auto* alertas = xml::Filho(no, "Alertas") ? xml::Filho(no, "Alertas") : no;
    for (const auto* a : Filhos(alertas, "Alerta")) {
      const std::string codigo = xml::Texto(a, "Codigo"), descricao = xml::Texto(a, "Descricao");
      if (codigo.empty() && descricao.empty()) continue;
      auto& item = r.Alertas.New();
      item.Codigo = codigo;
      item.Descricao = descricao.empty() ? rtl::Trim(fiscal::TextoDe(a)) : descricao;
    }
  }

  // The note of the component with this RPS number and series (the series as written:
  // "NF" for none); none when no RPS is named.
  TNotaFiscal* NotaDoRps(const std::string& rps, const std::string& serie) {
    auto& notas = Owner().NotasFiscais();
    // An empty RPS number keeps the loop from running, so notes without a number are not matched
    // by accident. Numbers are compared by their digits. An empty series in the answer accepts the
    // first note with that number, while "NF" matches a note whose series is "NF" or empty.
    for (std::size_t i = 0; i < notas.Count() && !rps.empty(); ++i) {
      const auto& id = notas.Items(i).NFSe.IdentificacaoRps;
      if (Digitos(id.Numero) == Digitos(rps) && (serie.empty() || (id.Serie.empty() ? "NF" : id.Serie) == serie))
        return &notas.Items(i);
    }
    return nullptr;
  }

  // Each "Nota" of the list into the note of its RPS (number and series), else of its
  // number, else a new note.
  void LerNotas(TNFSeWebserviceResponse& r, std::string_view nome, std::string_view lista, bool numerosDaNota) {
    const auto doc = Resposta(r, nome);
    if (!doc) return;
    const auto notas = Filhos(xml::Filho(No(*doc, nome), lista), "Nota");
    auto& componente = Owner().NotasFiscais();
    for (const auto* nota : notas) {
      std::string rps = xml::Texto(xml::Filho(nota, "ChaveRPS"), "NumeroRPS");
      std::string numero = xml::Texto(xml::Filho(nota, "ChaveNFe"), "NumeroNFe");
      // The fallback to the note's own fields is open only to the query by RPS; the query by
      // period relies on the key elements alone.
      if (numerosDaNota && rps.empty()) rps = xml::Texto(nota, "NumeroRPS");
      if (numerosDaNota && numero.empty()) numero = xml::Texto(nota, "NumeroNota");
      const std::string serie = xml::Texto(nota, "SerieRPS");
      TNotaFiscal* alvo = NotaDoRps(rps, serie);
      // The number is tried only when the RPS led to no note, and only when it has text; otherwise
      // an empty number would match the first loaded note that has not been issued yet.
      for (std::size_t i = 0; i < componente.Count() && !alvo && !numero.empty(); ++i)
        if (componente.Items(i).NFSe.Numero == numero) alvo = &componente.Items(i);
      SalvarXmlNfse(*CarregarXmlNfse(alvo, fiscal::XmlDe(nota)));
      // The first note with a number fills the response and later ones leave it alone, unlike the
      // lot query, where the last one stands.
      if (r.NumeroNota.empty()) {
        r.NumeroNota = numero;
        r.NumeroRps = rps;
      }
    }
    if (notas.empty() && r.Erros.Count() == 0 && r.Alertas.Count() == alertasDoPedido_) Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
    Concluir(r);
  }
};

// Shares the writer, the reader, the messages and the reading of replies with ISSDSF and replaces
// only the send mode and the service client. The mode is set after the inherited configuration,
// which has chosen the synchronous one.
class TRUDaNFSeProviderSiat : public TRUDaNFSeProviderISSDSF {
 public:
  using TRUDaNFSeProviderISSDSF::TRUDaNFSeProviderISSDSF;
  void Configuracao() override {
    TRUDaNFSeProviderISSDSF::Configuracao();
    ConfigGeral().ModoEnvio = meLoteAssincrono;
  }

 protected:
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    // Unlike the table of ISSDSF, each row here names a further result element beside the one
    // ending in "Return". The false at the end sends the message escaped instead of in CDATA.
    return std::make_unique<TRUDaNFSeXWebserviceISSDSF>(
        Owner(), metodo, GetWebServiceURL(metodo), NameSpaceDoAmbiente(),
        std::initializer_list<TRUDaNFSeXWebserviceISSDSF::Op>{{"Recepcionar", "enviar", "RetornoEnvioLoteRPS"},
                                                               {"ConsultarLote", "consultarLote", "RetornoConsultaLote"},
                                                               {"ConsultarNFSe", "consultarNota", "RetornoConsultaNotas"},
                                                               {"Cancelar", "cancelar", "RetornoCancelamentoNFSe"}},
        false);
  }
};

}  // namespace

NFSE_PROVEDOR(ISSDSF) {
  // The second registration runs only if the first one succeeded, and the result is true when both
  // did.
  return RegistrarProvider<TRUDaNFSeProviderISSDSF>(proISSDSF) && RegistrarProvider<TRUDaNFSeProviderSiat>(proSiat);
}

}  // namespace nfse
