// Simple (a layout of its own): a synchronous lot of "Nota" documents, the queries by RPS, by
// number and by period, and cancellation, each inside an operation of the service's "tem"
// namespace (the municipality's NameSpace) on SOAP 1.1 with the company's registration, user
// and password.
#include <libxml/tree.h>

#include "fiscal/codes/fscConversao.h"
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

using fiscal::EntradaTabela;
using fiscal::tcDat;
using fiscal::tcDe2;
using fiscal::tcInt;
using fiscal::tcStr;

// Turns notes into this service's own XML and its answers back into notes. For each operation the
// provider checks the request data and builds a message, the client joins the company's login to
// it and sends it, and the provider's Raiz parses the answer and records its errors before
// anything else looks at it. Queries then pass each returned Nota to the reader, while sending and
// cancelling only decide success. The writer and the reader use the same tag names, so a renamed
// tag must change in both. The parsed answer lives in the provider, and the nodes used by its
// methods are valid only while it does.
const EntradaTabela kTributacao[] = {{"N", ttTribnoMun},       {"S", ttSimplesNacional}, {"I", ttTribnoMunIsento},
                                     {"R", ttRetidonoMun},     {"P", ttTribforaMun},     {"T", ttExpServicos}};

// Escapes the value, not the name, so callers must pass plain text: XML given as a value would
// arrive as text. An empty value still gives the element, with nothing in it.
std::string El(const std::string& nome, const std::string& valor) {
  return "<" + nome + ">" + EscaparTags(valor) + "</" + nome + ">";
}

class TNFSeW_Simple : public TNFSeWClass {
 public:
  using TNFSeWClass::TNFSeWClass;
  // Writes the fields in one fixed sequence, with the customer and item groups in the middle. The
  // return value is true whatever the data; length and count problems can only be seen in the
  // alerts.
  bool GerarXml() override {
    Configuracao();
    Gerador.Opcoes.QuebraLinha = provider_.ConfigGeral().QuebradeLinha;
    // Alerts and text are emptied so that a second call on the same writer does not add to the
    // first result.
    Gerador.ListaDeAlertas.clear();
    Gerador.ArquivoFormatoXML.clear();
    auto& n = *NFSe;
    const auto& v = n.Servico.Valores;
    // The note's identifier is simply the RPS number, set here as a side effect on the note
    // itself.
    n.InfID.ID = n.IdentificacaoRps.Numero;
    Gerador.wGrupo("Nota");
    Texto("sRetorno", 2000, 1, "");
    Texto("sContribuinte", 14, 1, Digitos(n.Prestador.IdentificacaoPrestador.CpfCnpj));
    Gerador.wCampo(tcInt, "#1", "iRecibo", 1, 8, 1, n.IdentificacaoRps.Numero);
    Gerador.wCampo(tcDat, "#1", "dDataRecibo", 1, 10, 1, n.DataEmissao);
    // Sent as 0; the reader takes the note's number from this same tag when an answer comes back.
    Gerador.wCampo(tcInt, "#1", "iNota", 1, 8, 1, std::string("0"));
    Texto("sSerie", 2, 1, n.IdentificacaoRps.Serie);
    Gerador.wCampo(tcDat, "#1", "dDataEmissao", 1, 10, 1, n.DataEmissao);
    Texto("sCodigoVerificador", 2000, 1, "");
    // Only a cancelled RPS gives "C"; the other states give "N".
    Texto("sSituacao", 1, 1, n.StatusRps == srCancelado ? "C" : "N");
    Texto("sSt", 1, 1, "N");
    Texto("sTributacao", 1, 1, provider_.TipoTributacaoRPSToStr(n.TipoTributacaoRPS));
    Valor("nValorTotal", v.ValorServicos);
    Valor("nValorIss", v.ValorIss);
    Valor("nValorBaseCalculo", v.BaseCalculo);
    GerarTomador();
    // Must agree with the number of Itens groups that GerarItens writes from the same list.
    Gerador.wCampo(tcInt, "#1", "iLinhas", 2, 2, 1, std::to_string(n.Servico.ItemServico.Count()));
    Valor("nIrAliquota", v.AliquotaIr);
    Valor("nIrValor", v.ValorIr);
    Valor("nPisPasep", v.ValorPis);
    Valor("nCofins", v.ValorCofins);
    Valor("nInss", v.ValorInss);
    Valor("nCsll", v.ValorCsll);
    GerarItens();
    // The observation in pieces of 100 characters, the first always, at most ten.
    const std::string& obs = n.OutrasInformacoes;
    // A text of 250 characters gives pieces of 100, 100 and 50; one of exactly 100 gives a single
    // piece, since 100 is not below 100. An empty text still writes sObservacao1, empty. What lies
    // beyond character 1000 is not written.
    for (std::size_t i = 0; i < 10 && (i == 0 || i * 100 < obs.size()); ++i)
      Texto("sObservacao" + std::to_string(i + 1), 100, 1, i * 100 < obs.size() ? obs.substr(i * 100, 100) : "");
    Gerador.wGrupo("/Nota");
    return true;
  }

 private:
  void Texto(const std::string& tag, int max, int ocorrencias, const std::string& valor) {
    Gerador.wCampo(tcStr, "#1", tag, 1, max, ocorrencias, valor);
  }
  // Shorthand for amounts: two decimals, at most 15 characters and an occurrence count of 1. The
  // description is optional; only the item values pass one.
  void Valor(std::string_view tag, Decimal v, std::string_view descricao = "") {
    wValor(tcDe2, "#1", tag, 1, 15, 1, v, descricao);
  }
  void GerarTomador() {
    const auto& t = NFSe->Tomador;
    Gerador.wGrupo("tTomador");
    // An occurrence count of 0, here and in the next five fields, against the 1 used for the
    // note's own fields. The document goes out as digits alone, without its punctuation.
    Texto("sCPFTomador", 14, 0, Digitos(t.IdentificacaoTomador.CpfCnpj));
    Texto("sNomeTomador", 60, 0, t.RazaoSocial);
    Texto("sCidadeTomador", 70, 0, t.Endereco.xMunicipio);
    Texto("sEnderecoTomador", 80, 0, t.Endereco.Endereco);
    Texto("sEmailTomador", 50, 0, t.Contato.Email);
    Texto("sUfTomador", 2, 0, t.Endereco.UF);
    Texto("sTipoTomador ", 1, 1, "");
    Gerador.wGrupo("/tTomador");
  }
  void GerarItens() {
    const auto& itens = NFSe->Servico.ItemServico;
    Gerador.wGrupo("tItens");
    for (std::size_t i = 0; i < itens.Count(); ++i) {
      const auto& s = itens[i];
      Gerador.wGrupo("Itens");
      // Counts from 1, while the list counts from 0.
      Gerador.wCampo(tcInt, "#1", "iSequencia", 1, 2, 1, std::to_string(i + 1));
      Texto("iServico", 6, 1, Digitos(s.ItemListaServico));
      Texto("sCNAE", 6, 1, s.CodigoCnae);
      // The layout has no field for the quantity. The unit price goes here and the total in
      // nValorTotal, and the reader works the quantity out from the two.
      Valor("nValorServico", s.ValorUnitario, "Valor da Parcela");
      Texto("sDescricao", 140, 1, s.Descricao);
      Valor("nAliquota", s.Aliquota, "Valor da Parcela");
      Valor("nValorIss", s.ValorISS, "Valor da Parcela");
      Valor("nValorTotal", s.ValorTotal, "Valor da Parcela");
      Gerador.wGrupo("/Itens");
    }
    // The sequence field holds two characters, so item 100 no longer fits. All items are written
    // already at this point; the alert only reports them.
    if (itens.Count() > 99)
      Gerador.wAlerta("#1", "Itens", "", "Número de ocorrências maior que o máximo permitido - Máximo 99");
    Gerador.wGrupo("/tItens");
  }
};

class TNFSeR_Simple : public TNFSeRClass {
 public:
  using TNFSeRClass::TNFSeRClass;
  // Needs Arquivo filled beforehand. A blank text throws before any parsing, and a text without a
  // root throws after it.
  bool LerXml() override {
    Configuracao();
    if (rtl::Trim(Arquivo).empty()) throw fiscal::ERUDaDFeException("Arquivo xml não carregado.");
    CarregarIniParamsTab();
    Arquivo = NormatizarXml(Arquivo);
    // The word "Nota" anywhere in the text marks it as an issued note. Otherwise it is marked as
    // an RPS, and the method returns true without filling the note.
    tpXML = Arquivo.find("Nota") == std::string::npos ? txmlRPS : txmlNFSe;
    // Owns the nodes that LerXmlNfse walks, so it must outlive that call.
    fiscal::TDocumentoXml doc(Arquivo);
    const auto* raiz = doc.Raiz();
    if (!raiz) throw fiscal::ERUDaDFeException("Arquivo xml vazio.");
    if (tpXML == txmlNFSe) LerXmlNfse(raiz);
    return true;
  }

 private:
  void LerXmlNfse(const _xmlNode* r) {
    auto& n = *NFSe;
    n.Prestador.IdentificacaoPrestador.CpfCnpj = xml::Texto(r, "sContribuinte");
    n.IdentificacaoRps.Numero = xml::Texto(r, "iRecibo");
    n.dhRecebimento = xml::DataHora(r, "dDataRecibo");
    n.Numero = xml::Texto(r, "iNota");
    n.SeriePrestacao = xml::Texto(r, "sSerie");
    // A single date in the answer serves as both issue date and period.
    n.DataEmissao = n.Competencia = xml::DataHora(r, "dDataEmissao");
    n.CodigoVerificacao = xml::Texto(r, "sCodigoVerificador");
    bool ok = false;
    n.SituacaoNfse = StrToStatusNFSe(ok, xml::Texto(r, "sSituacao"));
    // An unknown or absent status is read as a normal note, not as an error.
    if (!ok) n.SituacaoNfse = snNormal;
    auto& v = n.Servico.Valores;
    v.ValorServicos = xml::Valor(r, "nValorTotal");
    v.ValorIss = xml::Valor(r, "nValorIss");
    v.BaseCalculo = xml::Valor(r, "nValorBaseCalculo");
    v.ValorLiquidoNfse = v.ValorServicos;
    v.ValorTotalNotaFiscal = v.ValorServicos - v.DescontoCondicionado - v.DescontoIncondicionado;
    // Without a tTomador group the customer's fields keep what they had.
    if (const auto* t = xml::Filho(r, "tTomador")) {
      auto& tm = n.Tomador;
      tm.IdentificacaoTomador.CpfCnpj = xml::Texto(t, "sCPFTomador");
      tm.RazaoSocial = xml::Texto(t, "sNomeTomador");
      tm.Endereco.xMunicipio = xml::Texto(t, "sCidadeTomador");
      tm.Endereco.Endereco = xml::Texto(t, "sEnderecoTomador");
      tm.Endereco.UF = xml::Texto(t, "sUfTomador");
      tm.Contato.Email = xml::Texto(t, "sEmailTomador");
    }
    v.AliquotaIr = xml::Valor(r, "nIrAliquota");
    v.ValorIr = xml::Valor(r, "nIrValor");
    v.ValorPis = xml::Valor(r, "nPisPasep");
    v.ValorCofins = xml::Valor(r, "nCofins");
    v.ValorInss = xml::Valor(r, "nInss");
    v.ValorCsll = xml::Valor(r, "nCsll");
    // Has to follow the five readings above. Withholdings of 15.00, 6.50, 30.00, 110.00 and 10.00
    // give 171.50.
    v.RetencoesFederais = v.ValorPis + v.ValorCofins + v.ValorInss + v.ValorIr + v.ValorCsll;
    if (const auto* itens = xml::Filho(r, "tItens"))
      for (const xmlNode* it = itens->children; it; it = it->next) {
        // The list of children also holds text nodes, such as the spaces between tags; these and
        // elements of other names are skipped.
        if (it->type != XML_ELEMENT_NODE || fiscal::NomeLocal(it) != "Itens") continue;
        auto& s = n.Servico.ItemServico.New();
        // The code was sent as digits alone, so it is brought back to the normal form before its
        // description is looked up.
        s.ItemListaServico = NormatizarItemListaServico(xml::Texto(it, "iServico"));
        s.xItemListaServico = ObterDescricaoServico(s.ItemListaServico);
        s.ValorUnitario = xml::Valor(it, "nValorServico");
        s.Descricao = ComQuebrasDeLinha(xml::Texto(it, "sDescricao"));
        s.Aliquota = xml::Valor(it, "nAliquota");
        s.ValorISS = xml::Valor(it, "nValorIss");
        s.ValorTotal = xml::Valor(it, "nValorTotal");
        // Total divided by unit price, to four places: 100.00 over 25.00 gives 4, and 100.00 over
        // 30.00 gives 3.3333. A unit price of zero gives quantity zero instead of a division by
        // zero.
        s.Quantidade = s.ValorUnitario == Decimal() ? Decimal() : s.ValorTotal.dividedBy(s.ValorUnitario, 4);
        // The CNAE is kept on the service, not on the item, so with several items the last one's
        // remains.
        n.Servico.CodigoCnae = xml::Texto(it, "sCNAE");
      }
    std::string obs;
    // The pieces are joined before line breaks are restored, so a break mark that was cut between
    // two pieces is whole again when it is looked for.
    for (int i = 1; i <= 10; ++i) obs += xml::Texto(r, "sObservacao" + std::to_string(i));
    n.OutrasInformacoes = ComQuebrasDeLinha(obs);
    LerCampoLink();
  }

};

// Each operation's element declares "tem"; the company's login goes beside the message.
class TRUDaNFSeXWebserviceSimple : public TRUDaNFSeXWebserviceSoap11 {
 public:
  // Takes the namespace by value and keeps its own copy, so the client does not depend on the
  // caller's string.
  TRUDaNFSeXWebserviceSimple(TRUDaNFSeX& o, TMetodo m, std::string url, std::string ns)
      : TRUDaNFSeXWebserviceSoap11(o, m, std::move(url)), ns_(std::move(ns)) {}
  // The company's registration, user and password, escaped once.
  std::string DadosUsuario() const {
    const auto& e = owner_.Configuracoes().Geral().Emitente;
    return El("iCMC", e.InscMun) + El("sLogin", e.WSUser) + El("sSenha", e.WSSenha);
  }
  // The login follows the message here and in Cancelar, but precedes it in the three queries. Each
  // operation's elements go out in that sequence; keep it when changing a call.
  std::string RecepcionarSincrono(const std::string&, const std::string& msg) override {
    return Chamar("LeRPSeGravaNota", msg + DadosUsuario());
  }
  std::string ConsultarNFSePorRps(const std::string&, const std::string& msg) override {
    return Chamar("ConsultaNotaporRPS", DadosUsuario() + msg);
  }
  std::string ConsultarNFSe(const std::string&, const std::string& msg) override {
    return Chamar("ConsultaNota", DadosUsuario() + msg);
  }
  std::string ConsultarNFSePorFaixa(const std::string&, const std::string& msg) override {
    return Chamar("ListarNotas", DadosUsuario() + msg);
  }
  std::string Cancelar(const std::string&, const std::string& msg) override {
    return Chamar("CancelarNota", msg + DadosUsuario());
  }
  std::string TratarXmlRetornado(const std::string& xml) override {
    // Applied from the inside out: the base's treatment, then the spaces between tags, the line
    // breaks and last the prefixes. The provider can then look elements up by their bare names.
    return TirarPrefixosNs(LimparQuebras(TirarEspacosEntreTags(TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml))));
  }

 private:
  std::string Chamar(const std::string& operacao, const std::string& conteudo) {
    // The action is empty and the envelope gets no declarations, because the operation element
    // declares "tem" itself. The answer is read from the operation's name plus "Result", such as
    // CancelarNotaResult.
    return Executar("", "<tem:" + operacao + " xmlns:tem=\"" + ns_ + "\">" + conteudo + "</tem:" + operacao + ">",
                    {operacao + "Result"}, {});
  }
  // Namespace of the environment in use when the client was created.
  std::string ns_;
};

class TRUDaNFSeProviderSimple : public TRUDaNFSeProviderProprio {
 public:
  using TRUDaNFSeProviderProprio::TRUDaNFSeProviderProprio;
  void Configuracao() override {
    TRUDaNFSeProviderProprio::Configuracao();
    auto& g = ConfigGeral();
    g.UseCertificateHTTP = false;
    g.ModoEnvio = meLoteSincrono;
    g.DetalharServico = true;
    g.Autenticacao.RequerCertificado = false;
    g.Autenticacao.RequerLogin = true;
    auto& s = g.ServicosDisponibilizados;
    s.EnviarLoteSincrono = s.ConsultarRps = s.ConsultarNfse = s.ConsultarFaixaNfse = s.CancelarNfse = true;
    // Schema validation is off. The query messages are loose elements side by side, such as iNota
    // and sCPFCNPJ, with no root of their own until the client wraps them.
    ConfigSchemas().Validar = false;
  }
  std::string TipoTributacaoRPSToStr(TTipoTributacaoRPS v) override { return fiscal::ValorTabeladoToStr(v, kTributacao); }
  // Reads the same table as the method above in the opposite direction, so a new row serves both;
  // ok reports whether the code was found.
  TTipoTributacaoRPS StrToTipoTributacaoRPS(bool& ok, const std::string& s) override {
    return static_cast<TTipoTributacaoRPS>(fiscal::StrToValorTabelado(ok, s, kTributacao));
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_Simple>(*this); }
  std::unique_ptr<TNFSeRClass> CriarLeitorXml(TNFSe&) override { return std::make_unique<TNFSeR_Simple>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    return std::make_unique<TRUDaNFSeXWebserviceSimple>(Owner(), metodo, GetWebServiceURL(metodo), NameSpaceDoAmbiente());
  }

  // The notes go into the lot as the writer left them, with Nota as their element.
  std::string AjustarTagRps(const std::string& xml) override { return xml; }
  // All the notes of the lot go inside one tNota; the login is not part of this message and is
  // joined later by the client.
  void GerarMsgDadosEmitir(TNFSeEmiteResponse& r, const TNFSeParamsResponse& p) override {
    r.ArquivoEnvio = "<tNota>" + p.Xml + "</tNota>";
  }
  // The lot is accepted when every note of the answer says so.
  void TratarRetornoEmitir(TNFSeEmiteResponse& r) override {
    const auto* raiz = Raiz(r);
    // Nothing more to record here for a blank answer: Raiz has already added error X201.
    if (!raiz) return;
    // Reported only when there is no other error, so that the service's own message is not
    // followed by a second, vaguer one.
    if (!xml::Filho(raiz, "Nota") && r.Erros.Count() == 0) return Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
    r.Sucesso = r.Erros.Count() == 0;
  }

  void PrepararConsultaNFSeporRps(TNFSeConsultaNFSeporRpsResponse& r) override {
    if (r.NumeroRps.empty()) return Erro(r, "X102", "Número do RPS não informado.");
    // The receipt date is always sent, but empty; the query goes by RPS number and company
    // document.
    r.ArquivoEnvio = El("iRPS", r.NumeroRps) + El("sCPFCNPJ", Cnpj()) + "<dDataRecibo></dDataRecibo>";
  }
  void TratarRetornoConsultaNFSeporRps(TNFSeConsultaNFSeporRpsResponse& r) override { LerNotas(r); }
  void PrepararConsultaNFSeporNumero(TNFSeConsultaNFSeResponse& r) override {
    const auto& i = r.InfConsultaNFSe;
    if (i.NumeroIniNFSe.empty()) return Erro(r, "X108", "Número da NFSe não informado.");
    // Selects the client's call: this method leads to ConsultaNota, while the period query below
    // sets the one that leads to ListarNotas.
    r.Metodo = tmConsultarNFSe;
    r.ArquivoEnvio = El("iNota", i.NumeroIniNFSe) + El("sCPFCNPJ", Cnpj());
  }
  void TratarRetornoConsultaNFSeporNumero(TNFSeConsultaNFSeResponse& r) override { LerNotas(r); }
  // The range here is one of dates, not of note numbers; both ends are required, and the first one
  // missing is the one reported.
  void PrepararConsultaNFSeporFaixa(TNFSeConsultaNFSeResponse& r) override {
    const auto& i = r.InfConsultaNFSe;
    if (i.DataInicial.isNull()) return Erro(r, "X115", "Data Inicial não informada.");
    if (i.DataFinal.isNull()) return Erro(r, "X116", "Data Final não informada.");
    r.Metodo = tmConsultarNFSePorFaixa;
    r.ArquivoEnvio = El("dDataInicial", rtl::toIsoText(i.DataInicial.date)) +
                     El("dDataFinal", rtl::toIsoText(i.DataFinal.date)) + El("sCPFCNPJ", Cnpj());
  }
  void TratarRetornoConsultaNFSeporFaixa(TNFSeConsultaNFSeResponse& r) override { LerNotas(r); }

  // Number, series and reason are checked in that order, and the first one missing stops the
  // request with its own error.
  void PrepararCancelaNFSe(TNFSeCancelaNFSeResponse& r) override {
    const auto& i = r.InfCancelamento;
    if (i.NumeroNFSe.empty()) return Erro(r, "X108", "Número da NFSe não informado.");
    if (i.SerieNFSe.empty()) return Erro(r, "X112", "Série da NFSe não informada.");
    if (i.MotCancelamento.empty()) return Erro(r, "X110", "Motivo do Cancelamento não informado.");
    // sRetornoCanc is sent empty; in the answer it is the field LerMensagensErro reads the result
    // from. The cancellation date is the day of the call, not a value given by the caller.
    r.ArquivoEnvio = "<tCancelamentoNota><CancelamentoNota><sRetornoCanc></sRetornoCanc>" + El("sContribuinteCanc", Cnpj()) +
                     El("iNotaCanc", i.NumeroNFSe) + El("sSerieCanc", i.SerieNFSe) +
                     El("dDataCancelamento", rtl::toIsoText(rtl::Date::today())) + El("sMotivoCanc", i.MotCancelamento) +
                     "</CancelamentoNota></tCancelamentoNota>";
  }
  // An answer with errors is a failure whatever its Cabecalho says; without them, its
  // Cabecalho's Sucesso "N" (or no answer for the note at all) is one too.
  void TratarRetornoCancelaNFSe(TNFSeCancelaNFSeResponse& r) override {
    const auto* raiz = Raiz(r);
    if (!raiz) return;
    if (r.Erros.Count() > 0) return;
    const auto* cab = xml::Filho(raiz, "Cabecalho");
    // Only "N" refuses. A Cabecalho with another value, or without Sucesso, is accepted even if no
    // CancelamentoNota comes with it; without a Cabecalho, a CancelamentoNota is required.
    if (cab && xml::Texto(cab, "Sucesso") == "N")
      return Erro(r, "X204", "Confirmação do Cancelamento não encontrada.");
    if (!cab && !xml::Filho(raiz, "CancelamentoNota"))
      return Erro(r, "X209", "Retorno do Cancelamento não encontrado.");
    r.Sucesso = true;
  }

 private:
  std::string Cnpj() { return Digitos(Owner().Configuracoes().Geral().Emitente.CNPJ); }

  // First step of every answer's treatment. It returns null on a blank answer after recording the
  // error, so callers just leave; otherwise the answer's errors are already in r when it returns,
  // and callers may test their count at once.
  const _xmlNode* Raiz(TNFSeWebserviceResponse& r) {
    if (rtl::Trim(r.ArquivoRetorno).empty()) {
      Erro(r, "X201", "WebService retornou um XML vazio.");
      return nullptr;
    }
    // Replaces the document of the previous answer, which frees it: nodes obtained from an earlier
    // call must not be used after this.
    doc_ = std::make_unique<fiscal::TDocumentoXml>(r.ArquivoRetorno);
    const auto* raiz = doc_->Raiz();
    LerMensagensErro(raiz, r);
    return raiz;
  }
  // Every Nota of the answer into the note of its number (or a new one).
  void LerNotas(TNFSeWebserviceResponse& r) {
    // Shared by the three queries, whether the answer holds one note or many.
    const auto* raiz = Raiz(r);
    if (!raiz) return;
    bool alguma = false;
    for (const xmlNode* c = raiz->children; c; c = c->next) {
      if (c->type != XML_ELEMENT_NODE || fiscal::NomeLocal(c) != "Nota") continue;
      alguma = true;
      const std::string numero = xml::Texto(c, "iNota");
      // Looks the note up by its number, fills it from this Nota's XML alone and saves it. This
      // happens for each Nota found, even when the answer also brought errors.
      SalvarXmlNfse(*CarregarXmlNfse(Owner().NotasFiscais().FindByNFSe(numero), fiscal::XmlDe(c)));
      // With several notes the response keeps the number of the first that has one.
      if (r.NumeroNota.empty()) r.NumeroNota = numero;
    }
    if (!alguma) return Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
    // The notes may have been loaded and saved while this is still false, if a message was
    // recorded as an error.
    r.Sucesso = r.Erros.Count() == 0;
  }
  // Each Nota (or CancelamentoNota) whose sRetorno (or sRetornoCanc) is not one of the texts
  // of success is an error with that text.
  static void LerMensagensErro(const _xmlNode* raiz, TNFSeWebserviceResponse& r) {
    // One kind of element is examined per answer: if there is a Nota among the children,
    // CancelamentoNota elements are not looked at.
    std::string nome = xml::Filho(raiz, "Nota") ? "Nota" : "CancelamentoNota";
    for (const xmlNode* c = raiz->children; c; c = c->next) {
      if (c->type != XML_ELEMENT_NODE || fiscal::NomeLocal(c) != nome) continue;
      std::string t = xml::Texto(c, "sRetorno");
      if (t.empty()) t = xml::Texto(c, "sRetornoCanc");
      // The comparison is exact, so a change of case or an extra space makes the text an error,
      // and so does an empty one. The error carries no code.
      if (t != "Atualizado OK" && t != "Nota Cancelada") r.Erro("", t);
    }
  }

  // Keeps the last parsed answer alive after Raiz returns, since callers go on using its nodes.
  std::unique_ptr<fiscal::TDocumentoXml> doc_;
};

}  // namespace

// Registered without a version list, unlike providers that have one class per version.
NFSE_PROVEDOR(Simple) { return RegistrarProvider<TRUDaNFSeProviderSimple>(proSimple); }

}  // namespace nfse
