// EloTech: its own variant of ABRASF 2.03 (the schema "nfse_v2_03.xsd" under its own
// namespace). Every message but the plain issue carries the requester's identification
// (CNPJ, municipal registration, web-service password and the test flag); the RPS carries
// its service items, each with an optional deduction, last in Servico; the message itself is
// the SOAP body, without action.
#include <libxml/tree.h>

#include "fiscal/xml/DocumentoXml.h"
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXGravarXml.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"
#include "platform/rtl/text.h"

namespace nfse {
namespace {

using fiscal::tcDe2;
using fiscal::tcStr;

constexpr const char* kRaizEloTech = "http://shad.elotech.com.br";

// Gives one string to two users: the provider sets it as the namespace of its messages, and Chamar
// declares it for the nfse prefix on the envelope. Building it in one place keeps them equal.
std::string NamespaceEloTech() { return std::string(kRaizEloTech) + "/schemas/iss/nfse_v2_03.xsd"; }

struct CodigoDeducao {
  TTipoDeducao tipo;
  const char* codigo;
};
// Searched by type when writing and by code when reading, so one row serves both directions.
// tdNenhum has no row and converts to an empty string, which is why the writer leaves the
// deduction group out for it.
constexpr CodigoDeducao kDeducoes[] = {{tdMateriais, "M"}, {tdSubEmpreitada, "S"}, {tdEquipamento, "E"}};

// The Pedido element of a cancellation request we built, with whatever prefix it has.
std::string ElementoPedido(const std::string& t) {
  // Returns the first matching element with its own tags, cut from the text as it stands, so its
  // prefix and attributes survive. An empty result makes GerarMsgDadosSubstituiNFSe report X107.
  for (auto i = t.find('<'); i != std::string::npos; i = t.find('<', i + 1)) {
    const auto fim = t.find_first_of(" >", i);
    if (fim == std::string::npos) break;
    const std::string nome = t.substr(i + 1, fim - i - 1);
    // The ending has 7 characters, so a size above 7 demands a prefix of at least one:
    // "nfse:Pedido" has 11 and passes, while "InfPedidoCancelamento" fails both tests.
    if (nome != "Pedido" && !(nome.size() > 7 && nome.ends_with(":Pedido"))) continue;
    const auto j = t.find("</" + nome + ">", fim);
    // The 3 stands for the bracket, slash and bracket around the name in the closing tag: for
    // "Pedido", 6 + 3 = 9 characters are kept from j on.
    return j == std::string::npos ? "" : t.substr(i, j + nome.size() + 3 - i);
  }
  return "";
}

// Keeps the ABRASF 2 writer and changes it at two points, the occurrence settings and the item
// list. Codes such as the deduction type come from the provider that creates it, through
// provider_.
class TNFSeW_Elotech203 : public TNFSeW_ABRASFv2 {
 public:
  using TNFSeW_ABRASFv2::TNFSeW_ABRASFv2;
  void Configuracao() override {
    // The base settings come first so that the assignments below have the last word; called
    // afterwards, it could put its own values back.
    TNFSeW_ABRASFv2::Configuracao();
    NrOcorrCodigoMunic_2 = 1;
    NrOcorrOptanteSimplesNacional = NrOcorrItemListaServico = NrOcorrCodigoCNAE = NrOcorrCodTribMun_1 =
        NrOcorrCodigoMunic_1 = -1;
    FormatoItemListaServico = filsSemFormatacao;
    NrOcorrRespRetencao = -1;
    NrOcorrValorDeducoes = NrOcorrDescIncond = NrOcorrDescCond = NrOcorrOutrasRet = 1;
    NrOcorrAliquotaPis = NrOcorrRetidoPis = NrOcorrAliquotaCofins = NrOcorrRetidoCofins = NrOcorrAliquotaInss =
        NrOcorrRetidoInss = NrOcorrAliquotaIr = NrOcorrRetidoIr = NrOcorrAliquotaCsll = NrOcorrRetidoCsll = 1;
    NrOcorrInscEstTomador_2 = NrOcorrValorCpp = NrOcorrAliquotaCpp = NrOcorrRetidoCpp = 0;
    GerarIDDeclaracao = false;
  }

 protected:
  // The items, last in Servico, where the schema has them and the reader looks.
  void GerarListaItensServico() override {
    const auto& itens = NFSe->Servico.ItemServico;
    Gerador.wGrupo("ListaItensServico");
    for (std::size_t i = 0; i < itens.Count(); ++i) {
      const auto& it = itens[i];
      Gerador.wGrupo("ItemServico");
      Gerador.wCampo(tcStr, "#", "ItemListaServico", 1, 6, 1, FormatarItemServico(it.ItemListaServico, filsSemFormatacao));
      Gerador.wCampo(tcStr, "#", "CodigoCnae", 1, 7, 0, it.CodigoCnae);
      Gerador.wCampo(tcStr, "#", "Descricao", 1, 4000, 0, it.Descricao);
      Gerador.wCampo(tcStr, "#", "Tributavel", 1, 1, 0, provider_.SimNaoToStr(it.Tributavel));
      wValor(tcDe2, "#", "Quantidade", 1, 17, 1, it.Quantidade);
      wValor(tcDe2, "#", "ValorUnitario", 1, 17, 1, it.ValorUnitario);
      // The element names differ from the fields: ValorDesconto holds the conditional discount and
      // ValorLiquido the item's ValorTotal. LerListaServicos uses the same pairs in reverse, so
      // both sides change together.
      wValor(tcDe2, "#", "ValorDesconto", 1, 17, 1, it.DescontoCondicionado);
      wValor(tcDe2, "#", "ValorLiquido", 1, 17, 1, it.ValorTotal);
      if (it.DadosDeducao.TipoDeducao != tdNenhum) GerarDadosDeducao(it.DadosDeducao);
      Gerador.wGrupo("/ItemServico");
    }
    // The alert does not shorten the list: with 11 items, 11 are written and the alert is added
    // once, after the loop.
    if (itens.Count() > 10)
      Gerador.wAlerta("#54", "ItemServico", "", "Número de ocorrências maior que o máximo permitido - Máximo 10");
    Gerador.wGrupo("/ListaItensServico");
  }

 private:
  void GerarDadosDeducao(const TDadosDeducao& d) {
    Gerador.wGrupo("DadosDeducao");
    Gerador.wCampo(tcStr, "#", "TipoDeducao", 1, 1, 1, provider_.TipoDeducaoToStr(d.TipoDeducao));
    // The length picks the element, so punctuation has to go first: a CPF with its dots and dash
    // has 14 characters, as many as a bare CNPJ. Up to 11 digits, none included, go to Cpf.
    const std::string doc = Digitos(d.CpfCnpj);
    if (doc.size() > 11)
      Gerador.wCampo(tcStr, "#", "Cnpj", 14, 14, 1, doc);
    else
      Gerador.wCampo(tcStr, "#", "Cpf", 11, 11, 1, doc);
    Gerador.wCampo(tcStr, "#", "NumeroNotaFiscalReferencia", 1, 15, 0, d.NumeroNotaFiscalReferencia);
    wValor(tcDe2, "#", "ValorTotalNotaFiscal", 1, 15, 1, d.ValorTotalNotaFiscal);
    wValor(tcDe2, "#", "PercentualADeduzir", 1, 15, 0, d.PercentualADeduzir);
    wValor(tcDe2, "#", "ValorADeduzir", 1, 15, 0, d.ValorADeduzir);
    Gerador.wGrupo("/DadosDeducao");
  }
};

class TNFSeR_EloTech203 : public TNFSeR_ABRASFv2 {
 public:
  using TNFSeR_ABRASFv2::TNFSeR_ABRASFv2;

 protected:
  // The note's access key, last in InfNfse: its cancellation names it.
  void LerInfNfse(const _xmlNode* inf) override {
    // The base class reads first, so nothing it assigns can replace the key. Trimming keeps spaces
    // around the element's text out of it.
    TNFSeR_ABRASFv2::LerInfNfse(inf);
    NFSe->ChaveAcesso = rtl::Trim(xml::Texto(inf, "ChaveAcesso"));
  }
  // The items where the writer and the schema put them, in Servico; a note that has them
  // directly in the declaration is read too.
  void LerListaServicos(const _xmlNode* inf) override {
    // The two places are alternatives: the declaration's own list is looked at when Servico has
    // none, so items of both are not mixed.
    const auto* lista = xml::Filho(xml::Filho(inf, "Servico"), "ListaItensServico");
    if (!lista) lista = xml::Filho(inf, "ListaItensServico");
    if (!lista) return;
    bool ok = false;
    const std::string& quebra = provider_.ConfigGeral().QuebradeLinha;
    for (const xmlNode* i = lista->children; i; i = i->next) {
      if (i->type != XML_ELEMENT_NODE || fiscal::NomeLocal(i) != "ItemServico") continue;
      auto& it = NFSe->Servico.ItemServico.New();
      it.ItemListaServico = NormatizarItemListaServico(xml::Texto(i, "ItemListaServico"));
      it.CodigoCnae = xml::Texto(i, "CodigoCnae");
      it.Descricao = xml::Texto(i, "Descricao");
      // Turns the configured line-break mark into a real one: with ";" as the mark, "a;b" becomes
      // "a", CR, LF, "b". The search resumes 2 characters on, past the inserted pair, so a mark of
      // "\n" is not found again in it. An empty mark would match everywhere and the loop would not
      // end.
      if (!quebra.empty())
        for (auto p = it.Descricao.find(quebra); p != std::string::npos; p = it.Descricao.find(quebra, p + 2))
          it.Descricao.replace(p, quebra.size(), "\r\n");
      it.Tributavel = provider_.StrToSimNao(ok, xml::Texto(i, "Tributavel"));
      it.Quantidade = xml::Valor(i, "Quantidade");
      it.ValorUnitario = xml::Valor(i, "ValorUnitario");
      it.DescontoCondicionado = xml::Valor(i, "ValorDesconto");
      it.ValorTotal = xml::Valor(i, "ValorLiquido");
      if (const auto* d = xml::Filho(i, "DadosDeducao")) {
        auto& dd = it.DadosDeducao;
        dd.TipoDeducao = provider_.StrToTipoDeducao(ok, xml::Texto(d, "TipoDeducao"));
        dd.CpfCnpj = xml::Texto(d, "Cnpj");
        // The writer puts one of the two elements, so the CPF is tried when Cnpj gives no text.
        if (dd.CpfCnpj.empty()) dd.CpfCnpj = xml::Texto(d, "Cpf");
        dd.NumeroNotaFiscalReferencia = xml::Texto(d, "NumeroNotaFiscalReferencia");
        dd.ValorTotalNotaFiscal = xml::Valor(d, "ValorTotalNotaFiscal");
        dd.PercentualADeduzir = xml::Valor(d, "PercentualADeduzir");
        dd.ValorADeduzir = xml::Valor(d, "ValorADeduzir");
      }
    }
  }
};

// The message itself is the body, without action; the whole cleaned answer is the result.
class TRUDaNFSeXWebserviceEloTech203 : public TRUDaNFSeXWebserviceSoap11 {
 public:
  using TRUDaNFSeXWebserviceSoap11::TRUDaNFSeXWebserviceSoap11;
  // This and the operations below ignore their first argument and share one path. Chamar is not
  // told which operation it serves, so apart from the URL chosen by method, the message's root
  // element is what tells them apart.
  std::string Recepcionar(const std::string&, const std::string& msg) override { return Chamar(msg); }
  std::string RecepcionarSincrono(const std::string&, const std::string& msg) override { return Chamar(msg); }
  std::string ConsultarLote(const std::string&, const std::string& msg) override { return Chamar(msg); }
  std::string ConsultarNFSePorFaixa(const std::string&, const std::string& msg) override { return Chamar(msg); }
  std::string ConsultarNFSePorRps(const std::string&, const std::string& msg) override { return Chamar(msg); }
  std::string ConsultarNFSeServicoPrestado(const std::string&, const std::string& msg) override { return Chamar(msg); }
  std::string ConsultarNFSeServicoTomado(const std::string&, const std::string& msg) override { return Chamar(msg); }
  std::string Cancelar(const std::string&, const std::string& msg) override { return Chamar(msg); }
  std::string SubstituirNFSe(const std::string&, const std::string& msg) override { return Chamar(msg); }
  // The answer is markup, as the request: its entities are only repaired, so an escaped
  // "<" of a note's text stays text.
  std::string TratarXmlRetornado(const std::string& xml) override {
    // Reads from the inside out: the base class's treatment, entities, XML declaration, spaces
    // between tags, namespace prefixes, line breaks. Prefixes have to be gone before the answer is
    // read, because the lookups use bare names such as "tcRetCancelamento".
    return LimparQuebras(TirarPrefixosNs(
        TirarEspacosEntreTags(TirarDeclaracaoXml(RepararEntidades(TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml)), true))));
  }

 private:
  std::string Chamar(const std::string& msg) {
    msgOrig_ = msg;
    return Executar("", msg, {}, {"xmlns:nfse=\"" + NamespaceEloTech() + "\""});
  }
};

// Gives the ABRASF 2 flow this layout's writer, reader and client through the Criar methods, and
// builds the requests that need the requester. Of the answers, the cancellation is read here; the
// others are left to the base class.
class TRUDaNFSeProviderEloTech203 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    auto& g = ConfigGeral();
    g.UseCertificateHTTP = false;
    g.Identificador.clear();
    g.CancPreencherCodVerificacao = true;
    g.DetalharServico = true;
    g.Autenticacao.RequerLogin = true;
    g.ServicosDisponibilizados.EnviarUnitario = false;
    ConfigWebServices().VersaoDados = ConfigWebServices().VersaoAtrib = "2.03";
    // Goes with PrepararConsultaLoteRps, which sends the lot number and refuses the query without
    // it.
    ConfigMsgDados().UsarNumLoteConsLote = true;
    SetXmlNameSpace(NamespaceEloTech());
    SetSchema("nfse_v2_03.xsd");
  }
  std::string TipoDeducaoToStr(TTipoDeducao v) override {
    for (const auto& d : kDeducoes)
      if (d.tipo == v) return d.codigo;
    return "";
  }
  TTipoDeducao StrToTipoDeducao(bool& ok, const std::string& s) override {
    // The comparison ignores case, so "m" is read as tdMateriais just like "M".
    for (const auto& d : kDeducoes)
      if (rtl::SameText(s, d.codigo)) {
        ok = true;
        return d.tipo;
      }
    // An unknown code also returns tdMateriais, so ok is the one sign that tells it from a real
    // "M".
    ok = false;
    return tdMateriais;
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_Elotech203>(*this); }
  std::unique_ptr<TNFSeRClass> CriarLeitorXml(TNFSe&) override {
    auto r = std::make_unique<TNFSeR_EloTech203>(*this);
    // The provider's flag has to be copied to the reader before it is handed over, since the
    // caller receives it through the base type.
    r->ManterRegistro = manterRegistro_;
    return r;
  }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    return std::make_unique<TRUDaNFSeXWebserviceEloTech203>(Owner(), metodo, GetWebServiceURL(metodo));
  }

  // The lot after the requester's identification; one RPS at a time is not offered.
  void GerarMsgDadosEmitir(TNFSeEmiteResponse& r, const TNFSeParamsResponse& p) override {
    const std::string& P = p.Prefixo;
    // Outside the two lot modes the message is the RPS alone inside the sending element, with
    // neither requester nor lot data.
    if (r.ModoEnvio != meLoteAssincrono && r.ModoEnvio != meLoteSincrono) {
      r.ArquivoEnvio = "<" + P + p.TagEnvio + p.NameSpace + ">" + p.Xml + "</" + P + p.TagEnvio + ">";
      return;
    }
    const auto& e = Owner().Configuracoes().Geral().Emitente;
    // The lot number is escaped because it is plain text, while p.Xml goes in as it is because it
    // is already markup. QuantidadeRps counts the component's note list, so p.Xml has to hold
    // those same notes.
    r.ArquivoEnvio = "<" + P + p.TagEnvio + p.NameSpace + ">" + Requerente() + "<" + P + "LoteRps" + p.NameSpace2 +
                     p.IdAttr + p.Versao + "><" + P + "NumeroLote>" + EscaparTags(r.NumeroLote) + "</" + P +
                     "NumeroLote><" + P + "CpfCnpj>" + GetCpfCnpj(e.CNPJ, P) + "</" + P + "CpfCnpj>" +
                     GetInscMunic(e.InscMun, P) + "<" + P + "QuantidadeRps>" +
                     std::to_string(Owner().NotasFiscais().Count()) + "</" + P + "QuantidadeRps><" + P + "ListaRps>" +
                     p.Xml + "</" + P + "ListaRps></" + P + "LoteRps></" + P + p.TagEnvio + ">";
  }
  // The requester stands where the layout names the issuer in the range and services queries.
  std::string GrupoDoConsulente(const std::string&) override { return Requerente(); }
  // The lot is queried by its number.
  void PrepararConsultaLoteRps(TNFSeConsultaLoteRpsResponse& r) override {
    if (r.NumeroLote.empty()) return Erro(r, "X101", "Número do Lote não informado.");
    const auto& m = ConfigMsgDados().ConsultarLote;
    r.ArquivoEnvio = "<" + Nome(m.DocElemento) + NameSpace(m) + ">" + Requerente() + "<" + Nome("NumeroLote") + ">" +
                     EscaparTags(r.NumeroLote) + "</" + Nome("NumeroLote") + "></" + Nome(m.DocElemento) + ">";
  }
  void PrepararConsultaNFSeporRps(TNFSeConsultaNFSeporRpsResponse& r) override {
    if (r.NumeroRps.empty()) return Erro(r, "X102", "Número do RPS não informado.");
    const auto& m = ConfigMsgDados().ConsultarNFSeRps;
    auto el = [&](const std::string& nome, const std::string& valor) {
      return "<" + Nome(nome) + ">" + EscaparTags(valor) + "</" + Nome(nome) + ">";
    };
    // The requester follows the RPS identification here, whereas the lot query puts it first. An
    // empty type is sent as "1".
    r.ArquivoEnvio = "<" + Nome(m.DocElemento) + NameSpace(m) + "><" + Nome("IdentificacaoRps") + ">" +
                     el("Numero", r.NumeroRps) + el("Serie", r.SerieRps) + el("Tipo", r.TipoRps.empty() ? "1" : r.TipoRps) +
                     "</" + Nome("IdentificacaoRps") + ">" + Requerente() + "</" + Nome(m.DocElemento) + ">";
  }
  void PrepararCancelaNFSe(TNFSeCancelaNFSeResponse& r) override {
    const auto& i = r.InfCancelamento;
    if (i.NumeroNFSe.empty()) return Erro(r, "X108", "Número da NFSe não informado.");
    if (i.CodCancelamento.empty()) return Erro(r, "X109", "Código de Cancelamento não informado.");
    const auto& e = Owner().Configuracoes().Geral().Emitente;
    // Unlike the helper of the query by RPS, this one does not escape, because it also wraps the
    // markup from GetCpfCnpj. Text values have to be escaped by the caller, as done below.
    auto el = [&](const std::string& nome, const std::string& valor) {
      return "<" + Nome(nome) + ">" + valor + "</" + Nome(nome) + ">";
    };
    // GetCpfCnpj and GetInscMunic take the prefix with its colon, "nfse:" for "nfse"; Nome
    // receives the bare element name.
    const std::string pre = ConfigMsgDados().Prefixo.empty() ? "" : ConfigMsgDados().Prefixo + ":";
    r.ArquivoEnvio = "<" + Nome("CancelarNfseEnvio") + NameSpace(ConfigMsgDados().CancelarNFSe) + ">" + Requerente() +
                     "<" + Nome("Pedido") + "><" + Nome("InfPedidoCancelamento") + "><" + Nome("IdentificacaoNfse") +
                     ">" + el("Numero", EscaparTags(i.NumeroNFSe)) + el("CpfCnpj", GetCpfCnpj(e.CNPJ, pre)) +
                     GetInscMunic(e.InscMun, pre) +
                     el("CodigoMunicipio", std::to_string(Owner().Configuracoes().Geral().CodigoMunicipio())) + "</" +
                     Nome("IdentificacaoNfse") + "><ChaveAcesso>" + EscaparTags(rtl::Trim(i.ChaveNFSe)) +
                     "</ChaveAcesso>" + el("CodigoCancelamento", EscaparTags(i.CodCancelamento)) + "</" +
                     Nome("InfPedidoCancelamento") + "></" + Nome("Pedido") + "></" + Nome("CancelarNfseEnvio") + ">";
  }
  // The cancellation's Pedido, whatever its prefix, and the RPS after the requester.
  void GerarMsgDadosSubstituiNFSe(TNFSeSubstituiNFSeResponse& r, const TNFSeParamsResponse& p) override {
    // Taking Pedido alone leaves behind the cancellation's outer element and its requester, which
    // is then written once, for the whole substitution.
    const std::string pedido = ElementoPedido(r.PedCanc);
    if (pedido.empty()) return Erro(r, "X107", "Pedido de Cancelamento não informado.");
    const std::string& P = p.Prefixo;
    r.ArquivoEnvio = "<" + P + p.TagEnvio + p.NameSpace + ">" + Requerente() + "<" + P + "SubstituicaoNfse" + p.IdAttr +
                     ">" + pedido + p.Xml + "</" + P + "SubstituicaoNfse></" + P + p.TagEnvio + ">";
  }

  // The service's messages end the reading; else its confirmation is the answer.
  void TratarRetornoCancelaNFSe(TNFSeCancelaNFSeResponse& r) override {
    // A false result or an error from the service ends the method before Sucesso is set, so the
    // steps below run for an answer without errors.
    if (!LerMensagens(r, r.ArquivoRetorno)) return;
    if (r.Erros.Count() > 0) return;
    fiscal::TDocumentoXml doc(r.ArquivoRetorno);
    const auto* ret = xml::Filho(doc.Raiz(), "tcRetCancelamento");
    // Each missing level has its own code, X209, X210 or X204, which shows how far the answer
    // could be followed.
    if (!ret) return Erro(r, "X209", "Retorno do Cancelamento não encontrado.");
    const auto* canc = xml::Filho(ret, "NfseCancelamento");
    if (!canc) return Erro(r, "X210", "Nfse do Cancelamento não encontrada.");
    const auto* conf = xml::Filho(canc, "ConfirmacaoCancelamento");
    if (!conf) return Erro(r, "X204", "Confirmação do Cancelamento não encontrada.");
    r.RetCancelamento.DataHora = r.DataCanc = xml::DataHora(conf, "DataHora");
    const auto* inf = xml::Filho(xml::Filho(conf, "Pedido"), "InfPedidoCancelamento");
    r.RetCancelamento.Pedido.CodigoCancelamento = xml::Texto(inf, "CodigoCancelamento");
    const auto* id = xml::Filho(inf, "IdentificacaoNfse");
    r.RetCancelamento.Pedido.IdentificacaoNfse.Numero = xml::Texto(id, "Numero");
    const auto* cc = xml::Filho(id, "CpfCnpj");
    // The document is accepted in a CpfCnpj group or as a Cnpj directly in the identification. A
    // CPF is looked for in the group alone, when its Cnpj is empty.
    std::string doc1 = cc ? xml::Texto(cc, "Cnpj") : xml::Texto(id, "Cnpj");
    if (doc1.empty() && cc) doc1 = xml::Texto(cc, "Cpf");
    r.RetCancelamento.Pedido.IdentificacaoNfse.Cnpj = doc1;
    r.RetCancelamento.Pedido.IdentificacaoNfse.InscricaoMunicipal = xml::Texto(id, "InscricaoMunicipal");
    r.RetCancelamento.Pedido.IdentificacaoNfse.CodigoMunicipio = xml::Texto(id, "CodigoMunicipio");
    // Reached once the confirmation element is found; the fields copied from it may be empty
    // without changing the result.
    r.RetCancelamento.Sucesso = "true";
    r.Sucesso = true;
  }

 private:
  // The requester: CNPJ, municipal registration, the web-service password and the test flag.
  std::string Requerente() {
    const auto& e = Owner().Configuracoes().Geral().Emitente;
    // Code 2 sends Homologa as "true"; any other code sends "false".
    const bool homologacao = Owner().Configuracoes().WebServices().AmbienteCodigo() == 2;
    // The CNPJ is reduced to its digits, while registration and password keep their characters and
    // are escaped, as an ampersand in a password would otherwise break the XML.
    return "<IdentificacaoRequerente><CpfCnpj><Cnpj>" + Digitos(e.CNPJ) + "</Cnpj></CpfCnpj><InscricaoMunicipal>" +
           EscaparTags(e.InscMun) + "</InscricaoMunicipal><Senha>" + EscaparTags(e.WSSenha) + "</Senha><Homologa>" +
           (homologacao ? "true" : "false") + "</Homologa></IdentificacaoRequerente>";
  }
};

}  // namespace

// The provider class sits in an unnamed namespace, so this registration under proEloTech is how
// the rest of the program reaches it.
NFSE_PROVEDOR(EloTech) { return RegistrarProvider<TRUDaNFSeProviderEloTech203>(proEloTech); }

}  // namespace nfse
