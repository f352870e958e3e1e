// SigISS (layouts 1.00 and 1.03 of its own): one RPS at a time as a "GerarNota" document whose
// DescricaoRps carries every field, the company's login included, posted to an RPC-style
// SOAP 1.1 service; the query of one note by number and its cancellation. The SOAP action
// and the envelope's "urn" namespace are the municipality's SoapAction setting; 1.03's
// messages are in the municipality's NameSpace.
#include <libxml/tree.h>

#include <cstdio>

#include "fiscal/xml/DocumentoXml.h"
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXGravarXml.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXProviderProprio.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"
#include "platform/rtl/text.h"

namespace nfse {
namespace {

using fiscal::tcDe2;
using fiscal::tcDe4;
using fiscal::tcInt;
using fiscal::tcStr;

// Namespace of the 1.00 messages: the query and the cancellation write it directly, and
// Configuracao hands it to SetXmlNameSpace. The 1.03 query and cancellation take theirs from
// NameSpaceDoAmbiente instead.
constexpr const char* kNsSigISS = "urn:sigiss_ws";

// Pads to two digits with a zero: 3 gives "03", 12 gives "12". A longer number is not cut, and the
// 12 bytes hold the longest 32-bit int, its sign and the terminator.
std::string DoisDigitos(int v) {
  char b[12];
  std::snprintf(b, sizeof b, "%02d", v);
  return b;
}

// A date of the service's answers: "05-Mar-2024", "05 Mar 2024" (a day, an English month
// name and a year, in any order), or "2024-03-05" and "05/03/2024". Null when it is none.
rtl::DateTime DataSigISS(const std::string& texto) {
  // Eleven characters are exactly "05-Mar-2024", so a time that follows is dropped. For
  // "2024-03-05 10:20" the eleventh is the blank, which the trim removes.
  const std::string t = rtl::Trim(texto.substr(0, 11));
  if (t.empty()) return {};
  // Whatever DataDiaMesAno recognises is returned as it stands; the word-by-word scan below is for
  // the forms with a month name.
  if (const auto d = xml::DataDiaMesAno(t); !d.isNull()) return d;
  static const char* kMeses[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  std::string s = rtl::UpperCase(t);
  // With hyphens turned into blanks, one splitting loop serves both "05-MAR-2024" and "05 MAR
  // 2024". The text is already in upper case, as the month table requires.
  TrocarTodas(s, "-", " ");
  // Zero means "not found yet" for the three parts, and the tests in the loop rely on it: a part
  // once found is not replaced by a later word.
  int dia = 0, mes = 0, ano = 0;
  std::size_t i = 0;
  // Takes one word per turn and moves i past the blank that ended it. Two blanks in a row give an
  // empty word, which is skipped; the last word has no blank after it, so i jumps to the end and
  // the loop stops.
  while (i < s.size()) {
    const auto fim = s.find(' ', i);
    const std::string w = s.substr(i, fim == std::string::npos ? std::string::npos : fim - i);
    i = fim == std::string::npos ? s.size() : fim + 1;
    if (w.empty()) continue;
    // A word that Digitos leaves unchanged is a number, so a day or a year; anything else is tried
    // as a month name.
    if (Digitos(w) == w) {
      const int n = std::atoi(w.c_str());
      // The first number from 1 to 31 is the day. A later one is the year if the month is known or
      // it exceeds 12: in "MAR 05 24", 5 is the day and 24 becomes 2024, while in "2024 MAR 05"
      // 2024 cannot be a day and is the year at once. Short years below 32 get 2000 added and
      // those from 32 to 999 get 1900, so 95 is 1995.
      if (n >= 1 && n <= 31 && dia == 0)
        dia = n;
      else if (n > 0 && ano == 0 && (mes > 0 || n > 12))
        ano = n < 32 ? n + 2000 : n < 1000 ? n + 1900 : n;
      continue;
    }
    // Compares the start of the word, so "MARCH" matches as well as "MAR". The first month found
    // stays, because mes is then no longer zero.
    for (int m = 0; m < 12; ++m)
      if (mes == 0 && w.rfind(kMeses[m], 0) == 0) mes = m + 1;
  }
  const rtl::Date d{ano == 0 ? 1980 : ano, mes == 0 ? 1 : mes, dia == 0 ? 1 : dia};
  return d.isValid() ? rtl::DateTime{d, {}} : rtl::DateTime{};
}

// Writes the 1.00 document. GerarXml makes the frame and calls the virtual GerarDescricaoRps for
// the fields, which is the part 1.03 replaces; the small helpers below are shared by both layouts.
// Senha, and for 1.03 Usuario, must be set before GerarXml runs, since they are written into the
// document.
class TNFSeW_SigISS : public TNFSeWClass {
 public:
  using TNFSeWClass::TNFSeWClass;
  // Builds the text in Gerador and gives the note its identifier on the way. It has no failing
  // return: the result is true whatever the fields hold, so a caller cannot use it to tell whether
  // the note is complete.
  bool GerarXml() override {
    Configuracao();
    Gerador.Opcoes.QuebraLinha = provider_.ConfigGeral().QuebradeLinha;
    // Applies to the amounts written from here on, which therefore carry a decimal comma. It has
    // to be set before the first field is written.
    Gerador.Opcoes.DecimalChar = ',';
    // Gerador outlives the call, so its alerts and text are emptied first; otherwise a second run
    // of the same writer would start with those of the previous one.
    Gerador.ListaDeAlertas.clear();
    Gerador.ArquivoFormatoXML.clear();
    auto& n = *NFSe;
    // Left-pads number and series to 15 characters: number 123 with series "A1" gives ten zeros
    // and "123A1". The 15 zeros in front guarantee that the size is at least 15, so the
    // subtraction below cannot wrap; a longer identifier loses characters on its left.
    const std::string id = std::string(15, '0') + Digitos(n.IdentificacaoRps.Numero) + n.IdentificacaoRps.Serie;
    n.InfID.ID = id.substr(id.size() - 15);
    // The namespace is passed as part of the opening tag's text, which is why the matching closing
    // call names the element alone.
    Gerador.wGrupo("GerarNota xmlns=\"" + provider_.ConfigMsgDados().XmlRps.xmlns + "\"");
    Gerador.wGrupo("DescricaoRps");
    GerarDescricaoRps();
    Gerador.wGrupo("/DescricaoRps");
    Gerador.wGrupo("/GerarNota");
    return true;
  }

 protected:
  // The order of the calls is the order of the elements in the document, so a new field must go in
  // at its place and not at the end. An occurrence of 0 marks an optional field, 1 one that is
  // required.
  virtual void GerarDescricaoRps() {
    const auto& n = *NFSe;
    const auto& v = n.Servico.Valores;
    const auto& t = n.Tomador;
    Texto("ccm", 15, 0, Digitos(n.Prestador.IdentificacaoPrestador.InscricaoMunicipal));
    Texto("cnpj", 14, 1, Digitos(n.Prestador.IdentificacaoPrestador.CpfCnpj));
    Texto("senha", 10, 1, Senha, "Senha");
    Texto("crc", 10, 1, n.Prestador.crc);
    Texto("crc_estado", 2, 1, n.Prestador.crc_estado);
    Valor("aliquota_simples", 0, v.AliquotaSN);
    // The issuer's own number for the note; LerXmlNfse and LerXmlRps read it back under the same
    // name.
    wInteiro("#1", "id_sis_legado", 1, 15, 0, n.id_sis_legado);
    Texto("servico", 15, 1, Digitos(n.Servico.CodigoTributacaoMunicipio));
    Obra();
    Texto("situacao", 2, 1, provider_.SituacaoTribToStr(n.SituacaoTrib));
    Valor("valor", 1, v.ValorServicos);
    Valor("base", 1, v.BaseCalculo);
    Texto("descricaoNF", 150, 1, n.Servico.Discriminacao);
    Texto("tomador_tipo", 1, 1, provider_.TipoPessoaToStr(t.IdentificacaoTomador.Tipo));
    Texto("tomador_cnpj", 15, 1, Digitos(t.IdentificacaoTomador.CpfCnpj));
    Texto("tomador_email", 100, 0, t.Contato.Email);
    Texto("tomador_ie", 15, 0, t.IdentificacaoTomador.InscricaoEstadual);
    Texto("tomador_im", 15, 0, t.IdentificacaoTomador.InscricaoMunicipal);
    Texto("tomador_razao", 100, 1, t.RazaoSocial);
    Texto("tomador_fantasia", 100, 1, t.NomeFantasia);
    Endereco();
    // A trNFConjugada note does not get the rps_ fields here. The same date, DataEmissaoRps, goes
    // out at the end of the document instead, as the day, month and year of the service.
    const bool conjugada = n.IdentificacaoRps.Tipo == trNFConjugada;
    if (!conjugada) Rps();
    Texto("rps_substituido", 15, 1, Digitos(n.RpsSubstituido.Numero), "Numero do RPS Substituido");
    Texto("outro_municipio", 7, 1, Digitos(n.Servico.CodigoMunicipio));
    Texto("cod_outro_municipio", 7, 1, Digitos(n.Servico.CodigoMunicipio));
    Valor("retencao_iss", 1, v.ValorIssRetido);
    Valor("pis", 1, v.ValorPis);
    Valor("cofins", 1, v.ValorCofins);
    Valor("inss", 1, v.ValorInss);
    Valor("irrf", 1, v.ValorIr);
    Valor("csll", 1, v.ValorCsll);
    if (conjugada) {
      const auto& d = n.DataEmissaoRps.date;
      // A null date must become empty text and not formatted numbers, so the test comes before
      // each part is converted. 5 March 2024 is written as "05", "03" and "2024".
      Texto("dia_prest_servico", 2, 0, n.DataEmissaoRps.isNull() ? "" : DoisDigitos(d.day));
      Texto("mes_prest_servico", 2, 0, n.DataEmissaoRps.isNull() ? "" : DoisDigitos(d.month));
      Texto("ano_prest_servico", 4, 0, n.DataEmissaoRps.isNull() ? "" : std::to_string(d.year));
    }
  }

  // Fixes what the text fields have in common (the type, the "#1" identifier and the minimum size
  // of 1), so a call states just the tag, the maximum size, the occurrence and the value.
  void Texto(std::string_view tag, int max, int ocorrencias, const std::string& valor, std::string_view descricao = "") {
    Gerador.wCampo(tcStr, "#1", tag, 1, max, ocorrencias, valor, descricao);
  }
  // Amounts go out in the four-decimal format tcDe4. A value needing another format has to call
  // wValor itself, as the 1.03 rate does.
  void Valor(std::string_view tag, int ocorrencias, Decimal v) { wValor(tcDe4, "#1", tag, 1, 15, ocorrencias, v); }
  void Obra() {
    Texto("codigo_obra", 15, 0, NFSe->ConstrucaoCivil.CodigoObra, "Código da Obra");
    Texto("obra_art", 15, 0, NFSe->ConstrucaoCivil.Art, "Arte");
  }
  // The customer's address, with the phone at the end although it comes from Contato and not from
  // Endereco. Both layouts call this right after the customer's names, so a change here alters
  // both documents.
  void Endereco() {
    const auto& e = NFSe->Tomador.Endereco;
    Texto("tomador_endereco", 100, 1, e.Endereco);
    Texto("tomador_numero", 100, 1, e.Numero);
    Texto("tomador_complemento", 50, 0, e.Complemento);
    Texto("tomador_bairro", 100, 1, e.Bairro);
    Texto("tomador_CEP", 8, 1, Digitos(e.CEP));
    Texto("tomador_cod_cidade", 7, 1, Digitos(e.CodigoMunicipio));
    Texto("tomador_fone", 15, 0, NFSe->Tomador.Contato.Telefone);
  }
  // Number, series, type and date of the RPS, the date split into three fields. They are optional,
  // and a null date gives three empty texts. The 1.00 layout calls this unless the note is
  // trNFConjugada; 1.03 calls it unconditionally.
  void Rps() {
    const auto& n = *NFSe;
    const auto& d = n.DataEmissaoRps.date;
    const bool semData = n.DataEmissaoRps.isNull();
    Texto("rps_num", 15, 0, Digitos(n.IdentificacaoRps.Numero));
    Texto("rps_serie", 3, 0, n.IdentificacaoRps.Serie);
    Texto("rps_tipo", 1, 0, provider_.TipoRPSToStr(n.IdentificacaoRps.Tipo));
    Texto("rps_dia", 2, 0, semData ? "" : DoisDigitos(d.day));
    Texto("rps_mes", 2, 0, semData ? "" : DoisDigitos(d.month));
    Texto("rps_ano", 4, 0, semData ? "" : std::to_string(d.year));
  }
};

// 1.03: the login's user, the ordinary rate, the place of service and of incidence; the
// withheld amounts optional; the RPS always identified.
class TNFSeW_SigISS103 : public TNFSeW_SigISS {
 public:
  using TNFSeW_SigISS::TNFSeW_SigISS;

 protected:
  // Replaces the 1.00 list altogether and does not call it, so a field added there does not reach
  // 1.03. Besides its extra fields it has another order, with the taxes before the description,
  // and another tag for the income tax: "ir" where 1.00 has "irrf".
  void GerarDescricaoRps() override {
    const auto& n = *NFSe;
    const auto& v = n.Servico.Valores;
    const auto& t = n.Tomador;
    Texto("ccm", 15, 0, Digitos(n.Prestador.IdentificacaoPrestador.InscricaoMunicipal));
    Texto("cnpj", 14, 1, Digitos(n.Prestador.IdentificacaoPrestador.CpfCnpj));
    // The login's user goes out as digits only, so a CPF typed with dots and a hyphen is accepted.
    Texto("cpf", 14, 1, Digitos(Usuario));
    Texto("senha", 10, 1, Senha, "Senha");
    // Bypasses Valor because the rate takes the two-decimal format, not the four decimals of the
    // amounts around it.
    wValor(tcDe2, "#1", "aliquota", 1, 15, 1, v.Aliquota);
    Texto("servico", 15, 1, Digitos(n.Servico.CodigoTributacaoMunicipio));
    Obra();
    Texto("situacao", 2, 1, provider_.SituacaoTribToStr(n.SituacaoTrib));
    Valor("valor", 1, v.ValorServicos);
    Valor("base", 1, v.BaseCalculo);
    Valor("ir", 0, v.ValorIr);
    Valor("pis", 0, v.ValorPis);
    Valor("cofins", 0, v.ValorCofins);
    Valor("csll", 0, v.ValorCsll);
    Valor("inss", 0, v.ValorInss);
    Valor("retencao_iss", 0, v.ValorIssRetido);
    Texto("cod_municipio_prestacao_servico", 7, 0, Digitos(n.Servico.CodigoMunicipio), "Código do Município");
    wInteiro("#1", "cod_pais_prestacao_servico", 4, 4, 0, n.Servico.CodigoPais, "Código do País");
    wInteiro("#1", "cod_municipio_incidencia", 7, 7, 0, n.Servico.MunicipioIncidencia, "Municipio de Incidencia");
    Texto("descricaoNF", 150, 1, n.Servico.Discriminacao);
    Texto("tomador_tipo", 1, 1, provider_.TipoPessoaToStr(t.IdentificacaoTomador.Tipo));
    Texto("tomador_cnpj", 15, 1, Digitos(t.IdentificacaoTomador.CpfCnpj));
    Texto("tomador_email", 100, 0, t.Contato.Email);
    Texto("tomador_ie", 15, 0, t.IdentificacaoTomador.InscricaoEstadual);
    Texto("tomador_im", 15, 0, t.IdentificacaoTomador.InscricaoMunicipal);
    Texto("tomador_razao", 100, 1, t.RazaoSocial);
    Endereco();
    Rps();
    Texto("rps_substituido", 15, 1, Digitos(n.RpsSubstituido.Numero), "Numero do RPS Substituido");
  }
};

// Fills NFSe from a document. LerXml prepares the text, sets tpXML and passes the root to one of
// three readers: the service's note, the note's image, or an RPS. The 1.03 provider inherits
// CriarLeitorXml, so both layouts read through this class.
class TNFSeR_SigISS : public TNFSeRClass {
 public:
  using TNFSeRClass::TNFSeRClass;
  // Throws when the text is blank or has no root element. In the other cases it returns true even
  // if the reader found none of its groups, so true means "parsed" and not "the note was filled".
  bool LerXml() override {
    Configuracao();
    if (rtl::Trim(Arquivo).empty()) throw fiscal::ERUDaDFeException("Arquivo xml não carregado.");
    CarregarIniParamsTab();
    Arquivo = NormatizarXml(Arquivo);
    tpXML = Arquivo.find("Nota") != std::string::npos          ? txmlNFSe
            : Arquivo.find("EspelhoNfse") != std::string::npos ? txmlEspelho
                                                               : txmlRPS;
    fiscal::TDocumentoXml doc(Arquivo);
    const auto* raiz = doc.Raiz();
    if (!raiz) throw fiscal::ERUDaDFeException("Arquivo xml vazio.");
    if (tpXML == txmlNFSe)
      LerXmlNfse(raiz);
    else if (tpXML == txmlEspelho)
      LerXmlEspelho(raiz);
    else
      LerXmlRps(raiz);
    return true;
  }

 private:
  // Completes a city from its code, so it must be called after CodigoMunicipio and UF have been
  // read. The name is replaced by the table's, but a state given by the document is kept;
  // LerXmlRps reads no state and so gets the table's.
  void Cidade(TEndereco& e) {
    std::string uf;
    e.xMunicipio = ObterNomeMunicipio(std::atoi(e.CodigoMunicipio.c_str()), uf);
    if (e.UF.empty()) e.UF = uf;
  }
  // The parser has already resolved one level of escaping; a link escaped twice still holds
  // escaped ampersands, which would spoil its parameters.
  static std::string SemEscape(std::string t) {
    TrocarTodas(t, "&amp;", "&");
    return t;
  }

  // The values are looked for under DadosNota, or directly under the root when there is no such
  // group, so a document whose root is the group itself can be read too.
  void LerXmlNfse(const _xmlNode* raiz) {
    const auto* g = xml::Filho(raiz, "DadosNota");
    if (!g) g = raiz;
    auto& n = *NFSe;
    n.SituacaoNfse = snNormal;
    // Stamped with the moment of reading, not with a value of the document: reading the same
    // stored note again gives another time.
    n.dhRecebimento = rtl::DateTime::now();
    n.id_sis_legado = xml::Inteiro(g, "id_sis_legado");
    n.CodigoVerificacao = xml::Texto(g, "autenticidade");
    n.Numero = xml::Texto(g, "nota");
    // The two dates go through DataSigISS because this answer may write them with an English month
    // name, unlike the image, whose date is read by xml::DataHora.
    n.DataEmissao = DataSigISS(xml::Texto(g, "dt_conversao"));
    n.DataEmissaoRps = DataSigISS(xml::Texto(g, "emissao_rps"));
    n.Link = SemEscape(xml::Texto(g, "LinkImpressao"));
    // The match is exact. Any other status, or none, leaves the snNormal set above.
    if (xml::Texto(g, "StatusNFe") == "Cancelada") n.SituacaoNfse = snCancelado;
    // Just the exact "NAO" means no; any other text, an empty one included, counts as yes. The
    // image is read the other way round, with "true" as the one text that means yes.
    n.OptanteSimplesNacional = xml::Texto(g, "OpcaoSimples") == "NAO" ? snNao : snSim;
    auto& vn = n.ValoresNfse;
    vn.ValorLiquidoNfse = xml::Valor(g, "valor");
    vn.BaseCalculo = xml::Valor(g, "base");
    vn.Aliquota = xml::Valor(g, "aliquota_atividade");
    vn.ValorIss = xml::Valor(g, "iss");
    n.Servico.ItemListaServico = xml::Texto(g, "servico");
    n.Servico.Discriminacao = ComQuebrasDeLinha(xml::Texto(g, "descricao"));
    auto& v = n.Servico.Valores;
    v.ValorServicos = vn.ValorLiquidoNfse;
    v.BaseCalculo = v.ValorServicos;
    v.Aliquota = vn.Aliquota;
    v.ValorIss = vn.ValorIss;
    // One element answers two questions: "NAO" says nothing was withheld, anything else is taken
    // as the amount withheld. "12,50" becomes "12.50" and is read as 12.5; a text that does not
    // parse still marks the tax as withheld, with an amount of zero.
    const std::string retido = xml::Texto(g, "ISSRetido");
    if (retido == "NAO") {
      v.IssRetido = stNormal;
    } else {
      v.IssRetido = stRetencao;
      std::string t = retido;
      TrocarTodas(t, ",", ".");
      v.ValorIssRetido = rtl::Decimal::parsePlain(t).value_or(Decimal());
    }
    // This method does not read the five federal taxes, so the sum uses what the note already
    // holds in them.
    v.RetencoesFederais = v.ValorPis + v.ValorCofins + v.ValorInss + v.ValorIr + v.ValorCsll;
    // The net amount is worked out here, not read. For services of 1000.00 with 50.00 of ISS
    // withheld and nothing else, it is 950.00, while the total below stays 1000.00 because
    // withholdings do not reduce it.
    v.ValorLiquidoNfse = v.ValorServicos - (v.RetencoesFederais + v.ValorDeducoes + v.ValorIssRetido +
                                            v.DescontoCondicionado + v.DescontoIncondicionado);
    v.ValorTotalNotaFiscal = v.ValorServicos - v.DescontoCondicionado - v.DescontoIncondicionado;
    auto& p = n.Prestador;
    p.RazaoSocial = xml::Texto(g, "prestador_razao");
    p.Endereco.Endereco = xml::Texto(g, "prestador_endereco");
    p.Endereco.Numero = xml::Texto(g, "prestador_numero");
    p.Endereco.Complemento = xml::Texto(g, "prestador_complemento");
    p.Endereco.Bairro = xml::Texto(g, "prestador_bairro");
    p.Endereco.xMunicipio = xml::Texto(g, "prestador_cidade");
    p.Endereco.UF = xml::Texto(g, "prestador_estado");
    p.Endereco.CEP = xml::Texto(g, "prestador_cep");
    p.Contato.Email = xml::Texto(g, "prestador_email");
    auto& t = n.Tomador;
    t.RazaoSocial = xml::Texto(g, "razao_tomador");
    t.IdentificacaoTomador.CpfCnpj = xml::Texto(g, "cnpj_tomador");
    t.Endereco.Endereco = xml::Texto(g, "endereco_tomador");
    t.Endereco.Numero = xml::Texto(g, "numero_tomador");
    t.Endereco.Complemento = xml::Texto(g, "complemento_tomador");
    t.Endereco.Bairro = xml::Texto(g, "bairro_tomador");
    t.Endereco.xMunicipio = xml::Texto(g, "cidade_tomador");
    t.Endereco.UF = xml::Texto(g, "estado_tomador");
    t.Endereco.CEP = xml::Texto(g, "cep_tomador");
    t.Contato.Email = xml::Texto(g, "email_tomador");
  }

  // Reads the note's image. Its two groups are independent: without IdentificacaoNfse the details
  // are still read, and without DadosNfse the number, date and status already set remain. If Nfse
  // itself is missing the note is left untouched.
  void LerXmlEspelho(const _xmlNode* raiz) {
    const auto* nfse = xml::Filho(raiz, "Nfse");
    if (!nfse) return;
    auto& n = *NFSe;
    if (const auto* id = xml::Filho(nfse, "IdentificacaoNfse")) {
      // The image gives one date, which serves as both the emission and the receipt.
      n.dhRecebimento = n.DataEmissao = xml::DataHora(id, "DataEmissao");
      n.Numero = xml::Texto(id, "Numero");
      n.CodigoVerificacao = xml::Texto(id, "CodigoVerificacao");
      n.Link = SemEscape(xml::Texto(id, "LinkImpressao"));
      // "1" is the one status taken as normal; any other text, or none, marks the note as
      // cancelled.
      n.SituacaoNfse = xml::Texto(id, "StatusNfse") == "1" ? snNormal : snCancelado;
    }
    const auto* d = xml::Filho(nfse, "DadosNfse");
    if (!d) return;
    auto& p = n.Prestador;
    p.RazaoSocial = xml::Texto(d, "PrestadorRazaoSocial");
    p.NomeFantasia = xml::Texto(d, "PrestadorNomeFantasia");
    p.IdentificacaoPrestador.InscricaoMunicipal = xml::Texto(d, "PrestadorInscricaoMunicipal");
    p.IdentificacaoPrestador.CpfCnpj = xml::Texto(d, "PrestadorCnpj");
    p.IdentificacaoPrestador.InscricaoEstadual = xml::Texto(d, "PrestadorInscricaoEstadual");
    p.Endereco.Endereco = xml::Texto(d, "PrestadorEndereco");
    p.Endereco.Numero = xml::Texto(d, "PrestadorNumero");
    p.Endereco.Complemento = xml::Texto(d, "PrestadorComplemento");
    p.Endereco.Bairro = xml::Texto(d, "PrestadorBairro");
    p.Endereco.CodigoMunicipio = xml::Texto(d, "PrestadorCodigoMunicipio");
    p.Endereco.UF = xml::Texto(d, "PrestadorUf");
    p.Endereco.CEP = xml::Texto(d, "PrestadorCep");
    // The code and the state were read just above, as Cidade needs them.
    Cidade(p.Endereco);
    auto& vn = n.ValoresNfse;
    vn.ValorLiquidoNfse = xml::Valor(d, "ValorLiquidoNfse");
    vn.BaseCalculo = xml::Valor(d, "BaseCalculo");
    vn.Aliquota = xml::Valor(d, "Aliquota");
    vn.ValorIss = xml::Valor(d, "ValorIss");
    n.Servico.Discriminacao = ComQuebrasDeLinha(xml::Texto(d, "Discriminacao"));
    auto& v = n.Servico.Valores;
    v.ValorServicos = xml::Valor(d, "ValorServicos");
    v.BaseCalculo = vn.BaseCalculo;
    v.Aliquota = vn.Aliquota;
    v.ValorIss = vn.ValorIss;
    v.ValorIr = xml::Valor(d, "ValorIr");
    v.ValorPis = xml::Valor(d, "ValorPis");
    v.ValorCofins = xml::Valor(d, "ValorCofins");
    v.ValorCsll = xml::Valor(d, "ValorCsll");
    v.ValorInss = xml::Valor(d, "ValorInss");
    // Withheld is the default: just the exact "false" gives stNormal.
    v.IssRetido = xml::Texto(d, "IssRetido") == "false" ? stNormal : stRetencao;
    // The net amount comes from the document here, whereas LerXmlNfse has to compute it.
    v.ValorLiquidoNfse = xml::Valor(d, "ValorLiquidoNfse");
    v.ValorTotalNotaFiscal = v.ValorServicos - v.DescontoCondicionado - v.DescontoIncondicionado;
    auto& t = n.Tomador;
    // The image carries a single name for the customer, so it fills both the legal and the trade
    // name.
    t.RazaoSocial = t.NomeFantasia = xml::Texto(d, "TomadorRazaoSocial");
    t.IdentificacaoTomador.CpfCnpj = xml::Texto(d, "TomadorCpfCnpj");
    t.IdentificacaoTomador.InscricaoEstadual = xml::Texto(d, "TomadorInscricaoEstadual");
    t.IdentificacaoTomador.InscricaoMunicipal = xml::Texto(d, "TomadorInscricaoMunicipal");
    t.Endereco.Endereco = xml::Texto(d, "TomadorEndereco");
    t.Endereco.Numero = xml::Texto(d, "TomadorNumero");
    t.Endereco.Complemento = xml::Texto(d, "TomadorComplemento");
    t.Endereco.Bairro = xml::Texto(d, "TomadorBairro");
    t.Endereco.CEP = xml::Texto(d, "TomadorCep");
    t.Endereco.CodigoMunicipio = xml::Texto(d, "TomadorCodigoMunicipio");
    t.Endereco.UF = xml::Texto(d, "TomadorUf");
    Cidade(t.Endereco);
    n.OutrasInformacoes = ComQuebrasDeLinha(xml::Texto(d, "Observacoes"));
    n.OptanteSimplesNacional = xml::Texto(d, "OptanteSimplesNacional") == "true" ? snSim : snNao;
  }

  // Called twice for an RPS, first with DadosPrestador and then with DescricaoRps. The assignments
  // are unconditional, so the second group wins; a null group is skipped, which lets the first one
  // be absent.
  void LerDadosPrestador(const _xmlNode* g) {
    if (!g) return;
    auto& n = *NFSe;
    n.Prestador.crc = xml::Texto(g, "crc");
    n.Prestador.crc_estado = xml::Texto(g, "crc_estado");
    n.Prestador.IdentificacaoPrestador.CpfCnpj = xml::Texto(g, "cnpj");
    n.Servico.Valores.AliquotaSN = xml::Valor(g, "aliquota_simples");
  }
  void LerXmlRps(const _xmlNode* raiz) {
    LerDadosPrestador(xml::Filho(raiz, "DadosPrestador"));
    const auto* g = xml::Filho(raiz, "DescricaoRps");
    if (!g) return;
    LerDadosPrestador(g);
    auto& n = *NFSe;
    bool ok = false;
    n.id_sis_legado = std::atoi(xml::Texto(g, "id_sis_legado").c_str());
    n.SituacaoTrib = provider_.StrToSituacaoTrib(ok, xml::Texto(g, "situacao"));
    n.Servico.Discriminacao = ComQuebrasDeLinha(xml::Texto(g, "descricaoNF"));
    n.Servico.CodigoTributacaoMunicipio = xml::Texto(g, "servico");
    n.Servico.MunicipioIncidencia = xml::Inteiro(g, "codigo_cidade_local_servico");
    auto& v = n.Servico.Valores;
    v.ValorServicos = xml::Valor(g, "valor");
    v.BaseCalculo = xml::Valor(g, "base");
    v.ValorInss = xml::Valor(g, "valor_inss");
    v.ValorIr = xml::Valor(g, "valor_ir");
    v.ValorPis = xml::Valor(g, "valor_pis");
    v.ValorCofins = xml::Valor(g, "valor_cofins");
    v.ValorCsll = xml::Valor(g, "valor_csll");
    auto& t = n.Tomador;
    t.IdentificacaoTomador.Tipo = provider_.StrToTipoPessoa(ok, xml::Texto(g, "tomador_tipo"));
    t.IdentificacaoTomador.CpfCnpj = xml::Texto(g, "tomador_cnpj");
    t.IdentificacaoTomador.InscricaoEstadual = xml::Texto(g, "tomador_ie");
    t.IdentificacaoTomador.InscricaoMunicipal = xml::Texto(g, "tomador_im");
    t.Contato.Email = xml::Texto(g, "tomador_email");
    t.Contato.Telefone = xml::Texto(g, "tomador_fone");
    t.RazaoSocial = xml::Texto(g, "tomador_razao");
    t.NomeFantasia = xml::Texto(g, "tomador_fantasia");
    t.Endereco.Endereco = xml::Texto(g, "tomador_endereco");
    t.Endereco.Numero = xml::Texto(g, "tomador_numero");
    t.Endereco.Complemento = xml::Texto(g, "tomador_complemento");
    t.Endereco.Bairro = xml::Texto(g, "tomador_bairro");
    t.Endereco.CEP = xml::Texto(g, "tomador_CEP");
    t.Endereco.CodigoMunicipio = xml::Texto(g, "tomador_cod_cidade");
    Cidade(t.Endereco);
    n.IdentificacaoRps.Numero = xml::Texto(g, "rps_num");
    n.IdentificacaoRps.Serie = xml::Texto(g, "rps_serie");
    // A missing part is read as 0 by atoi and makes the date invalid, in which case the RPS is
    // dated today rather than left without a date.
    const rtl::Date d{std::atoi(xml::Texto(g, "rps_ano").c_str()), std::atoi(xml::Texto(g, "rps_mes").c_str()),
                      std::atoi(xml::Texto(g, "rps_dia").c_str())};
    n.DataEmissaoRps = d.isValid() ? rtl::DateTime{d, {}} : rtl::DateTime{rtl::Date::today(), {}};
  }

};

// The operations of the RPC service: the SOAP action and the "urn" prefix are the
// municipality's SoapAction; the answer is the whole Body.
class TRUDaNFSeXWebserviceSigISS : public TRUDaNFSeXWebserviceSoap11 {
 public:
  // Prepares the three operations this service offers. The setting is used twice: with
  // "urn:sigiss_ws" the action for issuing is "urn:sigiss_ws#GerarNota", and the same text is
  // bound to the "urn" prefix of the envelope, so the two cannot drift apart.
  TRUDaNFSeXWebserviceSigISS(TRUDaNFSeX& o, TMetodo m, std::string url, const std::string& soapAction)
      : TRUDaNFSeXWebserviceSoap11(o, m, std::move(url)) {
    for (const auto& [nome, operacao] : {std::pair{"GerarNFSe", "GerarNota"},
                                         std::pair{"ConsultarNFSe", "ConsultarNotaPrestador"},
                                         std::pair{"Cancelar", "CancelarNota"}}) {
      auto& op = Operacoes[nome];
      op.acao = soapAction + "#" + operacao;
      op.namespaces = {"xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"",
                       "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"", "xmlns:urn=\"" + soapAction + "\""};
    }
  }
  // The answer is markup: its prefixes and declaration go, its references stay.
  std::string TratarXmlRetornado(const std::string& xml) override {
    // The base class handles the answer first, then the prefixes and the declaration are removed.
    // The line breaks below go wherever they stand, inside a field's text too, and nothing is put
    // in their place.
    std::string t = TirarDeclaracaoXml(TirarPrefixosNs(TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml)));
    TrocarTodas(t, "\r\n", "");
    TrocarTodas(t, "\r", "");
    TrocarTodas(t, "\n", "");
    return TirarEspacosEntreTags(t);
  }
};

// Builds the messages, chooses the writer, reader and service client, and interprets the answers.
// Both kinds of answer go through Raiz, which cleans and parses them and collects the service's
// messages; the handlers then add an error of their own just when the service reported none.
class TRUDaNFSeProviderSigISS : public TRUDaNFSeProviderProprio {
 public:
  using TRUDaNFSeProviderProprio::TRUDaNFSeProviderProprio;
  // The base runs first so that the values below prevail. One RPS per request is essential,
  // because the message is that RPS's document with no lot around it; a login is required because
  // the messages carry it.
  void Configuracao() override {
    TRUDaNFSeProviderProprio::Configuracao();
    auto& g = ConfigGeral();
    g.ModoEnvio = meUnitario;
    g.NumMaxRpsEnviar = 1;
    g.Autenticacao.RequerLogin = true;
    auto& s = g.ServicosDisponibilizados;
    s.EnviarUnitario = s.ConsultarNfse = s.CancelarNfse = true;
    SetXmlNameSpace(kNsSigISS);
    ConfigSchemas().Validar = false;
  }

  // The attributes of the service's encoding left in its answers, and every bare "&".
  static std::string LimparRetorno(std::string t) {
    // Plain text replacement, so an attribute must match to the letter, and the leading blank goes
    // with it to leave a tidy tag. The array entry covers a list of exactly one error, "[1]";
    // another count keeps its attribute.
    for (const char* a : {" xmlns:ns1=\"urn:sigiss_ws\"", " xsi:type=\"tns:tcDadosNota\"", " xsi:type=\"tns:tcRetornoNota\"",
                          " xsi:type=\"xsd:int\"", " xsi:type=\"xsd:string\"",
                          " xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"tns:tcEstruturaDescricaoErros[1]\"",
                          " xsi:type=\"tns:tcEstruturaDescricaoErros\""})
      TrocarTodas(t, a, "");
    // A bare ampersand is not valid XML and would stop the parsing in Raiz, so this must happen
    // before the document is built.
    return EscaparEComercialAvulso(t);
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_SigISS>(*this); }
  std::unique_ptr<TNFSeRClass> CriarLeitorXml(TNFSe&) override { return std::make_unique<TNFSeR_SigISS>(*this); }
  // The 1.03 provider inherits this, so both layouts use the same three operations and the
  // SoapAction of the environment in use.
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    return std::make_unique<TRUDaNFSeXWebserviceSigISS>(Owner(), metodo, GetWebServiceURL(metodo), SoapActionDoAmbiente());
  }

  // The writer already delivers the complete GerarNota document, so its tag is left alone and the
  // text is sent as the message itself.
  std::string AjustarTagRps(const std::string& xml) override { return xml; }
  void GerarMsgDadosEmitir(TNFSeEmiteResponse& r, const TNFSeParamsResponse& p) override { r.ArquivoEnvio = p.Xml; }

  void TratarRetornoEmitir(TNFSeEmiteResponse& r) override { LerRetornoNota(r); }

  // Queries a single note: the first number of the request is used and the end of a range is not
  // looked at. Without a number the error is recorded and ArquivoEnvio is not filled.
  void PrepararConsultaNFSeporNumero(TNFSeConsultaNFSeResponse& r) override {
    const auto& i = r.InfConsultaNFSe;
    if (i.NumeroIniNFSe.empty()) return Erro(r, "X108", "Número da NFSe não informado.");
    r.Metodo = tmConsultarNFSe;
    r.ArquivoEnvio = std::string("<ConsultarNotaPrestador xmlns=\"") + kNsSigISS + "\">" + DadosPrestador("DadosPrestador") +
                     El("Nota", i.NumeroIniNFSe) + "</ConsultarNotaPrestador>";
  }
  // The messages were collected by Raiz, so X203 is added only if the service gave no error of its
  // own. Success is decided in GuardarNota.
  void TratarRetornoConsultaNFSeporNumero(TNFSeConsultaNFSeResponse& r) override {
    const auto* raiz = Raiz(r);
    if (!raiz) return;
    const auto* d = xml::Filho(raiz, "DadosNota");
    if (!d) {
      if (r.Erros.Count() == 0) Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
      return;
    }
    r.NumeroRps = xml::Texto(d, "num_rps");
    r.Situacao = xml::Texto(d, "StatusNFe");
    r.NumeroNota = xml::Texto(d, "nota");
    r.CodigoVerificacao = r.Protocolo = xml::Texto(d, "autenticidade");
    r.Link = SemEscape(xml::Texto(d, "LinkImpressao"));
    // The whole root is stored, not just the group, and LerXmlNfse finds DadosNota under it again.
    GuardarNota(r, r.NumeroRps, raiz);
  }

  // This layout asks for the reason in words, where 1.03 asks for a code. The e-mail is not
  // checked: when empty, its element is sent empty.
  void PrepararCancelaNFSe(TNFSeCancelaNFSeResponse& r) override {
    const auto& i = r.InfCancelamento;
    if (i.NumeroNFSe.empty()) return Erro(r, "X108", "Número da NFSe não informado.");
    if (i.MotCancelamento.empty()) return Erro(r, "X110", "Motivo do Cancelamento não informado.");
    r.ArquivoEnvio = std::string("<CancelarNota xmlns=\"") + kNsSigISS + "\"><DadosCancelaNota>" + Login() +
                     El("nota", i.NumeroNFSe) + El("motivo", i.MotCancelamento) + El("email", i.email) +
                     "</DadosCancelaNota></CancelarNota>";
  }
  void TratarRetornoCancelaNFSe(TNFSeCancelaNFSeResponse& r) override { LerRetornoNota(r); }

  // The value is escaped but the name is not, so names must be literals of this code. An empty
  // value still produces the element.
  static std::string El(const std::string& nome, const std::string& valor) {
    return "<" + nome + ">" + EscaparTags(valor) + "</" + nome + ">";
  }
  static std::string SemEscape(std::string t) {
    TrocarTodas(t, "&amp;", "&");
    return t;
  }
  // The company's registration, CNPJ and (with `cpf`) login user, then its password.
  std::string Login(bool cpf = false) {
    // The order of these elements is that of the message, with the user between the CNPJ and the
    // password. The settings are read at each call, so a changed login takes effect in the next
    // message.
    const auto& e = Owner().Configuracoes().Geral().Emitente;
    return El("ccm", rtl::Trim(e.InscMun)) + El("cnpj", rtl::Trim(e.CNPJ)) + (cpf ? El("cpf", rtl::Trim(e.WSUser)) : "") +
           El("senha", rtl::Trim(e.WSSenha));
  }
  std::string DadosPrestador(const std::string& grupo) { return "<" + grupo + ">" + Login() + "</" + grupo + ">"; }

  // The answer cleaned and parsed, its messages read; null (with X201) when empty.
  const _xmlNode* Raiz(TNFSeWebserviceResponse& r) {
    if (rtl::Trim(r.ArquivoRetorno).empty()) {
      Erro(r, "X201", "WebService retornou um XML vazio.");
      return nullptr;
    }
    // The cleaned text replaces the answer in r, so what is kept there is what was parsed and not
    // the raw reply.
    r.ArquivoRetorno = LimparRetorno(r.ArquivoRetorno);
    // Replaces the previous document, and with it the nodes returned earlier: a node from Raiz is
    // valid until the next call and must not be stored.
    doc_ = std::make_unique<fiscal::TDocumentoXml>(r.ArquivoRetorno);
    const auto* raiz = doc_->Raiz();
    LerMensagensErro(raiz, r);
    return raiz;
  }
  // A queried note into the note of its RPS (or a new one), saved.
  void GuardarNota(TNFSeWebserviceResponse& r, const std::string& rps, const _xmlNode* raiz) {
    // An empty RPS number is not searched for; the null target then leads to a new note. The
    // caller must have filled r.NumeroNota beforehand, since the success below depends on it.
    auto* alvo = rps.empty() ? nullptr : Owner().NotasFiscais().FindByRps(rps);
    SalvarXmlNfse(*CarregarXmlNfse(alvo, fiscal::XmlDe(raiz)));
    if (r.NumeroNota.empty()) return Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
    r.Sucesso = r.Erros.Count() == 0;
  }

 private:
  // The issue's and the cancellation's RetornoNota: Resultado 1 is success, and only with no
  // error in the answer; any other result, or none, is not.
  void LerRetornoNota(TNFSeWebserviceResponse& r) {
    const auto* raiz = Raiz(r);
    if (!raiz) return;
    const auto* ret = xml::Filho(raiz, "RetornoNota");
    if (!ret) {
      if (r.Erros.Count() == 0) Erro(r, "X202", "Retorno não encontrado! (RetornoNota)");
      return;
    }
    // The fields are filled before the result is judged, so a refused operation still reports its
    // situation and whatever number or protocol came with it.
    r.Situacao = xml::Texto(ret, "Resultado");
    r.Protocolo = xml::Texto(ret, "autenticidade");
    r.NumeroNota = xml::Texto(ret, "Nota");
    r.Link = SemEscape(xml::Texto(ret, "LinkImpressao"));
    // Compared as text, so an absent Resultado is also a failure, shown as "ausente" in the
    // message. The general X999 is added just when the service listed no error that explains the
    // refusal.
    if (r.Situacao != "1") {
      if (r.Erros.Count() == 0) Erro(r, "X999", "Erro de Conexão: o serviço não confirmou a operação (Resultado " +
                                                    (r.Situacao.empty() ? std::string("ausente") : r.Situacao) + ").");
      return;
    }
    // Even with Resultado 1, an error collected by Raiz keeps this false.
    r.Sucesso = r.Erros.Count() == 0;
  }

  // Each "item" of DescricaoErros (or Mensagens, or the root): an error with a DescricaoErro
  // other than "Sem erros", else an alert with a DescricaoProcesso.
  static void LerMensagensErro(const _xmlNode* raiz, TNFSeWebserviceResponse& r) {
    // Looks for the list under its two names, then falls back to the root itself, for answers
    // whose items have no group around them.
    const auto* lista = xml::Filho(raiz, "DescricaoErros");
    if (!lista) lista = xml::Filho(raiz, "Mensagens");
    if (!lista) lista = raiz;
    for (const xmlNode* c = lista->children; c; c = c->next) {
      // Blank text between the elements also appears as child nodes and has to be skipped; names
      // are compared without their prefix.
      if (c->type != XML_ELEMENT_NODE || fiscal::NomeLocal(c) != "item") continue;
      const std::string id = xml::Texto(c, "id"), erro = xml::Texto(c, "DescricaoErro"),
                        processo = xml::Texto(c, "DescricaoProcesso");
      // An item with "Sem erros" and a process text becomes an alert, with "Sem erros" as its
      // correction. An item with neither text is ignored.
      if (!erro.empty() && erro != "Sem erros") {
        // An error without a process text is described by the item's own XML, so that its origin
        // is not lost.
        r.Erro(id, processo.empty() ? fiscal::XmlDe(c) : processo, erro);
      } else if (!processo.empty()) {
        auto& a = r.Alertas.New();
        a.Codigo = id;
        a.Descricao = processo;
        a.Correcao = erro;
      }
    }
  }

  // Owns the tree of the last answer. It is a member and not a local of Raiz because the handlers
  // go on using the nodes after Raiz returns.
  std::unique_ptr<fiscal::TDocumentoXml> doc_;
};

// 1.03: the query and the cancellation with the login's user, in the municipality's
// namespace; the queried note's image.
class TRUDaNFSeProviderSigISS103 : public TRUDaNFSeProviderSigISS {
 public:
  using TRUDaNFSeProviderSigISS::TRUDaNFSeProviderSigISS;

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_SigISS103>(*this); }

  // Number, user, password and namespace are checked in that order, and the first one missing ends
  // the method with its error and without a message. The reply has another shape too, hence the
  // handler of its own below.
  void PrepararConsultaNFSeporNumero(TNFSeConsultaNFSeResponse& r) override {
    const auto& i = r.InfConsultaNFSe;
    const auto& e = Owner().Configuracoes().Geral().Emitente;
    if (i.NumeroIniNFSe.empty()) return Erro(r, "X108", "Número da NFSe não informado.");
    if (e.WSUser.empty()) return Erro(r, "X119", "Emitente.WSUser não informado.");
    if (e.WSSenha.empty()) return Erro(r, "X120", "Emitente.WSSenha não informada.");
    const std::string ns = NameSpace(r);
    // NameSpace has already recorded the error, so there is nothing to add here.
    if (ns.empty()) return;
    r.Metodo = tmConsultarNFSe;
    r.ArquivoEnvio = "<ConsultarNfseServicoPrestado xmlns=\"" + ns + "\"><ConsultarNfseServicoPrestadoEnvio>" + Login(true) +
                     El("numero_nfse", i.NumeroIniNFSe) + "</ConsultarNfseServicoPrestadoEnvio></ConsultarNfseServicoPrestado>";
  }
  void TratarRetornoConsultaNFSeporNumero(TNFSeConsultaNFSeResponse& r) override {
    const auto* raiz = Raiz(r);
    if (!raiz) return;
    // Goes down RetornoNota, EspelhoNfse and Nfse without testing each level, relying on Filho to
    // pass a null on; a missing level shows up as a null group below.
    const auto* nfse = xml::Filho(xml::Filho(xml::Filho(raiz, "RetornoNota"), "EspelhoNfse"), "Nfse");
    const auto* dados = xml::Filho(nfse, "DadosNfse");
    // Read before the details are tested, so the number and status reach the caller even when
    // DadosNfse is missing and X203 is reported.
    if (const auto* id = xml::Filho(nfse, "IdentificacaoNfse")) {
      r.NumeroNota = xml::Texto(id, "Numero");
      r.CodigoVerificacao = r.Protocolo = xml::Texto(id, "CodigoVerificacao");
      r.Link = SemEscape(xml::Texto(id, "LinkImpressao"));
      r.Situacao = xml::Texto(id, "StatusNfse");
    }
    if (!dados) {
      if (r.Erros.Count() == 0) Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
      return;
    }
    r.NumeroRps = xml::Texto(dados, "RpsNumero");
    // The note's image is stored, so that reading it back reads the image.
    GuardarNota(r, r.NumeroRps, xml::Filho(xml::Filho(raiz, "RetornoNota"), "EspelhoNfse"));
  }

  // Here the cancellation code is mandatory and the reason in words is not sent. The login
  // includes the user, and the namespace is resolved last, once the request's own fields are known
  // to be present.
  void PrepararCancelaNFSe(TNFSeCancelaNFSeResponse& r) override {
    const auto& i = r.InfCancelamento;
    if (i.NumeroNFSe.empty()) return Erro(r, "X108", "Número da NFSe não informado.");
    if (i.CodCancelamento.empty()) return Erro(r, "X109", "Código de Cancelamento não informado.");
    const std::string ns = NameSpace(r);
    if (ns.empty()) return;
    r.ArquivoEnvio = "<CancelarNota xmlns=\"" + ns + "\"><DescricaoCancelaNota>" + Login(true) +
                     El("nota", i.NumeroNFSe) + El("cod_cancelamento", i.CodCancelamento) + El("email", i.email) +
                     "</DescricaoCancelaNota></CancelarNota>";
  }

 private:
  // The municipality's namespace of the 1.03 messages; refused (empty) when it has none.
  std::string NameSpace(TNFSeWebserviceResponse& r) {
    // Turns the exception of a municipality without a namespace into an error of the response.
    // Callers must test for the empty text and stop, or the message would go out with an empty
    // namespace.
    try {
      return NameSpaceDoAmbiente();
    } catch (const std::exception& e) {
      Erro(r, "X999", e.what());
      return "";
    }
  }
};

}  // namespace

NFSE_PROVEDOR(SigISS) {
  // Each layout is registered under its explicit version. The second registration runs only if the
  // first succeeds, and the result is true when both do.
  return RegistrarProvider<TRUDaNFSeProviderSigISS>(proSigISS, {ve100}) &&
         RegistrarProvider<TRUDaNFSeProviderSigISS103>(proSigISS, {ve103});
}

}  // namespace nfse
