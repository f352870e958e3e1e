// CTAConsult (layout 1.00): a layout of its own, one note at a time as an "nfse" element
// with its municipalities in SIAFI numbering, the company's authorization key as the token;
// the issue and the cancellation both go through one "executar" operation of SOAP 1.1 that
// takes the header and the message escaped, without a certificate. The service's message
// and transport namespaces are the municipality's XMLNameSpace and NameSpace.
#include <libxml/tree.h>

#include "fiscal/xml/DocumentoXml.h"
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXGravarXml.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXProviderProprio.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

namespace nfse {
namespace {

using fiscal::tcDe2;
using fiscal::tcDe4;
using fiscal::tcStr;

// Converts a municipality's IBGE code, held as text, to its SIAFI number. Text that isn't a number
// becomes 0, so an empty or malformed code raises no exception here and is looked up as 0.
std::string Siafi(const std::string& codigoIbge) { return CodIBGEToCodSIAFI(rtl::StrToIntDef(rtl::Trim(codigoIbge), 0)); }

// Date and time to the second, with neither fraction nor time zone. In this mask "mm" is the month
// and "nn" the minutes, and the quoted T is a literal; writing "mm" for the minutes would risk
// printing the month.
std::string DataHoraIso(const rtl::DateTime& d) { return rtl::FormatDateTime("yyyy-mm-dd\"T\"hh:nn:ss", d); }

// A quantity as the service reads it: a whole number as its digits, a fraction with its
// decimals ("1.5"), never rounded away.
std::string Quantidade(Decimal q) {
  // The loop depends on the decimal point to stop it: "10.0000" loses its zeros down to "10." and
  // then the point, giving "10", while "1.5000" stops at "1.5". Zero ends as "0". Text without a
  // point would lose significant zeros, so the places asked for must stay above zero.
  std::string t = q.plain(Decimal::kPlaces);
  while (t.back() == '0') t.pop_back();
  if (t.back() == '.') t.pop_back();
  return t;
}

// Writes the note as one "nfse" element, each private method adding one group to the shared
// Gerador. Gerador's output is a running text, so the order of the calls is the order of the
// elements, and each wGrupo that opens a name needs its "/" counterpart.
class TNFSeW_CTAConsult : public TNFSeWClass {
 public:
  using TNFSeWClass::TNFSeWClass;
  bool GerarXml() override {
    Gerador.Opcoes.QuebraLinha = provider_.ConfigGeral().QuebradeLinha;
    // Alerts and text of an earlier note are dropped before the first group is opened; otherwise a
    // second run would append to them.
    Gerador.ListaDeAlertas.clear();
    Gerador.ArquivoFormatoXML.clear();
    Gerador.wGrupo("nfse");
    GerarPrestador();
    GerarTomador();
    GerarIntermediador();
    GerarAtividadeExecutada();
    GerarDeducoes();
    GerarDetalhamentoNota();
    Gerador.wGrupo("/nfse");
    // True whatever alerts the groups raised, so a caller that cares about limits has to look at
    // the alerts and not at this result.
    return true;
  }

 private:
  // Writes the person type, the document and the municipal registration. ocorrenciasInscricao is
  // passed on as the registration's occurrence argument: 1 for the provider and the intermediary,
  // 0 for the customer.
  void GerarDocumento(const std::string& doc, int ocorrenciasInscricao, const std::string& inscricao) {
    // The length alone decides: 11 characters give type 1 and "cpf", 14 give type 2 and "cnpj".
    // The document has to arrive as bare digits, since a punctuated CPF is also 14 characters long
    // and would be taken for a CNPJ.
    const bool cpf = doc.size() < 14;
    Gerador.wCampo(tcStr, "", "tipoPessoa", 1, 1, 1, std::string(cpf ? "1" : "2"));
    if (cpf)
      Gerador.wCampo(tcStr, "", "cpf", 11, 11, 1, doc);
    else
      Gerador.wCampo(tcStr, "", "cnpj", 14, 14, 1, doc);
    Gerador.wCampo(tcStr, "", "inscricaoMunicipal", 1, 16, ocorrenciasInscricao, inscricao);
  }
  void GerarEndereco(const TEndereco& e) {
    Gerador.wGrupo("endereco");
    Gerador.wCampo(tcStr, "", "logradouro", 1, 60, 1, e.Endereco + ", " + e.Numero);
    Gerador.wCampo(tcStr, "", "complemento", 1, 60, 1, e.Complemento);
    Gerador.wCampo(tcStr, "", "bairro", 1, 60, 1, e.Bairro);
    Gerador.wCampo(tcStr, "", "cep", 1, 8, 1, e.CEP);
    // The address carries the IBGE code, while the service numbers municipalities by SIAFI, hence
    // the conversion here and in localPrestacao.
    Gerador.wCampo(tcStr, "", "codigoMunipio", 1, 5, 1, Siafi(e.CodigoMunicipio));
    Gerador.wCampo(tcStr, "", "descricaoMunicipio", 1, 60, 1, e.xMunicipio);
    Gerador.wCampo(tcStr, "", "codigoEstado", 2, 2, 1, e.UF);
    Gerador.wCampo(tcStr, "", "descricaoEstado", 2, 2, 1, e.UF);
    Gerador.wGrupo("/endereco");
  }
  // One occurrence argument serves all three fields: 1 for the provider and the intermediary, 0
  // for the customer, whose contact may be missing.
  void GerarContato(const TContato& c, int ocorrencias) {
    Gerador.wCampo(tcStr, "", "email", 1, 100, ocorrencias, c.Email);
    Gerador.wCampo(tcStr, "", "telefoneDdd", 1, 2, ocorrencias, c.DDD);
    Gerador.wCampo(tcStr, "", "telefoneNumero", 1, 10, ocorrencias, c.Telefone);
  }
  void GerarPrestador() {
    const auto& p = NFSe->Prestador;
    Gerador.wGrupo("prestador");
    GerarDocumento(p.IdentificacaoPrestador.CpfCnpj, 1, p.IdentificacaoPrestador.InscricaoMunicipal);
    Gerador.wCampo(tcStr, "", "razaoSocial", 1, 60, 1, p.RazaoSocial);
    GerarEndereco(p.Endereco);
    GerarContato(p.Contato, 1);
    Gerador.wGrupo("/prestador");
  }
  void GerarTomador() {
    const auto& t = NFSe->Tomador;
    const std::string& doc = t.IdentificacaoTomador.CpfCnpj;
    Gerador.wGrupo("tomador");
    // 1 for an identified customer, 2 for one without a document. In the second case the group
    // holds this field alone, even if a name or an address was filled in.
    Gerador.wCampo(tcStr, "", "tomadorIdentificado", 1, 1, 1, std::string(doc.empty() ? "2" : "1"));
    if (!doc.empty()) {
      GerarDocumento(doc, 0, t.IdentificacaoTomador.InscricaoMunicipal);
      Gerador.wCampo(tcStr, "", "razaoSocial", 1, 60, 1, t.RazaoSocial);
      GerarEndereco(t.Endereco);
      GerarContato(t.Contato, 0);
      Gerador.wCampo(tcStr, "", "apelido", 1, 60, 0, t.NomeFantasia);
    }
    Gerador.wGrupo("/tomador");
  }
  void GerarIntermediador() {
    const auto& i = NFSe->Intermediario;
    // The document decides whether there is an intermediary: without it the whole group is left
    // out, unlike the customer's, which is written in either case.
    if (i.Identificacao.CpfCnpj.empty()) return;
    Gerador.wGrupo("intermediador");
    GerarDocumento(i.Identificacao.CpfCnpj, 1, i.Identificacao.InscricaoMunicipal);
    Gerador.wCampo(tcStr, "", "razaoSocial", 1, 60, 1, i.RazaoSocial);
    GerarEndereco(i.Endereco);
    GerarContato(i.Contato, 1);
    Gerador.wGrupo("/intermediador");
  }
  // Describes the service and where it was rendered. The same Discriminacao that fills
  // descricaoServico here, with a limit of 100, fills descricaoNota in GerarDetalhamentoNota with
  // a limit of 256.
  void GerarAtividadeExecutada() {
    const auto& s = NFSe->Servico;
    Gerador.wGrupo("atividadeExecutada");
    Gerador.wCampo(tcStr, "", "codigoServico", 1, 5, 1, Digitos(s.ItemListaServico));
    Gerador.wCampo(tcStr, "", "descricaoServico", 1, 100, 1, s.Discriminacao);
    Gerador.wCampo(tcStr, "", "codigoAtividade", 1, 20, 1, s.CodigoCnae);
    Gerador.wCampo(tcStr, "", "descricaoAtividade", 1, 100, 1, s.Descricao);
    Gerador.wGrupo("localPrestacao");
    Gerador.wCampo(tcStr, "", "codigoEstado", 2, 2, 1, s.UFPrestacao);
    Gerador.wCampo(tcStr, "", "descricaoEstado", 2, 2, 1, s.UFPrestacao);
    Gerador.wCampo(tcStr, "", "codigoMunipio", 1, 5, 1, Siafi(s.CodigoMunicipio));
    Gerador.wCampo(tcStr, "", "descricaoMunicipio", 1, 60, 1, s.MunicipioPrestacaoServico);
    Gerador.wGrupo("/localPrestacao");
    // The code comes from the provider's kTributacoes table; a taxation missing from it arrives
    // here as an empty string.
    Gerador.wCampo(tcStr, "", "tipoTributacao", 1, 1, 1, provider_.TributacaoToStr(s.Tributacao));
    Gerador.wCampo(tcStr, "", "tipoRecolhimento", 1, 1, 1, NFSe->TipoRecolhimento);
    wValor(tcDe4, "", "aliquota", 1, 7, 1, s.Valores.Aliquota);
    Gerador.wGrupo("/atividadeExecutada");
  }
  void GerarDeducoes() {
    Gerador.wGrupo("deducoes");
    Gerador.wCampo(tcStr, "", "tipo", 1, 1, 1, provider_.TipoDeducaoToStr(NFSe->Servico.Valores.TipoDeducao));
    Gerador.wGrupo("/deducoes");
  }
  // Writes the items, the totals and the federal taxes. The itensServico group is opened even when
  // there are no items, whereas impostosFederais appears only when there is at least one tax.
  void GerarDetalhamentoNota() {
    const auto& s = NFSe->Servico;
    const auto& v = s.Valores;
    Gerador.wGrupo("detalhamentoNota");
    Gerador.wCampo(tcStr, "", "descricaoNota", 1, 256, 1, s.Discriminacao);
    Gerador.wGrupo("itensServico");
    for (std::size_t i = 0; i < s.ItemServico.Count(); ++i) {
      const auto& item = s.ItemServico[i];
      // The attribute is written as part of the group's name, so the closing call names "/item"
      // alone. Numbering starts at 1 while the list is indexed from 0.
      Gerador.wGrupo("item nItem=\"" + std::to_string(i + 1) + "\"");
      Gerador.wCampo(tcStr, "", "tributavel", 1, 5, 1, provider_.SimNaoToStr(item.Tributavel));
      Gerador.wCampo(tcStr, "", "descricao", 1, 60, 1, item.Descricao);
      Gerador.wCampo(tcStr, "", "quantidade", 1, 4, 1, Quantidade(item.Quantidade));
      wValor(tcDe2, "", "valorUnitario", 1, 15, 1, item.ValorUnitario);
      wValor(tcDe2, "", "valorTotal", 1, 15, 1, item.ValorTotal);
      Gerador.wGrupo("/item");
    }
    // Checked once, after the loop: with 100 items all 100 are written and a single alert is
    // added. Nothing is cut off.
    if (s.ItemServico.Count() > 99)
      Gerador.wAlerta("#", "item", "", "Número de ocorrências maior que o máximo permitido - Máximo 99");
    Gerador.wGrupo("/itensServico");
    Gerador.wGrupo("totais");
    // The note's total is the net amount, the services' total the gross one. ValorDeducoes fills
    // both valorTotalDeducao and valorReducaoBC.
    wValor(tcDe2, "", "valotTotalNota", 1, 15, 1, v.ValorLiquidoNfse);
    wValor(tcDe2, "", "valorTotalServico", 1, 15, 1, v.ValorServicos);
    wValor(tcDe2, "", "valorTotalDeducao", 1, 15, 1, v.ValorDeducoes);
    wValor(tcDe2, "", "valorTotalISS", 1, 15, 1, v.ValorIss);
    wValor(tcDe2, "", "valorReducaoBC", 1, 15, 1, v.ValorDeducoes);
    Gerador.wGrupo("/totais");
    if (s.Imposto.Count() > 0) {
      Gerador.wGrupo("impostosFederais");
      for (std::size_t i = 0; i < s.Imposto.Count(); ++i) {
        const auto& imp = s.Imposto[i];
        Gerador.wGrupo("imposto nItem=\"" + std::to_string(i + 1) + "\"");
        Gerador.wCampo(fiscal::tcInt, "", "codigoImposto", 1, 4, 1, std::to_string(imp.Codigo));
        Gerador.wCampo(tcStr, "", "descricaoImposto", 1, 60, 1, imp.Descricao);
        wValor(tcDe4, "", "aliquota", 1, 8, 1, imp.Aliquota);
        wValor(tcDe2, "", "valorImposto", 1, 15, 1, imp.Valor);
        Gerador.wGrupo("/imposto");
      }
      if (s.Imposto.Count() > 99)
        Gerador.wAlerta("#", "imposto", "", "Número de ocorrências maior que o máximo permitido - Máximo 99");
      Gerador.wGrupo("/impostosFederais");
    }
    Gerador.wGrupo("/detalhamentoNota");
  }
};

// The service's answers carry no note document: reading one only looks for its link.
class TNFSeR_CTAConsult : public TNFSeRClass {
 public:
  using TNFSeRClass::TNFSeRClass;
  // Throws on blank text and on a document without a root. The text is normalised before it is
  // parsed, and the parsed document serves only to test for that root; no field of the note is
  // filled from it.
  bool LerXml() override {
    quebraDeLinha_ = provider_.ConfigGeral().QuebradeLinha;
    if (rtl::Trim(Arquivo).empty()) throw fiscal::ERUDaDFeException("Arquivo xml não carregado.");
    CarregarIniParamsTab();
    Arquivo = NormatizarXml(Arquivo);
    fiscal::TDocumentoXml doc(Arquivo);
    if (!doc.Raiz()) throw fiscal::ERUDaDFeException("Arquivo xml vazio.");
    // The kind is decided by a case-sensitive search for "NOTA" anywhere in the normalised text;
    // without it the text counts as an RPS and no link is looked for.
    tpXML = Arquivo.find("NOTA") != std::string::npos ? txmlNFSe : txmlRPS;
    if (tpXML == txmlNFSe) LerCampoLink();
    return true;
  }
};

// One "wsn:executar" operation: the header in "arg0" and the message in "arg1", both
// escaped; the cancellation's header under its own root.
class TRUDaNFSeXWebserviceCTAConsult : public TRUDaNFSeXWebserviceSoap11 {
 public:
  TRUDaNFSeXWebserviceCTAConsult(TRUDaNFSeX& o, TMetodo m, std::string url, const std::string& nameSpace)
      : TRUDaNFSeXWebserviceSoap11(o, m, std::move(url), "POST", "text/xml") {
    // Both calls share the element and the argument names and differ in the answer they expect.
    // The answer names here must match those that TratarRetornoEmitir and TratarRetornoCancelaNFSe
    // ask DocumentoDaResposta for.
    for (const auto& [nome, resposta] : {std::pair{"GerarNFSe", "retornoNfseLote"},
                                         std::pair{"Cancelar", "retornoCancelamentoNfseLote"}}) {
      auto& op = Operacoes[nome];
      op.elemento = "wsn:executar";
      op.cabecalho = "arg0";
      op.entrada = "arg1";
      op.respostas = {"return", resposta};
      op.namespaces = {"xmlns:wsn=\"" + nameSpace + "\""};
    }
  }
  // Cabecalho stores one header form for both operations, so the cancellation renames its root
  // here, on a copy. Replacing every occurrence changes the opening and the closing tag together.
  // Changing the root's name in Cabecalho needs the same change here.
  std::string Cancelar(const std::string& cab, const std::string& msg) override {
    std::string c = cab;
    TrocarTodas(c, "cabecalhoNfseLote", "cabecalhoCancelamentoNfseLote");
    return ExecutarOperacao(Operacoes.at("Cancelar"), c, msg);
  }
  std::string TratarXmlRetornado(const std::string& xml) override {
    return LimparRespostaEscapada(TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml));
  }
};

// Ties the writer, the reader and the service client together. A request is built in a Preparar
// method, which also stores the header in the shared configuration, and its answer is read in the
// matching TratarRetorno method.
class TRUDaNFSeProviderCTAConsult : public TRUDaNFSeProviderProprio {
 public:
  using TRUDaNFSeProviderProprio::TRUDaNFSeProviderProprio;
  void Configuracao() override {
    TRUDaNFSeProviderProprio::Configuracao();
    auto& g = ConfigGeral();
    g.UseCertificateHTTP = false;
    // These settings follow the base's Configuracao so that they prevail over whatever it
    // assigned. Issue goes note by note, and only the two operations the service client defines
    // are switched on.
    g.ModoEnvio = meUnitario;
    g.DetalharServico = true;
    g.ConsultaLote = false;
    g.ConsultaNFSe = false;
    g.Autenticacao.RequerCertificado = false;
    g.Autenticacao.RequerChaveAutorizacao = true;
    g.ServicosDisponibilizados.EnviarUnitario = g.ServicosDisponibilizados.CancelarNfse = true;
    ConfigMsgDados().UsarNumLoteConsLote = true;
    // No schema of this layout is published.
    ConfigSchemas().Validar = false;
  }

  std::string TributacaoToStr(TTributacao v) override {
    for (const auto& [codigo, t, descricao] : kTributacoes)
      if (t == v) return codigo;
    return "";
  }
  // Compares text and not numbers: " 4 " gives ttTributavel, but "04" is not recognised. An
  // unknown code returns ttIsentaISS, the same value as code 1, so the caller must test ok before
  // using the result.
  TTributacao StrToTributacao(bool& ok, const std::string& s) override {
    for (const auto& [codigo, t, descricao] : kTributacoes)
      if (rtl::LowerCase(rtl::Trim(s)) == codigo) return ok = true, t;
    ok = false;
    return ttIsentaISS;
  }
  std::string TributacaoDescricao(TTributacao v) override {
    for (const auto& [codigo, t, descricao] : kTributacoes)
      if (t == v) return descricao;
    return "";
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_CTAConsult>(*this); }
  std::unique_ptr<TNFSeRClass> CriarLeitorXml(TNFSe&) override { return std::make_unique<TNFSeR_CTAConsult>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebserviceCTAConsult>(Owner(), metodo, GetWebServiceURL(metodo),
                                                             NameSpaceDoAmbiente());
    return t;
  }

  // Cuts the note by the "nfse" group that GerarXml opens and closes; the two names have to change
  // together.
  std::string AjustarTagRps(const std::string& xml) override { return SepararConteudoTag(xml, "nfse", false, true); }

  void PrepararEmitir(TNFSeEmiteResponse& r) override {
    // The message and the header in the municipality's namespace, the environment as the
    // operation runs; without the namespace or the token nothing is built.
    const std::string ns = NameSpaceDasMensagens(r);
    // The namespace is tested first, so a request lacking both it and the token reports only the
    // namespace. Testing both here also keeps GerarMsgDadosEmitir, which asks for them again, from
    // building a message with an empty part.
    if (ns.empty() || Token(r).empty()) return;
    Cabecalho(ns);
    TRUDaNFSeProviderProprio::PrepararEmitir(r);
  }

  void GerarMsgDadosEmitir(TNFSeEmiteResponse& r, const TNFSeParamsResponse& p) override {
    // dtEmissao is the component's clock at the moment of building, not a date taken from the
    // note.
    r.ArquivoEnvio = "<nfseLote xmlns=\"" + EscaparTags(NameSpaceDasMensagens(r)) + "\">" + CodigoMunicipio() +
                     "<dtEmissao>" + DataHoraIso(Owner().Relogio()) + "</dtEmissao><notaIntermediada>2</notaIntermediada>" +
                     Autenticacao(r) + p.Xml + "</nfseLote>";
  }

  void TratarRetornoEmitir(TNFSeEmiteResponse& r) override {
    const auto doc = DocumentoDaResposta(r, "retornoNfseLote");
    if (!doc) return;
    const auto* raiz = doc->Raiz();
    r.Protocolo = xml::Texto(raiz, "protocolo");
    r.Situacao = xml::Texto(raiz, "codigoStatus");
    r.NumeroNota = xml::Texto(raiz, "numeroNota");
    r.Link = xml::Texto(raiz, "linkPdfNota");
    r.CodigoVerificacao = xml::Texto(raiz, "chaveSeguranca");
    LerMensagensRetorno(raiz, r);
    // A missing number is an error of its own only when the service reported none; otherwise its
    // own messages stand alone. The fields read above stay filled in either case.
    if (r.Erros.Count() == 0 && r.NumeroNota.empty()) return Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
    r.Sucesso = r.Erros.Count() == 0;
  }

  // Checks stop at the first missing item, so one call reports one error. The header is stored
  // only after the namespace and the token are known to exist.
  void PrepararCancelaNFSe(TNFSeCancelaNFSeResponse& r) override {
    const auto& i = r.InfCancelamento;
    if (i.NumeroNFSe.empty()) return Erro(r, "X108", "Número da NFSe não informado.");
    if (i.ChaveNFSe.empty()) return Erro(r, "X118", "Chave da NFSe não informada.");
    if (i.DataEmissaoNFSe.isNull()) return Erro(r, "X122", "Data Emissão da NFSe não informada.");
    const std::string ns = NameSpaceDasMensagens(r);
    if (ns.empty()) return;
    const std::string autenticacao = Autenticacao(r);
    if (autenticacao.empty()) return;
    Cabecalho(ns);
    // Here dtEmissao is the issue date of the note being cancelled, where the issue message uses
    // the clock. Number and key are escaped because they come from the caller.
    r.ArquivoEnvio = "<cancelamentoNfseLote xmlns=\"" + EscaparTags(ns) + "\">" + CodigoMunicipio() + "<dtEmissao>" +
                     DataHoraIso(i.DataEmissaoNFSe) + "</dtEmissao>" + autenticacao + "<numeroNota>" +
                     EscaparTags(i.NumeroNFSe) + "</numeroNota><chaveSeguranca>" + EscaparTags(i.ChaveNFSe) +
                     "</chaveSeguranca></cancelamentoNfseLote>";
  }

  void TratarRetornoCancelaNFSe(TNFSeCancelaNFSeResponse& r) override {
    const auto doc = DocumentoDaResposta(r, "retornoCancelamentoNfseLote");
    if (!doc) return;
    r.Protocolo = xml::Texto(doc->Raiz(), "protocolo");
    r.Situacao = xml::Texto(doc->Raiz(), "codigoStatus");
    LerMensagensRetorno(doc->Raiz(), r);
    // Either a protocol or a status is enough to count as an answer. The status is kept but not
    // interpreted: success depends on there being no errors.
    if (r.Erros.Count() == 0 && r.Protocolo.empty() && r.Situacao.empty())
      return Erro(r, "X209", "Retorno do Cancelamento não encontrado.");
    r.Sucesso = r.Erros.Count() == 0;
  }

 private:
  // Code, value and description, read by the three Tributacao conversions. The first match wins,
  // so codes and values must each stay unique for a code to survive the trip in both directions.
  static constexpr std::tuple<const char*, TTributacao, const char*> kTributacoes[] = {
      {"1", ttIsentaISS, "1 - Isenta de ISS"},
      {"2", ttImune, "2 - Imune"},
      {"3", ttExigibilidadeSusp, "3 - Exigibilidade Susp.Dec.J/Proc.A"},
      {"4", ttTributavel, "4 - Tributável"},
      {"5", ttNaoIncidencianoMunic, "5 - Não Incidência no Município"},
      {"6", ttTributavelSN, "6 - Tributável S.N."},
      {"7", ttTributavelFixo, "7 - Tributável Fixo"},
      {"8", ttNaoTributavel, "8 - Não Tributável"},
      {"9", ttMEI, "9 - Micro Empreendedor Individual(MEI)"}};

  // Overwrites the header in the shared configuration, so each operation must call it before
  // sending. The environment is 2 for homologation and 1 for anything else.
  void Cabecalho(const std::string& ns) {
    ConfigMsgDados().DadosCabecalho = "<cabecalhoNfseLote xmlns=\"" + EscaparTags(ns) + "\"><versao>1.00</versao><ambiente>" +
                                      (ConfigGeral().Ambiente == taHomologacao ? "2" : "1") +
                                      "</ambiente></cabecalhoNfseLote>";
  }

  // The municipality's namespace of the messages; a municipality without it is an error,
  // as a missing service address is.
  std::string NameSpaceDasMensagens(TNFSeWebserviceResponse& r) {
    try {
      return XmlNameSpaceExigido();
    } catch (const std::exception& e) {
      // The comma operator records the error and then yields the empty string, which callers take
      // as the signal to stop.
      return Erro(r, "X999", std::string("Erro de Conexão: ") + e.what()), "";
    }
  }

  std::string CodigoMunicipio() {
    return "<codigoMunicipio>" + CodIBGEToCodSIAFI(Owner().Configuracoes().Geral().CodigoMunicipio()) + "</codigoMunicipio>";
  }

  // The company's authorization key, refused when empty or blank.
  std::string Token(TNFSeWebserviceResponse& r) {
    // Trimming is only for the test; the key is returned exactly as configured, with surrounding
    // spaces if it has them.
    const std::string& t = Owner().Configuracoes().Geral().Emitente.WSChaveAutoriz;
    if (rtl::Trim(t).empty()) return Erro(r, "X125", "Emitente.WSChaveAutoriz não informada."), "";
    return t;
  }
  std::string Autenticacao(TNFSeWebserviceResponse& r) {
    const std::string t = Token(r);
    // An empty result means that Token has already recorded the error; callers need only stop.
    return t.empty() ? "" : "<autenticacao><token>" + EscaparTags(t) + "</token></autenticacao>";
  }


  // Each "erro" of the answer's "erros" (or of its root) an error.
  static void LerMensagensRetorno(const _xmlNode* raiz, TNFSeWebserviceResponse& r) {
    // Only direct children of the chosen element are examined, by local name, so a prefix doesn't
    // matter. The root must not be null, as it is dereferenced when there is no "erros".
    const auto* lista = xml::Filho(raiz, "erros");
    if (!lista) lista = raiz;
    for (const xmlNode* c = lista->children; c; c = c->next)
      if (c->type == XML_ELEMENT_NODE && fiscal::NomeLocal(c) == "erro")
        r.Erro(xml::Texto(c, "codigo"), xml::Texto(c, "descricao"));
  }
};

}  // namespace

NFSE_PROVEDOR(CTAConsult) { return RegistrarProvider<TRUDaNFSeProviderCTAConsult>(proCTAConsult, {ve100}); }

}  // namespace nfse
