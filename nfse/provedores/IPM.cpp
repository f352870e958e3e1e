// IPM (layouts 1.00 and 1.01): a layout of its own, one note at a time as an "nfse"
// document with decimal commas and SIAFI municipality codes, posted as the file of a
// multipart form: with the company's login and password as form fields (1.00) or under
// Basic authorization (1.01). Its answers are plain XML ("retorno", sometimes followed by
// an HTML copy of the note) or a short JSON error. IPM 2.04 is the ABRASF second layout
// over SOAP 1.1 with the service's namespace under the prefix "net".
#include <libxml/tree.h>

#include <nlohmann/json.hpp>

#include "fiscal/util/Criptografia.h"
#include "fiscal/xml/DocumentoXml.h"
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXGravarXml.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXProviderProprio.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

namespace nfse {
namespace {

using fiscal::tcDatVcto;
using fiscal::tcDe10;
using fiscal::tcDe2;
using fiscal::tcDe4;
using fiscal::tcInt;
using fiscal::tcStr;

// Reads a whole positive number below 100000000 and gives 0 for anything else. stoll stops at the
// first character it can't use, so fim is compared with the trimmed length: "12a" stops at 2 of 3
// characters and yields 0. Empty or overflowing text makes stoll throw, which also ends as 0.
int Inteiro(const std::string& s) {
  try {
    std::size_t fim = 0;
    const long long v = std::stoll(rtl::Trim(s), &fim);
    return fim == rtl::Trim(s).size() && v > 0 && v < 100000000 ? static_cast<int>(v) : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

// Text that is not a valid number reaches the lookup as code 0, by way of Inteiro.
std::string SiafiDe(const std::string& ibge) { return CodIBGEToCodSIAFI(Inteiro(ibge)); }
// The IBGE code of a SIAFI code read from an answer; empty when there is none or the text
// is no such code (not digits, or more of them than any code has).
std::string IbgeDe(const std::string& siafi) {
  const std::string t = rtl::Trim(siafi);
  return t.empty() || t.size() > 9 || Digitos(t) != t ? std::string() : CodSIAFIToCodIBGE(t);
}

// `s` left-padded with zeros to `n` characters; a longer text keeps its first `n`.
std::string ComZeros(const std::string& s, std::size_t n) {
  // With n = 5, "42" becomes "00042" and "1234567" is cut to "12345". Empty text becomes a run of
  // zeros, so a caller that must keep "absent" apart from "zero" has to test for it beforehand, as
  // LerItens does for the activity code.
  return s.size() >= n ? s.substr(0, n) : std::string(n - s.size(), '0') + s;
}

// Tests whether a provider parameter contains a text, ignoring case. It is a substring test, so
// one parameter can carry several options at once, and an option whose name is part of another's
// would match both.
bool ParametroContem(TRUDaNFSeXProvider& p, const std::string& chave, const std::string& texto) {
  return rtl::LowerCase(p.ConfigGeral().Params.ValorParametro(chave)).find(rtl::LowerCase(texto)) != std::string::npos;
}

// Basic authorization of the company's web-service user and password (the password in
// the 8-bit code page the service reads).
std::string AutorizacaoBasica(TRUDaNFSeX& c) {
  const auto& e = c.Configuracoes().Geral().Emitente;
  // HTTP Basic wants user and password joined by a colon and Base64 encoded as one text. Only the
  // password changes code page; the user goes in as configured. Both the 1.01 and the 2.04 clients
  // take their header from here.
  return "Basic " + fiscal::Base64Encode(e.WSUser + ":" + Utf8ParaWindows1252(e.WSSenha));
}

// Writes one note as an "nfse" document. GerarXml drives the private methods, which append their
// groups to the shared Gerador in the order they are called, so the order of calls is the order of
// elements in the message.
class TNFSeW_IPM : public TNFSeWClass {
 public:
  using TNFSeWClass::TNFSeWClass;
  void Configuracao() override {
    TNFSeWClass::Configuracao();
    // Both settings depend on VersaoNFSe, which is why GerarXml calls this method at the start of
    // each document.
    GerarID = VersaoNFSe == ve101;
    // The activity code needs version 1.01 and the option "codigo_atividade" in the GerarTag
    // parameter. A value of -1 makes GerarItens skip the tag, while 1 is passed on to wCampo as
    // its occurrence count.
    NrOcorrCodigoAtividade = VersaoNFSe == ve101 && ParametroContem(provider_, "GerarTag", "codigo_atividade") ? 1 : -1;
  }

  bool GerarXml() override {
    Configuracao();
    // Alerts and text left by an earlier run are dropped, so that a second call on the same writer
    // does not append to the first document.
    Gerador.ListaDeAlertas.clear();
    Gerador.ArquivoFormatoXML.clear();
    Gerador.Opcoes.QuebraLinha = provider_.ConfigGeral().QuebradeLinha;
    // Amounts in this layout use a decimal comma, so this must be set before the first value is
    // written.
    Gerador.Opcoes.DecimalChar = ',';
    // With this parameter present both the identificador field and the rps group are left out, for
    // cities that take notes without an RPS.
    const bool semRps = provider_.ConfigGeral().Params.TemParametro("NaoGerarGrupoRps");
    auto& n = *NFSe;
    // The RPS number doubles as the document's ID, which the root's attribute below carries.
    n.InfID.ID = n.IdentificacaoRps.Numero;
    const std::string& ident = provider_.ConfigGeral().Identificador;
    // The attribute needs version 1.01 and a configured Identificador. With Identificador "Id" and
    // RPS number 15, the group opens as nfse Id="15"; it is still closed as plain "/nfse" at the
    // end.
    Gerador.wGrupo(GerarID && !ident.empty() ? "nfse " + ident + "=\"" + EscaparTags(n.InfID.ID) + "\"" : "nfse");
    if ((VersaoNFSe == ve100 || VersaoNFSe == ve101) && Ambiente == taHomologacao)
      Gerador.wCampo(tcStr, "#1", "nfse_teste", 1, 1, 1, std::string("1"));
    if (!semRps) {
      // Number 15 of series 1 gives "nfse_15.1", so equal numbers in different series stay
      // distinct.
      Gerador.wCampo(tcStr, "#1", "identificador", 1, 80, 0,
                     "nfse_" + n.IdentificacaoRps.Numero + "." + n.IdentificacaoRps.Serie);
      // A blank, zero or non-numeric RPS number writes the identificador above but no rps group,
      // because Inteiro returns 0 for it.
      if (Inteiro(n.IdentificacaoRps.Numero) > 0) GerarRps();
    }
    GerarNF();
    Gerador.wGrupo("prestador");
    Gerador.wCampo(tcStr, "#1", "cpfcnpj", 11, 14, 1, Digitos(n.Prestador.IdentificacaoPrestador.CpfCnpj), "CNPJ(MF)");
    Gerador.wCampo(tcStr, "#1", "cidade", 1, 9, 0, SiafiDe(n.Prestador.Endereco.CodigoMunicipio));
    Gerador.wGrupo("/prestador");
    GerarTomador();
    GerarItens();
    GerarGenericos();
    // The payment group goes out for a normal note and is left out of a cancelled one.
    if (n.SituacaoNfse == snNormal) GerarPagamento();
    Gerador.wGrupo("/nfse");
    return true;
  }

 private:
  // True for version 1.01; GerarXml then adds the ID attribute to the root, provided the name of
  // the attribute is configured.
  bool GerarID = false;
  // Shared occurrence count of most of the customer's tags, so that they can be made required or
  // optional together.
  int NrOcorrTagsTomador = 1;
  // A negative value means the tag is not written at all, which differs from 0, where wCampo is
  // still called.
  int NrOcorrCodigoAtividade = -1;

  // Raises an alert without cutting the list: with 10 entries nothing happens, with 11 they are
  // still written and the alert is recorded.
  void AlertaMaximo(std::size_t n, const char* tag) {
    if (n > 10) Gerador.wAlerta("#", tag, "", "Número de ocorrências maior que o máximo permitido - Máximo 10");
  }

  void GerarRps() {
    const auto& n = *NFSe;
    Gerador.wGrupo("rps");
    Gerador.wCampo(tcStr, "#1", "nro_recibo_provisorio", 1, 12, 1, n.IdentificacaoRps.Numero, "Numero do RPS");
    Gerador.wCampo(tcStr, "#1", "serie_recibo_provisorio", 1, 2, 1, n.IdentificacaoRps.Serie, "Serie do RPS");
    Gerador.wCampo(tcDatVcto, "#1", "data_emissao_recibo_provisorio", 1, 10, 1, n.DataEmissaoRps, "Data de emissão");
    // A null date is passed as empty text; formatting it would produce a time that looks real. In
    // the format, "nn" stands for minutes.
    Gerador.wCampo(tcStr, "#1", "hora_emissao_recibo_provisorio", 1, 8, 1,
                   n.DataEmissaoRps.isNull() ? std::string() : rtl::FormatDateTime("hh:nn:ss", n.DataEmissaoRps),
                   "Hora de emissão");
    Gerador.wGrupo("/rps");
  }

  // Writes the totals of the note. The amounts come from Servico.Valores as the caller filled
  // them; nothing is summed from the items here.
  void GerarNF() {
    const auto& n = *NFSe;
    const auto& v = n.Servico.Valores;
    Gerador.wGrupo("nf");
    // A cancelled note is sent with its own number and the situation "C" ahead of the totals. A
    // normal one carries neither. LerNF recognises the same "C" when reading.
    if (n.SituacaoNfse == snCancelado) {
      Gerador.wCampo(tcStr, "#1", "numero", 0, 9, 1, n.Numero);
      Gerador.wCampo(tcStr, "#1", "situacao", 1, 1, 1, std::string("C"));
    }
    Gerador.wCampo(tcDatVcto, "#1", "data_fato_gerador", 1, 10, 0, n.Competencia, "Data de emissão");
    wValor(tcDe2, "#1", "valor_total", 1, 15, 1, v.ValorServicos, "Valor do Serviço");
    wValor(tcDe2, "#1", "valor_desconto", 1, 15, 0, v.DescontoIncondicionado, "Valor do desconto");
    wValor(tcDe2, "#1", "valor_ir", 1, 15, 1, v.ValorIr);
    wValor(tcDe2, "#1", "valor_inss", 1, 15, 0, v.ValorInss);
    wValor(tcDe2, "#1", "valor_contribuicao_social", 1, 15, 0, v.ValorCsll);
    wValor(tcDe2, "#1", "valor_pis", 1, 15, 0, v.ValorPis, "Valor do PIS");
    wValor(tcDe2, "#1", "valor_cofins", 1, 15, 0, v.ValorCofins, "Valor do COFINS");
    Gerador.wCampo(tcStr, "#1", "observacao", 1, 1000, 0, n.OutrasInformacoes, "Outras Informações");
    Gerador.wGrupo("/nf");
  }

  // Writes the customer in one of two forms, foreign or Brazilian, followed by the name, address
  // and contact fields common to both.
  void GerarTomador() {
    const auto& t = NFSe->Tomador;
    const auto& e = t.Endereco;
    const int T = NrOcorrTagsTomador;
    const std::string estrangeiro = rtl::Trim(t.IdentificacaoTomador.DocEstrangeiro);
    const std::string doc = Digitos(t.IdentificacaoTomador.CpfCnpj);
    Gerador.wGrupo("tomador");
    Gerador.wCampo(tcStr, "#1", "endereco_informado", 1, 1, 0, rtl::Trim(e.EnderecoInformado));
    // A foreign document decides the form by itself, even if a CpfCnpj is also filled. The
    // customer then goes as type "E" with state and country, and without cpfcnpj and ie.
    if (!estrangeiro.empty()) {
      Gerador.wCampo(tcStr, "#1", "tipo", 1, 1, 1, std::string("E"));
      Gerador.wCampo(tcStr, "#1", "identificador", 1, 20, 1, estrangeiro);
      Gerador.wCampo(tcStr, "#1", "estado", 1, 100, 1, e.UF);
      Gerador.wCampo(tcStr, "#1", "pais", 1, 100, 1, e.xPais);
    } else {
      const auto tipo = t.IdentificacaoTomador.Tipo;
      // The length of the document can overrule the declared type. A tpPF with 11 digits gives
      // "F", a tpPF with 14 digits gives "J", and a type other than the two personal ones gives
      // "J" whatever the length.
      const bool fisica = (tipo == tpPFNaoIdentificada || tipo == tpPF) && doc.size() < 14;
      Gerador.wCampo(tcStr, "#1", "tipo", 1, 1, 1, std::string(fisica ? "F" : "J"));
      Gerador.wCampo(tcStr, "#1", "cpfcnpj", 1, 14, T, doc, "CNPJ(MF)");
      Gerador.wCampo(tcStr, "#1", "ie", 0, 16, T, Digitos(t.IdentificacaoTomador.InscricaoEstadual), "Inscrição Estadual");
    }
    Gerador.wCampo(tcStr, "#1", "nome_razao_social", 1, 100, T, t.RazaoSocial, "Razão Social ou Nome");
    Gerador.wCampo(tcStr, "#1", "sobrenome_nome_fantasia", 1, 100, T, t.NomeFantasia);
    Gerador.wCampo(tcStr, "#1", "logradouro", 1, 70, T, e.Endereco, "Logradouro");
    Gerador.wCampo(tcStr, "#1", "email", 1, 100, T, t.Contato.Email);
    Gerador.wCampo(tcStr, "#1", "numero_residencia", 1, 8, 0, e.Numero, "Número");
    Gerador.wCampo(tcStr, "#1", "complemento", 1, 50, T, e.Complemento, "Complemento (Endereço)");
    // The note has no source for the reference point, so the tag is passed empty.
    Gerador.wCampo(tcStr, "#1", "ponto_referencia", 1, 100, T, std::string());
    Gerador.wCampo(tcStr, "#1", "bairro", 1, 30, T, e.Bairro, "Bairro");
    Gerador.wCampo(tcStr, "#1", "cidade", 1, 9, T, SiafiDe(e.CodigoMunicipio));
    Gerador.wCampo(tcStr, "#1", "cep", 1, 8, T, Digitos(e.CEP));
    Gerador.wCampo(tcStr, "#1", "ddd_fone_comercial", 1, 3, T, t.Contato.DDD, "DDD");
    Gerador.wCampo(tcStr, "#1", "fone_comercial", 1, 9, T, t.Contato.Telefone);
    // These four phone tags also have no source in the note and are passed empty. The maximum
    // length follows from the name: 3 for the names starting with "ddd", 9 for the other two.
    for (const char* vazio : {"ddd_fone_residencial", "fone_residencial", "ddd_fax", "fone_fax"})
      Gerador.wCampo(tcStr, "#1", vazio, 1, std::string_view(vazio).find("ddd") == 0 ? 3 : 9, T, std::string());
    Gerador.wGrupo("/tomador");
  }

  // Writes one "lista" group per service item. Where an item leaves its description or rate blank,
  // the value of the whole service stands in for it.
  void GerarItens() {
    const auto& n = *NFSe;
    const auto& itens = n.Servico.ItemServico;
    Gerador.wGrupo("itens");
    for (std::size_t i = 0; i < itens.Count(); ++i) {
      const auto& s = itens[i];
      Gerador.wGrupo("lista");
      Gerador.wCampo(tcStr, "#1", "tributa_municipio_prestador", 1, 1, 1, provider_.SimNaoToStr(s.TribMunPrestador));
      // The place of service is taken from the item, not from the provider's address, and
      // converted from IBGE to SIAFI like the other city codes.
      Gerador.wCampo(tcStr, "#1", "codigo_local_prestacao_servico", 1, 9, 1, SiafiDe(s.CodMunPrestacao));
      Gerador.wCampo(tcStr, "#1", "unidade_codigo", 1, 9, 0, UnidadeToStr(s.TipoUnidade));
      wValor(tcDe2, "#1", "unidade_quantidade", 1, 15, 0, s.Quantidade);
      wValor(tcDe10, "#1", "unidade_valor_unitario", 1, 15, 0, s.ValorUnitario);
      Gerador.wCampo(tcStr, "#1", "codigo_item_lista_servico", 1, 9, 1, Digitos(s.ItemListaServico));
      // The test on the negative value set in Configuracao is made here, so that the tag
      // disappears completely for 1.00 and for cities without the option.
      if (NrOcorrCodigoAtividade >= 0)
        Gerador.wCampo(tcStr, "#1", "codigo_atividade", 1, 9, NrOcorrCodigoAtividade, Digitos(s.CodigoCnae));
      // An item without a description of its own takes the note's Discriminacao.
      Gerador.wCampo(tcStr, "#1", "descritivo", 1, 1000, 1, s.Descricao.empty() ? n.Servico.Discriminacao : s.Descricao);
      // A zero rate on the item means "use the note's": an item at 0 in a note at 2.5 is written
      // with 2.5.
      wValor(tcDe4, "#1", "aliquota_item_lista_servico", 1, 15, 1, s.Aliquota.isZero() ? n.Servico.Valores.Aliquota : s.Aliquota);
      Gerador.wCampo(tcInt, "#1", "situacao_tributaria", 1, 4, 1, s.SituacaoTributaria);
      wValor(tcDe2, "#1", "valor_tributavel", 1, 15, 0, s.ValorTotal);
      wValor(tcDe2, "#1", "valor_deducao", 1, 15, 0, s.ValorDeducoes);
      // The withheld ISS is passed with occurrence 1 when the tax situation is 3 and as optional
      // otherwise.
      wValor(tcDe2, "#1", "valor_issrf", 1, 15, s.SituacaoTributaria == 3 ? 1 : 0, s.ValorISSRetido,
             "Valor do Imposto sobre Serviço");
      Gerador.wCampo(tcStr, "#1", "cno", 1, 15, 0, s.CodCNO);
      Gerador.wGrupo("/lista");
    }
    // The count is checked once after the loop, so that a long list gives one alert and not one
    // per extra item.
    AlertaMaximo(itens.Count(), "lista");
    Gerador.wGrupo("/itens");
  }

  void GerarGenericos() {
    const auto& g = NFSe->Genericos;
    // Without free fields the whole group is omitted, so no empty "genericos" element appears.
    if (g.Count() == 0) return;
    Gerador.wGrupo("genericos");
    for (std::size_t i = 0; i < g.Count(); ++i) {
      Gerador.wGrupo("linha");
      Gerador.wCampo(tcStr, "#1", "titulo", 1, 50, 0, g[i].Titulo, "Título do campo livre");
      Gerador.wCampo(tcStr, "#1", "descricao", 1, 200, 0, g[i].Descricao, "Conteúdo do campo livre.");
      Gerador.wGrupo("/linha");
    }
    AlertaMaximo(g.Count(), "linha");
    Gerador.wGrupo("/genericos");
  }

  // Writes the payment condition by its code from the provider's table, and the instalments if
  // there are some.
  void GerarPagamento() {
    const auto& c = NFSe->CondicaoPagamento;
    Gerador.wGrupo("forma_pagamento");
    Gerador.wCampo(tcStr, "#1", "tipo_pagamento", 1, 1, 1, provider_.CondicaoPagToStr(c.Condicao));
    // QtdParcela decides whether the instalments appear, but the loop runs over the Parcelas list.
    // The two must agree: a filled list with QtdParcela at 0 is not written.
    if (c.QtdParcela > 0) {
      Gerador.wGrupo("parcelas");
      for (std::size_t i = 0; i < c.Parcelas.Count(); ++i) {
        const auto& p = c.Parcelas[i];
        Gerador.wGrupo("parcela");
        Gerador.wCampo(tcStr, "#1", "numero", 1, 2, 1, p.Parcela);
        wValor(tcDe2, "#1", "valor", 1, 15, 1, p.Valor);
        Gerador.wCampo(tcDatVcto, "#1", "data_vencimento", 10, 10, 1, p.DataVencimento);
        Gerador.wGrupo("/parcela");
      }
      AlertaMaximo(c.Parcelas.Count(), "parcela");
      Gerador.wGrupo("/parcelas");
    }
    Gerador.wGrupo("/forma_pagamento");
  }
};

// A note of the layout: an RPS file (its root "nfse") or a note of an answer ("nfse"
// inside "retorno"), read alike.
class TNFSeR_IPM : public TNFSeRClass {
 public:
  using TNFSeRClass::TNFSeRClass;
  // Cuts the HTML copy off, normalizes and parses the text, finds the note and reads its groups.
  // The order of the groups matters: the items come before "nf", whose net value uses their
  // withheld ISS, and the provider comes before the customer, whose type depends on the provider's
  // city.
  bool LerXml() override {
    Configuracao();
    // Set before any group is read, because ComQuebras uses it for the descriptions and the
    // remarks.
    quebra_ = provider_.ConfigGeral().QuebradeLinha;
    if (rtl::Trim(Arquivo).empty()) throw fiscal::ERUDaDFeException("Arquivo xml não carregado.");
    CarregarIniParamsTab();
    // The HTML copy sits at the end of the answer and need not be well-formed XML. Cutting there
    // also loses the end of the root, so the closing of "retorno" is put back to keep the text
    // parseable.
    const auto html = Arquivo.find("<codigo_html>");
    if (html != std::string::npos) Arquivo = Arquivo.substr(0, html) + "</retorno>";
    Arquivo = NormatizarXml(Arquivo);
    tpXML = Arquivo.find("nfse") != std::string::npos ? txmlNFSe : txmlRPS;
    const auto doc = DocumentoNormatizado();
    if (!doc || !doc->Raiz()) throw fiscal::ERUDaDFeException("Arquivo xml vazio.");
    const xmlNode* raiz = doc->Raiz();
    // An answer holds the note one level down; an RPS file is the note itself, so the root stands
    // in when there is no "nfse" child.
    const xmlNode* nota = xml::Filho(raiz, "nfse");
    if (!nota) nota = raiz;
    auto& n = *NFSe;
    if (const auto* g = xml::Filho(nota, "rps")) {
      // Both dates start as that of the RPS. LerNF later replaces DataEmissao with the note's own
      // date when the answer brings it in the "numero_nfse" form.
      n.DataEmissao = n.DataEmissaoRps =
          xml::DataDiaMesAno(xml::Texto(g, "data_emissao_recibo_provisorio"), xml::Texto(g, "hora_emissao_recibo_provisorio"));
      n.IdentificacaoRps.Numero = xml::Texto(g, "nro_recibo_provisorio");
      n.IdentificacaoRps.Serie = xml::Texto(g, "serie_recibo_provisorio");
    }
    // Must run before LerNF, which subtracts the withheld ISS summed here.
    if (const auto* g = xml::Filho(nota, "itens")) LerItens(g);
    if (const auto* g = xml::Filho(nota, "nf")) LerNF(g);
    // Must run before LerTomador, which compares the customer's city with the one stored here.
    if (const auto* g = xml::Filho(nota, "prestador")) {
      auto& p = n.Prestador;
      // Restores leading zeros that a numeric field loses, up to the 14 digits of a CNPJ.
      p.IdentificacaoPrestador.CpfCnpj = ComZeros(Digitos(xml::Texto(g, "cpfcnpj")), 14);
      p.Endereco.CodigoMunicipio = IbgeDe(xml::Texto(g, "cidade"));
      Municipio(p.Endereco);
    }
    if (const auto* g = xml::Filho(nota, "tomador")) LerTomador(g);
    if (const auto* g = xml::Filho(nota, "forma_pagamento")) {
      bool ok = false;
      // The ok flag is not looked at: an unknown or missing code is read as cpAVista, the fallback
      // of StrToCondicaoPag.
      n.CondicaoPagamento.Condicao = provider_.StrToCondicaoPag(ok, xml::Texto(g, "tipo_pagamento"));
    }
    return true;
  }

 private:
  // The configured mark that stands for a line break in texts; empty when no replacement is
  // wanted.
  std::string quebra_;

  // Turns the configured mark into real line breaks, whatever its case. With the mark "|", "a|b"
  // matches at 1, gets the two characters CR and LF there, and the search goes on at 3.
  std::string ComQuebras(std::string t) const {
    // An empty mark would match at every position and the loop below would keep inserting, so it
    // is turned away first.
    if (quebra_.empty()) return t;
    const std::string baixo = rtl::LowerCase(quebra_);
    // The search resumes two characters on, just past the inserted CR and LF. That also lets the
    // loop end when the mark is itself CR LF.
    for (auto p = rtl::LowerCase(t).find(baixo); p != std::string::npos; p = rtl::LowerCase(t).find(baixo, p + 2))
      t.replace(p, quebra_.size(), "\r\n");
    return t;
  }

  // Looks up the name and state of a city from the IBGE code already in the address, so
  // CodigoMunicipio must be set first. A state already present is kept.
  void Municipio(TEndereco& e) const {
    std::string uf;
    e.xMunicipio = ObterNomeMunicipio(Inteiro(e.CodigoMunicipio), uf);
    if (e.UF.empty()) e.UF = uf;
  }

  // Reads the items and adds up the totals that the "nf" group does not bring, such as the ISS and
  // its taxable base.
  void LerItens(const xmlNode* g) {
    auto& v = NFSe->Servico.Valores;
    // The totals start from zero because the loop adds to them; values left in the note would
    // otherwise be counted in.
    v.ValorIssRetido = v.BaseCalculo = v.ValorIss = v.ValorInss = Decimal();
    // The items are named "lista" or "item" depending on the answer. The first match fixes the
    // name for the whole group, so the two are not mixed.
    const char* nome = xml::Filho(g, "lista") ? "lista" : "item";
    for (const xmlNode* c = g->children; c; c = c->next) {
      // The children of a libxml2 node include text and comments, which have to be passed over
      // along with elements of another name.
      if (c->type != XML_ELEMENT_NODE || fiscal::NomeLocal(c) != nome) continue;
      auto& i = NFSe->Servico.ItemServico.New();
      bool ok = false;
      i.TribMunPrestador = provider_.StrToSimNao(ok, xml::Texto(c, "tributa_municipio_prestador"));
      i.CodMunPrestacao = IbgeDe(xml::Texto(c, "codigo_local_prestacao_servico"));
      // Service codes have four digits, and a leading zero may be missing: "107" becomes "0107".
      // The padding comes before the lookup of the description, which uses the padded code.
      i.ItemListaServico = ComZeros(xml::Texto(c, "codigo_item_lista_servico"), 4);
      i.xItemListaServico = ObterDescricaoServico(i.ItemListaServico);
      i.TipoUnidade = StrToUnidade(ok, xml::Texto(c, "unidade_codigo"));
      const std::string atividade = xml::Texto(c, "codigo_atividade");
      // Tested for empty first, since padding would turn a missing code into nine zeros.
      if (!atividade.empty()) i.CodigoCnae = ComZeros(atividade, 9);
      i.Quantidade = xml::Valor(c, "unidade_quantidade");
      i.ValorUnitario = xml::Valor(c, "unidade_valor_unitario");
      i.Descricao = ComQuebras(xml::Texto(c, "descritivo"));
      i.Aliquota = xml::Valor(c, "aliquota_item_lista_servico");
      // A missing tag is read as 0 without asking for a number that is not there.
      i.SituacaoTributaria = xml::Texto(c, "situacao_tributaria").empty() ? 0 : xml::Inteiro(c, "situacao_tributaria");
      // One tag supplies both the item's total and its taxable base.
      i.ValorTotal = i.BaseCalculo = xml::Valor(c, "valor_tributavel");
      i.ValorDeducoes = xml::Valor(c, "valor_deducao");
      i.ValorISSRetido = xml::Valor(c, "valor_issrf");
      i.CodCNO = xml::Texto(c, "cno");
      // The answer gives the rate and the base but no ISS per item, so it is worked out to two
      // decimals: a base of 1000.00 at 2.5 gives 25.00.
      i.ValorISS = i.BaseCalculo.percent(i.Aliquota, 2);
      v.ValorIssRetido += i.ValorISSRetido;
      v.BaseCalculo += i.BaseCalculo;
      v.ValorIss += i.ValorISS;
      // This sum holds for notes without an "nf" group; where there is one, LerNF replaces it with
      // the group's own valor_inss.
      v.ValorInss += xml::Valor(c, "valor_inss");
    }
  }

  // Reads the number, verification code, link, situation and totals of the note, then derives the
  // net and total values. It accepts two namings of the number, as written by this layout and as
  // returned by the service.
  void LerNF(const xmlNode* g) {
    auto& n = *NFSe;
    auto& v = n.Servico.Valores;
    n.Numero = xml::Texto(g, "numero");
    n.CodigoVerificacao = xml::Texto(g, "codigo_autenticidade");
    // The verification code comes under either of two names; the second is tried when the first is
    // missing or blank.
    if (rtl::Trim(n.CodigoVerificacao).empty()) n.CodigoVerificacao = xml::Texto(g, "cod_verificador_autenticidade");
    n.Link = xml::Texto(g, "link_nfse");
    // The link can arrive escaped twice, so one "&amp;" may survive the parsing and would break
    // its query string.
    TrocarTodas(n.Link, "&amp;", "&");
    // No "numero" means the note uses the service's names. Series and issue date are read in this
    // case only, so that a note in the other form keeps the date of its RPS.
    if (n.Numero.empty()) {
      n.Numero = xml::Texto(g, "numero_nfse");
      n.SeriePrestacao = xml::Texto(g, "serie_nfse");
      n.DataEmissao = xml::DataDiaMesAno(xml::Texto(g, "data_nfse"), xml::Texto(g, "hora_nfse"));
    }
    bool ok = false;
    // The letter "C" settles the matter as cancelled; otherwise the numeric situation code
    // decides.
    n.SituacaoNfse = xml::Texto(g, "situacao") == "C" ? snCancelado : StrToStatusNFSe(ok, xml::Texto(g, "situacao_codigo_nfse"));
    n.OutrasInformacoes = ComQuebras(xml::Texto(g, "observacao"));
    v.ValorServicos = xml::Valor(g, "valor_total");
    v.ValorIr = xml::Valor(g, "valor_ir");
    v.ValorInss = xml::Valor(g, "valor_inss");
    v.ValorCsll = xml::Valor(g, "valor_contribuicao_social");
    v.ValorPis = xml::Valor(g, "valor_pis");
    v.ValorCofins = xml::Valor(g, "valor_cofins");
    v.DescontoIncondicionado = xml::Valor(g, "valor_desconto");
    // Federal withholdings are the sum of the five taxes just read. With PIS 6.50, COFINS 30.00,
    // IR 15.00, CSLL 10.00 and no INSS, that is 61.50.
    v.RetencoesFederais = v.ValorPis + v.ValorCofins + v.ValorInss + v.ValorIr + v.ValorCsll;
    // Net value: services less withholdings, deductions, discounts and withheld ISS. With services
    // of 1000.00, the 61.50 above, an unconditional discount of 50.00 and 20.00 of withheld ISS
    // from LerItens, it comes to 868.50.
    v.ValorLiquidoNfse = v.ValorServicos - (v.RetencoesFederais + v.ValorDeducoes + v.DescontoCondicionado +
                                            v.DescontoIncondicionado + v.ValorIssRetido);
    // The total of the note takes off the discounts alone, so the same figures give 950.00.
    v.ValorTotalNotaFiscal = v.ValorServicos - v.DescontoCondicionado - v.DescontoIncondicionado;
  }

  // Reads the customer. The address comes first because the kind of company depends on its city
  // code.
  void LerTomador(const xmlNode* g) {
    auto& t = NFSe->Tomador;
    t.RazaoSocial = xml::Texto(g, "nome_razao_social");
    t.NomeFantasia = xml::Texto(g, "sobrenome_nome_fantasia");
    t.Endereco.Endereco = xml::Texto(g, "logradouro");
    t.Endereco.Numero = xml::Texto(g, "numero_residencia");
    t.Endereco.Complemento = xml::Texto(g, "complemento");
    t.Endereco.Bairro = xml::Texto(g, "bairro");
    // The city is looked up when its tag exists, so that an address without one is left as it was.
    if (const auto* cidade = xml::Filho(g, "cidade")) {
      t.Endereco.CodigoMunicipio = IbgeDe(fiscal::TextoDe(cidade));
      Municipio(t.Endereco);
    }
    t.Endereco.CEP = xml::Texto(g, "cep");
    auto& id = t.IdentificacaoTomador;
    id.CpfCnpj = Digitos(xml::Texto(g, "cpfcnpj"));
    const std::string tipo = xml::Texto(g, "tipo");
    // A company is marked "J" or "2". Its document is padded to 14 digits, while any other type is
    // padded to 11 as a CPF.
    if (tipo == "J" || tipo == "2") {
      id.CpfCnpj = ComZeros(id.CpfCnpj, 14);
      // Inside or outside the municipality is decided by comparing IBGE codes with the provider's,
      // which LerXml has stored by now.
      id.Tipo = t.Endereco.CodigoMunicipio == NFSe->Prestador.Endereco.CodigoMunicipio ? tpPJdoMunicipio : tpPJforaMunicipio;
    } else {
      id.CpfCnpj = ComZeros(id.CpfCnpj, 11);
      id.Tipo = tpPF;
    }
    id.InscricaoEstadual = xml::Texto(g, "ie");
    t.Contato.Telefone = xml::Texto(g, "ddd_fone_comercial") + xml::Texto(g, "fone_comercial");
    t.Contato.Email = xml::Texto(g, "email");
  }
};

// The answer as the readers take it: a JSON error as one message; else the HTML copy cut
// off, re-encoded as UTF-8, its declaration, blanks between tags and line breaks taken out
// (its entities repaired, never decoded: an escaped "<" in a text stays text).
std::string TratarRetornoIPM(const std::string& xml) {
  // Two marks of compact JSON must both occur: an opening brace followed by a quote, and a quoted
  // name followed directly by a quoted value. Anything else is treated as XML.
  if (xml.find("{\"") != std::string::npos && xml.find("\":\"") != std::string::npos) {
    try {
      const auto j = nlohmann::json::parse(xml);
      // JSON without a "retorno" object becomes an empty answer, as does JSON that can't be
      // parsed; TratarRetorno reports an empty answer as X201.
      if (!j.contains("retorno") || !j["retorno"].is_object()) return "";
      const auto& r = j["retorno"];
      // Takes a member as text whatever its type: a string as it is, a number such as 5 as "5", a
      // missing one as empty.
      auto texto = [&](const char* k) {
        return !r.contains(k) ? std::string() : r[k].is_string() ? r[k].get<std::string>() : r[k].dump();
      };
      // The code is padded to five digits because LerMensagensRetorno compares it in that form: 1
      // becomes "00001", which counts as an alert, and 45 becomes "00045", an error. The mixed
      // case of the element names is the one that method looks for.
      return "<retorno><mensagem><codigo>" + EscaparTags(ComZeros(rtl::Trim(texto("code")), 5)) +
             "</codigo><Mensagem>" + EscaparTags(texto("msg")) + "</Mensagem><Correcao></Correcao></mensagem></retorno>";
    } catch (const nlohmann::json::exception&) {
      return "";
    }
  }
  std::string t = xml;
  const auto html = t.find("<codigo_html>");
  // Cut before the clean-up steps, so that they do not work on the HTML; the root is closed again
  // as in TNFSeR_IPM.
  if (html != std::string::npos) t = t.substr(0, html) + "</retorno>";
  // The calls run from the innermost outwards: the text is brought to UTF-8 and its entities
  // repaired before the steps that look for tags and line breaks.
  return rtl::Trim(LimparQuebras(TirarEspacosEntreTags(TirarDeclaracaoXml(RepararEntidades(RecodificarUtf8(t))))));
}

// The operations of both forms: the message posted as it is, the answer as the readers
// take it. The query by RPS only where the form offers it.
template <class Formulario, bool ComConsultaPorRps>
class TRUDaNFSeXWebserviceIPMDe : public Formulario {
 public:
  using Formulario::Formulario;
  // The header argument is dropped here and in the operations below, since the form has no place
  // for a separate header message.
  std::string GerarNFSe(const std::string&, const std::string& m) override { return Chamar(m); }
  std::string ConsultarLote(const std::string&, const std::string& m) override { return Chamar(m); }
  std::string ConsultarNFSePorRps(const std::string& c, const std::string& m) override {
    // The template flag picks the path: true posts the message, false leaves the call to the base
    // class, with both arguments passed on.
    return ComConsultaPorRps ? Chamar(m) : Formulario::ConsultarNFSePorRps(c, m);
  }
  std::string ConsultarNFSe(const std::string&, const std::string& m) override { return Chamar(m); }
  std::string Cancelar(const std::string&, const std::string& m) override { return Chamar(m); }
  std::string TratarXmlRetornado(const std::string& xml) override { return TratarRetornoIPM(xml); }

 private:
  // Common path of the operations. It keeps the message in msgOrig_ and posts it with no SOAP
  // action, no response element to unwrap and no namespaces. The members are reached through
  // "this" because the base class is a template parameter.
  std::string Chamar(const std::string& m) {
    this->msgOrig_ = m;
    return this->Executar("", m, {}, {});
  }
};

// 1.00: the login and the password as fields of the form.
using TRUDaNFSeXWebserviceIPM = TRUDaNFSeXWebserviceIPMDe<TRUDaNFSeXWebserviceMulti1, true>;

// 1.01: the file alone in the form, the credentials under Basic authorization; no query
// by RPS.
class TRUDaNFSeXWebserviceIPM101 : public TRUDaNFSeXWebserviceIPMDe<TRUDaNFSeXWebserviceMulti2, false> {
 public:
  using TRUDaNFSeXWebserviceIPMDe::TRUDaNFSeXWebserviceIPMDe;

 protected:
  void IncluirHeaders(net::HttpHeaders& h) override {
    // The base class adds its own headers first; the authorization is appended to them and does
    // not replace the list.
    TRUDaNFSeXWebserviceIPMDe::IncluirHeaders(h);
    h.emplace_back("Authorization", AutorizacaoBasica(owner_));
  }
};

// Provider for version 1.00 and base of the one for 1.01. A Preparar method checks the request,
// writes the message and picks the address parameter; CriarServiceClient then builds the client
// with the finished address; TratarRetorno reads the answers of all the operations.
class TRUDaNFSeProviderIPM : public TRUDaNFSeProviderProprio {
 public:
  using TRUDaNFSeProviderProprio::TRUDaNFSeProviderProprio;
  void Configuracao() override {
    TRUDaNFSeProviderProprio::Configuracao();
    auto& g = ConfigGeral();
    // The layout carries one note per message, so there is no batch mode, and the services enabled
    // below include sending a single note but no batch.
    g.ModoEnvio = meUnitario;
    g.ConsultaNFSe = false;
    g.DetalharServico = true;
    g.FormatoArqEnvioSoap = tfaTxt;
    g.Autenticacao.RequerLogin = true;
    auto& s = g.ServicosDisponibilizados;
    s.EnviarUnitario = s.ConsultarLote = s.ConsultarRps = s.ConsultarNfse = s.CancelarNfse = true;
    // Signing is off unless the city's "Assinar" parameter names the message. The cancellation
    // flag has a second effect: PrepararCancelaNFSe then gives the root an Id.
    ConfigAssinar().RpsGerarNFSe = ParametroContem(*this, "Assinar", "AssRpsGerarNfse");
    ConfigAssinar().CancelarNFSe = ParametroContem(*this, "Assinar", "AssCancelarNfse");
    // The layout has no namespace, which is also why the messages below are written without an
    // xmlns.
    SetXmlNameSpace("");
    auto& m = ConfigMsgDados();
    // Notes and cancellations share the same root element, "nfse".
    m.XmlRps.InfElemento = m.XmlRps.DocElemento = "nfse";
    m.CancelarNFSe.InfElemento = m.CancelarNFSe.DocElemento = "nfse";
    // Messages go out without a schema check, so the checks in the Preparar methods are what stops
    // an incomplete request here.
    ConfigSchemas().Validar = false;
  }

  std::string SimNaoToStr(TnfseSimNao v) override { return v == snSim ? "1" : "0"; }
  // Accepts digits and letters in either case. Other text sets ok to false and gives snNao, so a
  // caller that ignores ok, as LerItens does, reads it as "no".
  TnfseSimNao StrToSimNao(bool& ok, const std::string& s) override {
    const std::string t = rtl::UpperCase(rtl::Trim(s));
    ok = t == "1" || t == "S" || t == "0" || t == "N";
    return t == "1" || t == "S" ? snSim : snNao;
  }
  // Searches kCondicoes by value, as StrToCondicaoPag searches it by code, so the one table keeps
  // both directions in step. A condition outside the table gives empty text.
  std::string CondicaoPagToStr(TnfseCondicaoPagamento v) override {
    for (const auto& [codigo, c] : kCondicoes)
      if (c == v) return codigo;
    return "";
  }
  // An unknown code sets ok to false and returns cpAVista.
  TnfseCondicaoPagamento StrToCondicaoPag(bool& ok, const std::string& s) override {
    for (const auto& [codigo, c] : kCondicoes)
      if (codigo == rtl::Trim(s)) {
        ok = true;
        return c;
      }
    ok = false;
    return cpAVista;
  }

 protected:
  // Codes of the payment conditions. Each code and each condition appears once, which keeps
  // reading and writing inverse to each other.
  static constexpr std::pair<const char*, TnfseCondicaoPagamento> kCondicoes[] = {
      {"1", cpAVista}, {"2", cpAPrazo}, {"3", cpDeposito}, {"4", cpNaApresentacao},
      {"5", cpCartaoDebito}, {"6", cpCartaoCredito}, {"7", cpCheque}, {"8", cpPIX}};

  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_IPM>(*this); }
  std::unique_ptr<TNFSeRClass> CriarLeitorXml(TNFSe&) override { return std::make_unique<TNFSeR_IPM>(*this); }
  // Url reads parametro_, so the Preparar or GerarMsgDadosEmitir step of the same operation must
  // have run before the client is created.
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    return std::make_unique<TRUDaNFSeXWebserviceIPM>(Owner(), metodo, Url(metodo), "POST");
  }

  // The operation's address with the query parameter of its message.
  std::string Url(TMetodo metodo) {
    std::string url = GetWebServiceURL(metodo);
    // An empty address stays empty, so that a missing service is still seen as missing. One that
    // already has "?pg=rest" keeps its own query string, since parametro_ would add a second "?".
    if (!url.empty() && url.find("?pg=rest") == std::string::npos) url += parametro_;
    return url;
  }

  // The note is sent as TNFSeW_IPM wrote it, without a change to its tags.
  std::string AjustarTagRps(const std::string& xml) override { return xml; }

  void GerarMsgDadosEmitir(TNFSeEmiteResponse& r, const TNFSeParamsResponse& p) override {
    // Chooses the parameter of a sending operation before the address is put together.
    ParametroDeEnvio();
    // The message is the note itself, with no envelope around it.
    r.ArquivoEnvio = p.Xml;
  }
  void TratarRetornoEmitir(TNFSeEmiteResponse& r) override { TratarRetorno(r, Operacao::Emissao); }

  // The protocol is sent as the note's authenticity code. LerValores stores that code as Protocolo
  // after sending, so the protocol of one answer can be used in this query.
  void PrepararConsultaLoteRps(TNFSeConsultaLoteRpsResponse& r) override {
    // Erro records the message and the method ends with ArquivoEnvio not filled, as in the other
    // checks of this kind.
    if (r.Protocolo.empty()) return Erro(r, "X101", "Número do Protocolo não informado.");
    ParametroDeConsulta();
    r.ArquivoEnvio = "<nfse><pesquisa><codigo_autenticidade>" + EscaparTags(r.Protocolo) +
                     "</codigo_autenticidade></pesquisa></nfse>";
  }
  void TratarRetornoConsultaLoteRps(TNFSeConsultaLoteRpsResponse& r) override { TratarRetorno(r, Operacao::Lote); }

  void PrepararConsultaNFSeporRps(TNFSeConsultaNFSeporRpsResponse& r) override {
    if (r.NumeroRps.empty()) return Erro(r, "X102", "Número do RPS não informado.");
    if (r.SerieRps.empty()) return Erro(r, "X103", "Série do Rps não informada.");
    ParametroDeConsulta();
    // The query identifies the city by its SIAFI code; series and number are reduced to their
    // digits, so letters in a series are lost.
    r.ArquivoEnvio = "<consulta_rps><cidade>" + SiafiDe(std::to_string(Owner().Configuracoes().Geral().CodigoMunicipio())) +
                     "</cidade><serie_rps>" + Digitos(r.SerieRps) + "</serie_rps><numero_rps>" + Digitos(r.NumeroRps) +
                     "</numero_rps></consulta_rps>";
  }
  void TratarRetornoConsultaNFSeporRps(TNFSeConsultaNFSeporRpsResponse& r) override { TratarRetorno(r, Operacao::PorRps); }

  // Only by number or by verification code: any other query cannot be written in this
  // layout and is refused before anything is sent.
  void PrepararConsultaNFSe(TNFSeConsultaNFSeResponse& r) override {
    r.Metodo = tmConsultarNFSe;
    const auto& i = r.InfConsultaNFSe;
    if (i.tpConsulta == tcPorNumero) {
      if (i.NumeroIniNFSe.empty()) return Erro(r, "X108", "Número da NFSe não informado.");
      if (i.SerieNFSe.empty()) return Erro(r, "X112", "Série da NFSe não informada.");
      if (i.CadEconomico.empty()) return Erro(r, "X121", "Cadastro Econômico não informado.");
      // The series has a different tag in the two versions: "serie_nfse" in 1.01 and "serie" in
      // 1.00.
      const std::string serie = ConfigGeral().Versao == ve101 ? "serie_nfse" : "serie";
      r.ArquivoEnvio = "<nfse><pesquisa><numero>" + Digitos(i.NumeroIniNFSe) + "</numero><" + serie + ">" +
                       Digitos(i.SerieNFSe) + "</" + serie + "><cadastro>" + Digitos(i.CadEconomico) +
                       "</cadastro></pesquisa></nfse>";
    } else if (i.tpConsulta == tcPorCodigoVerificacao) {
      if (i.CodVerificacao.empty()) return Erro(r, "X117", "Código de Verificação/Validação não informado.");
      r.ArquivoEnvio = "<nfse><pesquisa><codigo_autenticidade>" + EscaparTags(i.CodVerificacao) +
                       "</codigo_autenticidade></pesquisa></nfse>";
    } else {
      return Erro(r, "X001", "O provedor IPM consulta NFSe só pelo número ou pelo código de verificação.");
    }
    // Reached only by the two queries that could be written; a refused one leaves parametro_ as it
    // was.
    ParametroDeConsulta();
  }
  // Left empty so that the query goes out unsigned.
  void AssinarConsultaNFSe(TNFSeConsultaNFSeResponse&) override {}
  void TratarRetornoConsultaNFSe(TNFSeConsultaNFSeResponse& r) override { TratarRetorno(r, Operacao::Notas); }

  // Writes a cancellation in one of two forms: a request that the city decides on, or the note
  // itself sent again with the situation "C". Number, series and reason are required for both.
  void PrepararCancelaNFSe(TNFSeCancelaNFSeResponse& r) override {
    const auto& i = r.InfCancelamento;
    if (i.NumeroNFSe.empty()) return Erro(r, "X108", "Número da NFSe não informado.");
    if (i.SerieNFSe.empty()) return Erro(r, "X112", "Série da NFSe não informada.");
    if (i.MotCancelamento.empty()) return Erro(r, "X110", "Motivo do Cancelamento não informado.");
    // A cancellation changes the note, so it takes the address parameter of sending and not that
    // of a query.
    ParametroDeEnvio();
    const auto& g = Owner().Configuracoes().Geral();
    const std::string prestador = "<prestador><cpfcnpj>" + Digitos(g.Emitente.CNPJ) + "</cpfcnpj><cidade>" +
                                  SiafiDe(std::to_string(g.CodigoMunicipio())) + "</cidade></prestador>";
    const auto e = [](const std::string& s) { return EscaparTags(s); };
    // Cities with this parameter take a request document, which can also name the note that
    // replaces the cancelled one. The substitute group is left out when no substitute number is
    // given.
    if (ConfigGeral().Params.TemParametro("SolicitarCancelamento")) {
      r.ArquivoEnvio = "<solicitacao_cancelamento>" + prestador + "<documentos><nfse><numero>" + e(i.NumeroNFSe) +
                       "</numero><serie>" + e(i.SerieNFSe) + "</serie><observacao>" + e(i.MotCancelamento) +
                       "</observacao>" +
                       (i.NumeroNFSeSubst.empty() ? ""
                                                  : "<substituta><numero>" + e(i.NumeroNFSeSubst) + "</numero><serie>" +
                                                        e(i.SerieNFSeSubst) + "</serie></substituta>") +
                       "</nfse></documentos></solicitacao_cancelamento>";
      // Leaves here so that the direct form below does not overwrite the request.
      return;
    }
    // The Id is present when the cancellation is to be signed, as an XML signature refers to the
    // element by it. The series goes along in 1.01 alone, though it is required above for both
    // versions.
    r.ArquivoEnvio = std::string(ConfigAssinar().CancelarNFSe ? "<nfse Id=\"nota\">" : "<nfse>") + "<nf><numero>" +
                     e(i.NumeroNFSe) + "</numero>" +
                     (ConfigGeral().Versao == ve101 ? "<serie_nfse>" + e(i.SerieNFSe) + "</serie_nfse>" : "") +
                     "<situacao>C</situacao><observacao>" + e(i.MotCancelamento) + "</observacao></nf>" + prestador +
                     "</nfse>";
  }
  void TratarRetornoCancelaNFSe(TNFSeCancelaNFSeResponse& r) override { TratarRetorno(r, Operacao::Cancelamento); }

 private:
  // Tells TratarRetorno which operation an answer belongs to, since the answers share a root but
  // differ in where they keep messages and notes.
  enum class Operacao { Emissao, Lote, PorRps, Notas, Cancelamento };
  // Query string for the next address, starting with "?" or empty. The two methods below write it
  // and Url reads it.
  std::string parametro_;

  // "nenhum" in ParametroExtra removes the parameter; otherwise sending uses "?eletron=1".
  void ParametroDeEnvio() { parametro_ = ParametroContem(*this, "ParametroExtra", "nenhum") ? "" : "?eletron=1"; }
  void ParametroDeConsulta() {
    // Queries ask for "?formato_saida=2" unless the city's parameter calls for "eletron=1".
    parametro_ = ParametroContem(*this, "ParametroExtra", "eletron=1") ? "?eletron=1" : "?formato_saida=2";
    // Tested last, so "nenhum" wins even if the other option is also present.
    if (ParametroContem(*this, "ParametroExtra", "nenhum")) parametro_.clear();
  }

  // Each "mensagem" of the list: code 00001 is an alert, any other an error.
  static void LerMensagensRetorno(const xmlNode* raiz, TNFSeWebserviceResponse& r, const std::string& lista,
                                  const std::string& nome) {
    // An empty list name, or a list that is not found, means the messages are looked for directly
    // under raiz.
    const xmlNode* l = lista.empty() ? raiz : xml::Filho(raiz, lista);
    if (!l) l = raiz;
    for (const xmlNode* c = l ? l->children : nullptr; c; c = c->next) {
      if (c->type != XML_ELEMENT_NODE || fiscal::NomeLocal(c) != nome) continue;
      std::string mensagem = xml::Texto(c, "Mensagem"), codigo = xml::Texto(c, "codigo");
      // Some messages put code and text together in "codigo". In "00045 - Texto" the first five
      // characters are the code, the three after them the separator, and the text starts at
      // position 8. With 6 to 8 characters the text is empty, and a code of up to five serves as
      // its own description.
      if (mensagem.empty()) {
        mensagem = codigo;
        if (codigo.size() > 5) {
          mensagem = codigo.size() > 8 ? codigo.substr(8) : "";
          codigo = codigo.substr(0, 5);
        }
      }
      // The split matters to TratarRetorno: an error ends the processing, whereas an alert lets it
      // go on and may even stand for success.
      auto& item = codigo == "00001" ? r.Alertas.New() : r.Erros.New();
      item.Codigo = codigo;
      item.Descricao = mensagem;
    }
  }

  // The values of a note (its "nf" group, or the answer's root) into the response and one
  // summary.
  static void LerValores(const xmlNode* no, TNFSeWebserviceResponse& r) {
    // The response's own fields are overwritten by each call, so after several notes they describe
    // the last one, while Resumos keeps an entry for each.
    r.NumeroNota = xml::Texto(no, "numero_nfse");
    r.SerieNota = xml::Texto(no, "serie_nfse");
    r.Data = xml::DataDiaMesAno(xml::Texto(no, "data_nfse"), xml::Texto(no, "hora_nfse"));
    r.Link = xml::Texto(no, "link_nfse");
    TrocarTodas(r.Link, "&amp;", "&");
    // One code fills both fields, which is what makes the later query by protocol possible.
    r.Protocolo = r.CodigoVerificacao = xml::Texto(no, "cod_verificador_autenticidade");
    r.Situacao = xml::Texto(no, "situacao_codigo_nfse");
    r.DescSituacao = xml::Texto(no, "situacao_descricao_nfse");
    auto& resumo = r.Resumos.New();
    resumo.NumeroNota = r.NumeroNota;
    resumo.SerieNota = r.SerieNota;
    resumo.Data = r.Data;
    resumo.Link = r.Link;
    resumo.Protocolo = r.Protocolo;
    resumo.CodigoVerificacao = r.CodigoVerificacao;
    resumo.Situacao = r.Situacao;
    resumo.DescSituacao = r.DescSituacao;
  }

  // The note of the group's RPS: number and series together (a note of the same number in
  // another series is not it); else, where the operation allows, the note of its number.
  void GuardarNota(const xmlNode* grupo, const xmlNode* xmlNota, TNFSeWebserviceResponse& r, bool peloNumero) {
    const auto* rps = xml::Filho(grupo, "rps");
    const std::string numero = xml::Texto(rps, "nro_recibo_provisorio"), serie = xml::Texto(rps, "serie_recibo_provisorio");
    auto& notas = Owner().NotasFiscais();
    // Without an RPS number in the answer there is no search by RPS at all.
    TNotaFiscal* nota = numero.empty() ? nullptr : notas.FindByRps(numero);
    // An answer without a series accepts the match by number alone. With one, RPS 15 of series 2
    // does not match a stored RPS 15 of series 1.
    if (nota && !serie.empty() && nota->NFSe.IdentificacaoRps.Serie != serie) nota = nullptr;
    // The search by note number requires that the answer brought no RPS number, so it does not
    // revive a match just rejected for its series. It reads r.NumeroNota, so LerValores has to run
    // first.
    if (!nota && numero.empty() && peloNumero && !r.NumeroNota.empty()) nota = notas.FindByNFSe(r.NumeroNota);
    // nota may still be null here, when no loaded note matches; saving goes through the pointer
    // that CarregarXmlNfse returns and not through nota.
    auto* n = CarregarXmlNfse(nota, fiscal::XmlDe(xmlNota));
    SalvarXmlNfse(*n);
  }

  // Reads the answer of every operation: messages first, then either loose values at the root or
  // notes in "nfse" groups. Sucesso starts as false and is set at the end of a path that
  // succeeded, so the early returns need not touch it.
  void TratarRetorno(TNFSeWebserviceResponse& r, Operacao op) {
    r.Sucesso = false;
    if (rtl::Trim(r.ArquivoRetorno).empty()) return Erro(r, "X201", "WebService retornou um XML vazio.");
    // Looks for the opening tag without attributes in the raw text. It separates answers with
    // whole notes, which are stored, from those with plain values, which fill the response alone.
    const bool agrupado = r.ArquivoRetorno.find("<nfse>") != std::string::npos;
    // The node pointers below belong to doc and are valid only while it lives, that is, until the
    // method returns.
    const fiscal::TDocumentoXml doc(r.ArquivoRetorno);
    const xmlNode* raiz = doc.Raiz();
    // An error page or other foreign document is refused here, with the name of its root in the
    // message.
    if (fiscal::NomeLocal(raiz) != "retorno")
      return Erro(r, "X202", "Resposta do provedor sem o elemento retorno (" + std::string(fiscal::NomeLocal(raiz)) + ").");
    const xmlNode* R = raiz;
    // The answer to a cancellation request keeps its messages and notes one level down, in
    // "documentos"; the direct form has them at the root.
    if (op == Operacao::Cancelamento)
      if (const auto* d = xml::Filho(raiz, "documentos")) R = d;
    LerMensagensRetorno(R, r, "", "mensagem");
    // A lot query may also answer with the ABRASF list. If that list is absent, the search falls
    // back to the children of R.
    if (op == Operacao::Lote) LerMensagensRetorno(R, r, "ListaMensagemRetorno", "MensagemRetorno");
    // Errors end the processing before any value is read, while alerts do not.
    if (r.Erros.Count() > 0) return;
    if (!agrupado) {
      // The query by RPS may put the values inside an "rps" group; otherwise they are at the root.
      const xmlNode* origem = op == Operacao::PorRps && xml::Filho(R, "rps") ? xml::Filho(R, "rps") : R;
      LerValores(origem, r);
      // This query names some values differently. The alternatives fill fields that LerValores
      // left blank and do not replace what it found.
      if (op == Operacao::PorRps) {
        if (r.NumeroNota.empty()) r.NumeroNota = xml::Texto(origem, "numero_nfe");
        if (r.SerieNota.empty()) r.SerieNota = xml::Texto(origem, "serie_nfe");
        if (r.Data.isNull()) r.Data = xml::DataDiaMesAno(xml::Texto(origem, "data_hora_conversao"));
        if (r.DescSituacao.empty()) r.DescSituacao = xml::Texto(origem, "situacao");
        if (r.Protocolo.empty()) r.Protocolo = r.CodigoVerificacao = xml::Texto(origem, "codigo_autenticidade");
      }
      // Neither a note nor the service's word of success: not the answer expected.
      if (r.NumeroNota.empty() && r.Protocolo.empty() && r.Alertas.Count() == 0)
        return Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
      // An alert with neither number nor protocol gets this far too, since code 00001 is the
      // service's way of saying that it succeeded.
      r.Sucesso = true;
      return;
    }
    // These two answers may hold several "nfse" groups, so they are walked through one by one; the
    // queries below expect a single note.
    if (op == Operacao::Emissao || op == Operacao::Cancelamento) {
      bool alguma = false;
      for (const xmlNode* g = R->children; g; g = g->next) {
        if (g->type != XML_ELEMENT_NODE || fiscal::NomeLocal(g) != "nfse") continue;
        // In a cancellation the messages may sit inside the group. They are taken from the first
        // group alone, where alguma is still false.
        if (op == Operacao::Cancelamento && !alguma) LerMensagensRetorno(g, r, "", "mensagem");
        alguma = true;
        const auto* nf = xml::Filho(g, "nf");
        // A cancelled entry without "nf" brings a status and no note, so it counts as an answer
        // but stores nothing.
        if (op == Operacao::Cancelamento && !nf) continue;
        LerValores(nf, r);
        // Comes after LerValores, whose note number is the fallback for finding the note.
        GuardarNota(g, g, r, true);
      }
      // Checked a second time because the loop may have added errors from inside the groups.
      if (r.Erros.Count() > 0) return;
      if (!alguma) return Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
      r.Sucesso = true;
      return;
    }
    // A query's one note: the answer's "nfse" group, or its "rps" and "nf" at the root.
    const xmlNode* g = xml::Filho(R, "nfse") ? xml::Filho(R, "nfse") : R;
    LerValores(xml::Filho(g, "nf"), r);
    // A query is successful only with a note number; alerts alone are not enough here, unlike the
    // answers without groups.
    if (r.NumeroNota.empty()) return Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
    // The lot query may match a loaded note by its number, while the other queries match by RPS
    // alone.
    GuardarNota(g, g, r, op == Operacao::Lote);
    r.Sucesso = true;
  }
};

// Version 1.01 keeps the messages and the reading of its base and changes the client, so that the
// credentials go in a header. Differences inside the messages are decided by Versao in the base.
class TRUDaNFSeProviderIPM101 : public TRUDaNFSeProviderIPM {
 public:
  using TRUDaNFSeProviderIPM::TRUDaNFSeProviderIPM;

 protected:
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    return std::make_unique<TRUDaNFSeXWebserviceIPM101>(Owner(), metodo, Url(metodo), "POST");
  }
};

// ---- 2.04 ---------------------------------------------------------------------------------

class TNFSeW_IPM204 : public TNFSeW_ABRASFv2 {
 public:
  using TNFSeW_ABRASFv2::TNFSeW_ABRASFv2;
  void Configuracao() override {
    // The base settings are applied first, and the lines below then adjust them for this service.
    TNFSeW_ABRASFv2::Configuracao();
    FormatoAliq = fiscal::tcDe2;
    NrOcorrInformacoesComplemetares = 0;
    NrOcorrCodigoPaisTomador = -1;
    // This service expects the customer under "TomadorServico", so the name set by the base is
    // replaced.
    TagTomador = "TomadorServico";
  }
};

// One message list of the layout with the one message of a service's error.
std::string ListaComMensagem(const std::string& codigo, const std::string& mensagem) {
  // Code and text are escaped because they come from the service and may hold characters that
  // would break the XML read afterwards.
  return "<ListaMensagemRetorno><MensagemRetorno><Codigo>" + EscaparTags(codigo) + "</Codigo><Mensagem>" +
         EscaparTags(mensagem) + "</Mensagem><Correcao></Correcao></MensagemRetorno></ListaMensagemRetorno>";
}

// Each operation a "net:" element of the service's namespace holding the message's
// content (its root's children, as they stand), on the action namespace + "#" + message;
// the answer escaped under "return". The credentials go under Basic authorization.
class TRUDaNFSeXWebserviceIPM204 : public TRUDaNFSeXWebserviceSoap11 {
 public:
  // The namespace depends on the environment, so the provider passes it in, and it is kept for the
  // whole life of the client.
  TRUDaNFSeXWebserviceIPM204(TRUDaNFSeX& o, TMetodo m, std::string url, std::string ns)
      : TRUDaNFSeXWebserviceSoap11(o, m, std::move(url)), ns_(std::move(ns)) {}
  // Like the operations below, it names the message element and the expected answer and leaves the
  // rest to Chamar. Both names are written out because the answer's name does not always follow
  // from the message's.
  std::string Recepcionar(const std::string&, const std::string& m) override {
    return Chamar("EnviarLoteRpsEnvio", "EnviarLoteRpsResposta", m);
  }
  std::string RecepcionarSincrono(const std::string&, const std::string& m) override {
    return Chamar("EnviarLoteRpsSincronoEnvio", "EnviarLoteRpsSincronoResposta", m);
  }
  std::string GerarNFSe(const std::string&, const std::string& m) override {
    return Chamar("GerarNfseEnvio", "GerarNfseResposta", m);
  }
  std::string ConsultarLote(const std::string&, const std::string& m) override {
    return Chamar("ConsultarLoteRpsEnvio", "ConsultarLoteRpsResposta", m);
  }
  std::string ConsultarNFSePorRps(const std::string&, const std::string& m) override {
    // The answer is spelled "ConsultarNFSePorRpsResposta", which neither the case nor the wording
    // of "ConsultarNfseRpsEnvio" would give.
    return Chamar("ConsultarNfseRpsEnvio", "ConsultarNFSePorRpsResposta", m);
  }
  std::string ConsultarNFSePorFaixa(const std::string&, const std::string& m) override {
    return Chamar("ConsultarNfseFaixaEnvio", "ConsultarNfseFaixaResposta", m);
  }
  std::string ConsultarNFSeServicoPrestado(const std::string&, const std::string& m) override {
    return Chamar("ConsultarNfseServicoPrestadoEnvio", "ConsultarNfseServicoPrestadoResposta", m);
  }
  std::string Cancelar(const std::string&, const std::string& m) override {
    return Chamar("CancelarNfseEnvio", "CancelarNfseResposta", m);
  }
  std::string SubstituirNFSe(const std::string&, const std::string& m) override {
    return Chamar("SubstituirNfseEnvio", "SubstituirNfseResposta", m);
  }

  // A JSON error or the service's "<retorno><msg>" error as one message of the layout;
  // else the answer escaped in "return" taken in as markup.
  std::string TratarXmlRetornado(const std::string& xml) override {
    // The same test for JSON as in TratarRetornoIPM, but the result is an ABRASF message list, and
    // the code keeps its own length instead of being padded.
    if (xml.find("{\"") != std::string::npos && xml.find("\":\"") != std::string::npos) {
      try {
        const auto j = nlohmann::json::parse(xml);
        if (!j.contains("retorno") || !j["retorno"].is_object()) return "";
        const auto& r = j["retorno"];
        auto texto = [&](const char* k) {
          return !r.contains(k) ? std::string() : r[k].is_string() ? r[k].get<std::string>() : r[k].dump();
        };
        return ListaComMensagem(texto("code"), texto("msg"));
      } catch (const nlohmann::json::exception&) {
        return "";
      }
    }
    // The body is taken out of the envelope first, and then its escaped text is turned into
    // markup, so that the test below can see the tags.
    std::string t = MarcacaoDoTextoEscapado(ExtrairConteudoBody(xml));
    // Matches only when "msg" follows "retorno" directly, the form of the service's own error;
    // ordinary ABRASF answers pass through.
    if (t.find("<retorno><msg>") != std::string::npos)
      t = ListaComMensagem(SepararConteudoTag(t, "code", false, true, true), SepararConteudoTag(t, "msg", false, true, true));
    // An escaped carriage return becomes a real line break, after the markup has been restored.
    TrocarTodas(t, "&#13;", "\r\n");
    return rtl::Trim(t);
  }

 protected:
  void IncluirHeaders(net::HttpHeaders& h) override {
    // The SOAP headers of the base class are kept and the authorization is added after them.
    TRUDaNFSeXWebserviceSoap11::IncluirHeaders(h);
    h.emplace_back("Authorization", AutorizacaoBasica(owner_));
  }

 private:
  std::string ns_;
  // Takes the content of the message's root and puts it in an element of the same name under
  // "net", so the root itself does not appear twice. msgOrig_ keeps the message as it was before
  // that.
  std::string Chamar(const std::string& elemento, const std::string& resposta, const std::string& m) {
    msgOrig_ = m;
    const std::string corpo =
        "<net:" + elemento + ">" + SepararConteudoTag(m, elemento, false, true, true) + "</net:" + elemento + ">";
    // With the message GerarNfseEnvio the action is ns_ + "#GerarNfseEnvio". The answer is looked
    // for under "return" and then under the name given by the operation.
    return Executar(ns_ + "#" + elemento, corpo, {"return", resposta}, {"xmlns:net=\"" + ns_ + "\""});
  }
};

class TRUDaNFSeProviderIPM204 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    // Called first, so that the settings below are not overwritten by the base's.
    TRUDaNFSeProviderABRASFv2::Configuracao();
    auto& g = ConfigGeral();
    g.QuebradeLinha = "\r\n";
    g.Identificador.clear();
    g.ConsultaPorFaixaPreencherNumNfseFinal = true;
    // The client builds its authorization header from the company's user and password, so a login
    // has to be configured.
    g.Autenticacao.RequerLogin = true;
    g.ServicosDisponibilizados.ConsultarServicoTomado = false;
    ConfigMsgDados().GerarPrestadorLoteRps = true;
    SetSchema("nfse_v2-04.xsd");
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_IPM204>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    // The address and the namespace both depend on the environment and are passed together, so
    // that one client does not mix the two.
    return std::make_unique<TRUDaNFSeXWebserviceIPM204>(Owner(), metodo, GetWebServiceURL(metodo), NameSpaceDoAmbiente());
  }
};

}  // namespace

// Registers one provider class for each version under the same proHorus-style identifier, here
// proIPM. The calls are joined by &&, so a registration that fails keeps the later ones from
// running and makes the whole result false.
NFSE_PROVEDOR(IPM) {
  return RegistrarProvider<TRUDaNFSeProviderIPM>(proIPM, {ve100}) &&
         RegistrarProvider<TRUDaNFSeProviderIPM101>(proIPM, {ve101}) &&
         RegistrarProvider<TRUDaNFSeProviderIPM204>(proIPM, {ve204});
}

}  // namespace nfse
