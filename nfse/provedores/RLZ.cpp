// RLZ (layout 1.00): a layout of its own, one note at a time as a "nota" element with
// lower-case fields, posted escaped to an RPC-style SOAP 1.1 service with the company's
// access key; the issued note read back in the same layout, and a month's notes listed by
// the NFS-e query by number.
#include <libxml/tree.h>

#include "fiscal/xml/DocumentoXml.h"
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXGravarXml.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXProviderProprio.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"
#include "platform/rtl/text.h"

namespace nfse {
namespace {

using fiscal::tcDat;
using fiscal::tcDe2;
using fiscal::tcDe4;
using fiscal::tcStr;

// Replaces each occurrence of `de` in place, going on after the text just written, so a
// replacement that contains `de` is not replaced again. `de` must not be empty: an empty string is
// found at every position and the loop would not end. The reader tests its separator for this
// before calling.
void Trocar(std::string& s, const std::string& de, const std::string& para) {
  for (auto p = s.find(de); p != std::string::npos; p = s.find(de, p + para.size())) s.replace(p, de.size(), para);
}

// Takes away one level of escaping only: "a&amp;amp;b" becomes "a&amp;b", because the search goes
// on after the "&" just written.
std::string SemEComercialEscapado(std::string t) {
  Trocar(t, "&amp;", "&");
  return t;
}

// Writes the "nota" document. The access key is not part of the note: the provider's
// CriarGeradorXml puts it in ChaveAcesso, and that must happen before GerarXml runs.
class TNFSeW_RLZ : public TNFSeWClass {
 public:
  using TNFSeWClass::TNFSeWClass;
  // Writes the issuer and the totals straight under "nota", then the services and the taker
  // through the two private methods. The groups are opened and closed by hand, so each wGrupo
  // needs its "/" counterpart in the right order.
  bool GerarXml() override {
    Configuracao();
    // The writer and the reader take the line separator from the same setting, so a description
    // broken into lines on the way out is rebuilt with the same mark on the way in.
    Gerador.Opcoes.QuebraLinha = provider_.ConfigGeral().QuebradeLinha;
    // Alerts and text are emptied first, so that a second call on the same writer does not add to
    // the result of the first.
    Gerador.ListaDeAlertas.clear();
    Gerador.ArquivoFormatoXML.clear();
    const auto& n = *NFSe;
    const auto& v = n.Servico.Valores;
    Gerador.wGrupo("nota");
    // The limits 11 and 14 are the digits of a CPF and of a CNPJ, so the number goes without its
    // punctuation.
    Gerador.wCampo(tcStr, "#1", "cpfcnpj", 11, 14, 1, Digitos(n.Prestador.IdentificacaoPrestador.CpfCnpj));
    Gerador.wCampo(tcStr, "#1", "inscricao", 1, 20, 1, Digitos(n.Prestador.IdentificacaoPrestador.InscricaoMunicipal));
    Gerador.wCampo(tcStr, "#1", "chave", 1, 50, 1, ChaveAcesso);
    Gerador.wCampo(tcStr, "#1", "cep", 1, 10, 1, n.Prestador.Endereco.CEP);
    Gerador.wCampo(tcDat, "#1", "data", 1, 10, 1, n.DataEmissao);
    Gerador.wCampo(tcStr, "#1", "modelo", 1, 10, 1, std::string("Eletronica"));
    Gerador.wCampo(tcStr, "#1", "serie", 1, 5, 1, n.IdentificacaoRps.Serie);
    Gerador.wCampo(tcDat, "#1", "vencimento", 1, 10, 1, n.Vencimento);
    wValor(tcDe2, "#1", "pis", 1, 15, 1, v.ValorPis);
    wValor(tcDe2, "#1", "csll", 1, 15, 1, v.ValorCsll);
    wValor(tcDe2, "#1", "cofins", 1, 15, 1, v.ValorCofins);
    wValor(tcDe2, "#1", "irff", 1, 15, 1, v.ValorIr);
    Gerador.wCampo(tcStr, "#1", "situacao", 1, 10, 1, std::string("Emitida"));
    // Any value other than snSim, an uninformed one included, is written as "Nao".
    Gerador.wCampo(tcStr, "#1", "optante", 1, 3, 1, std::string(n.OptanteSimplesNacional == snSim ? "Sim" : "Nao"));
    // The note's rate goes with four decimals, while the rate of each service below goes with two.
    wValor(tcDe4, "#1", "aliquota", 1, 6, 0, v.Aliquota);
    Gerador.wCampo(tcStr, "#1", "texto", 1, 3200, 0, n.OutrasInformacoes);
    GerarServicos();
    GerarTomador();
    Gerador.wGrupo("/nota");
    return true;
  }

 private:
  void GerarServicos() {
    const auto& itens = NFSe->Servico.ItemServico;
    Gerador.wGrupo("servicos");
    for (std::size_t i = 0; i < itens.Count(); ++i) {
      const auto& s = itens[i];
      Gerador.wGrupo("servico");
      wValor(tcDe2, "#1", "quantidade", 1, 18, 1, s.Quantidade);
      Gerador.wCampo(tcStr, "#1", "atividade", 1, 320, 1, s.Descricao);
      wValor(tcDe2, "#1", "valor", 1, 18, 1, s.ValorUnitario);
      wValor(tcDe2, "#1", "deducao", 1, 18, 1, s.DescontoIncondicionado);
      Gerador.wCampo(tcStr, "#1", "codigoservico", 1, 5, 1, s.ItemListaServico);
      wValor(tcDe2, "#1", "aliquota", 1, 6, 0, s.Aliquota);
      wValor(tcDe2, "#1", "inss", 1, 18, 0, s.ValorINSS);
      wValor(tcDe2, "#1", "total", 1, 18, 0, s.ValorTotal);
      Gerador.wGrupo("/servico");
    }
    // The limit is checked after the loop and cuts nothing: with 11 services all 11 are written
    // and one alert is added, while with exactly 10 there is none.
    if (itens.Count() > 10)
      Gerador.wAlerta("#1", "servico", "", "Número de ocorrências maior que o máximo permitido - Máximo 10");
    Gerador.wGrupo("/servicos");
  }
  void GerarTomador() {
    const auto& t = NFSe->Tomador;
    Gerador.wGrupo("tomador");
    Gerador.wCampo(tcStr, "#2", "endereco", 1, 40, 1, t.Endereco.Endereco);
    Gerador.wCampo(tcStr, "#2", "numero", 1, 10, 0, t.Endereco.Numero);
    Gerador.wCampo(tcStr, "#2", "complemento", 1, 20, 0, t.Endereco.Complemento);
    Gerador.wCampo(tcStr, "#2", "bairro", 1, 40, 1, t.Endereco.Bairro);
    Gerador.wCampo(tcStr, "#2", "cep", 1, 10, 1, t.Endereco.CEP);
    Gerador.wCampo(tcStr, "#2", "cidade", 1, 50, 1, t.Endereco.xMunicipio);
    Gerador.wCampo(tcStr, "#2", "uf", 1, 2, 1, t.Endereco.UF);
    Gerador.wCampo(tcStr, "#2", "nome", 1, 80, 1, t.RazaoSocial);
    Gerador.wCampo(tcStr, "#2", "nomefantasia", 1, 40, 0, t.NomeFantasia);
    Gerador.wCampo(tcStr, "#2", "inscricao", 1, 20, 0, t.IdentificacaoTomador.InscricaoMunicipal);
    Gerador.wCampo(tcStr, "#2", "cpfcnpj", 11, 14, 1, Digitos(t.IdentificacaoTomador.CpfCnpj));
    Gerador.wCampo(tcStr, "#2", "rgie", 1, 20, 0, Digitos(t.IdentificacaoTomador.InscricaoEstadual));
    Gerador.wCampo(tcStr, "#2", "email", 1, 40, 0, t.Contato.Email);
    Gerador.wCampo(tcStr, "#2", "ddd", 1, 2, 0, t.Contato.DDD);
    Gerador.wCampo(tcStr, "#2", "fone", 1, 8, 0, Digitos(t.Contato.Telefone));
    Gerador.wGrupo("/tomador");
  }
};

// Reads an issued note back into NFSe. The provider hands it one "nota" element at a time, so the
// fields are looked for directly under the root.
class TNFSeR_RLZ : public TNFSeRClass {
 public:
  using TNFSeRClass::TNFSeRClass;
  // Both refusals, for a blank text and for a document without a root, come before NFSe is reset.
  // After the reset, whatever the file does not bring stays at the default of a new TNFSe and not
  // at the value of an earlier reading.
  bool LerXml() override {
    Configuracao();
    if (rtl::Trim(Arquivo).empty()) throw fiscal::ERUDaDFeException("Arquivo xml não carregado.");
    CarregarIniParamsTab();
    Arquivo = NormatizarXml(Arquivo);
    tpXML = txmlNFSe;
    // `raiz` and the nodes reached from it belong to this document, so it has to live until the
    // last field is read.
    fiscal::TDocumentoXml doc(Arquivo);
    const auto* raiz = doc.Raiz();
    if (!raiz) throw fiscal::ERUDaDFeException("Arquivo xml vazio.");
    *NFSe = TNFSe();
    bool ok = false;
    NFSe->Numero = xml::Texto(raiz, "numero");
    NFSe->DataEmissao = xml::DataHora(raiz, "data");
    NFSe->SeriePrestacao = xml::Texto(raiz, "serie");
    NFSe->OptanteSimplesNacional = provider_.StrToSimNao(ok, xml::Texto(raiz, "optantesimples"));
    NFSe->CodigoVerificacao = xml::Texto(raiz, "codigoverificacao");
    // The address can arrive escaped once more than the XML itself needs; what is left after
    // parsing is undone here, so that its "&" separators work in the link.
    NFSe->Link = SemEComercialEscapado(xml::Texto(raiz, "url"));
    if (const auto* servicos = xml::Filho(raiz, "servicos"))
      for (const xmlNode* s = servicos->children; s; s = s->next) {
        // The children of "servicos" include the blanks between the tags as text nodes; without
        // this test they would become empty items.
        if (s->type != XML_ELEMENT_NODE || fiscal::NomeLocal(s) != "servico") continue;
        auto& item = NFSe->Servico.ItemServico.New();
        item.Quantidade = xml::Valor(s, "quantidade");
        item.Descricao = xml::Texto(s, "atividade");
        const std::string& quebra = provider_.ConfigGeral().QuebradeLinha;
        // With the separator "|", "Item A|Item B" becomes two lines. The test for an empty
        // separator is required by Trocar, which would not end with one.
        if (!quebra.empty()) Trocar(item.Descricao, quebra, "\r\n");
        item.ValorUnitario = xml::Valor(s, "valor");
        item.DescontoIncondicionado = xml::Valor(s, "deducao");
        item.ItemListaServico = xml::Texto(s, "codigoservico");
        item.Aliquota = xml::Valor(s, "aliquota");
        item.ValorINSS = xml::Valor(s, "inss");
        item.ValorTotal = xml::Valor(s, "total");
      }
    // An absent "prestador" or "tomador" group is no error: LerParte returns at once and the
    // fields keep the defaults of the reset.
    LerParte(xml::Filho(raiz, "prestador"), NFSe->Prestador.Endereco, NFSe->Prestador.RazaoSocial,
             NFSe->Prestador.IdentificacaoPrestador.InscricaoMunicipal, NFSe->Prestador.IdentificacaoPrestador.CpfCnpj);
    LerParte(xml::Filho(raiz, "tomador"), NFSe->Tomador.Endereco, NFSe->Tomador.RazaoSocial,
             NFSe->Tomador.IdentificacaoTomador.InscricaoMunicipal, NFSe->Tomador.IdentificacaoTomador.CpfCnpj);
    return true;
  }

 private:
  // The issuer's and the taker's groups have the same fields.
  void LerParte(const _xmlNode* no, TEndereco& e, std::string& nome, std::string& inscricao, std::string& cpfCnpj) {
    if (!no) return;
    e.Endereco = xml::Texto(no, "endereco");
    e.Numero = xml::Texto(no, "numero");
    e.Complemento = xml::Texto(no, "complemento");
    e.Bairro = xml::Texto(no, "bairro");
    e.CEP = xml::Texto(no, "cep");
    e.CodigoMunicipio = xml::Texto(no, "cidade");
    e.UF = xml::Texto(no, "uf");
    std::string uf;
    // "cidade" is read as the municipality's numeric code, from which the name is looked up. The
    // lookup also gives a state, used only when the group has no "uf" of its own, so the note's
    // value comes first.
    e.xMunicipio = ObterNomeMunicipio(std::atoi(e.CodigoMunicipio.c_str()), uf);
    if (e.UF.empty()) e.UF = uf;
    nome = xml::Texto(no, "nome");
    inscricao = xml::Texto(no, "inscricao");
    cpfCnpj = xml::Texto(no, "cpfcnpj");
  }
};

// Each operation an "urn:" element with the message escaped in "params"; the answer, its
// escaped note taken in as markup, in "return".
class TRUDaNFSeXWebserviceRLZ : public TRUDaNFSeXWebserviceSoap11 {
 public:
  // Fills the table of the two operations the provider offers, by the component's own names. For
  // "GerarNFSe" the action is "urn:server.issqn#gravaNotaXML" and the element "urn:gravaNotaXML";
  // the prefix is the one declared in `namespaces`, so the two must change together.
  TRUDaNFSeXWebserviceRLZ(TRUDaNFSeX& o, TMetodo m, std::string url)
      : TRUDaNFSeXWebserviceSoap11(o, m, std::move(url)) {
    for (const auto& [nome, operacao] : {std::pair{"GerarNFSe", "gravaNotaXML"}, std::pair{"ConsultarNFSe", "listarNotasXML"}}) {
      auto& op = Operacoes[nome];
      op.acao = std::string("urn:server.issqn#") + operacao;
      op.elemento = std::string("urn:") + operacao;
      op.entrada = "params";
      op.respostas = {"return"};
      op.namespaces = {"xmlns:urn=\"urn:server.issqn\""};
    }
  }
  // The base class treats the answer first and the escaped note becomes markup afterwards; the
  // provider's methods depend on this, since they look for "nota" and "notas" as elements.
  std::string TratarXmlRetornado(const std::string& xml) override {
    return MarcacaoDoTextoEscapado(TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml));
  }
};

class TRUDaNFSeProviderRLZ : public TRUDaNFSeProviderProprio {
 public:
  using TRUDaNFSeProviderProprio::TRUDaNFSeProviderProprio;
  // The base set-up runs first, so that the values below replace its defaults. The sending mode
  // and the services offered agree: notes go one by one, and only that issue and the query by
  // number are switched on here.
  void Configuracao() override {
    TRUDaNFSeProviderProprio::Configuracao();
    auto& g = ConfigGeral();
    g.Identificador.clear();
    g.QuebradeLinha = "|";
    g.ModoEnvio = meUnitario;
    g.DetalharServico = true;
    g.Autenticacao.RequerChaveAcesso = true;
    g.ServicosDisponibilizados.EnviarUnitario = g.ServicosDisponibilizados.ConsultarNfse = true;
    ConfigSchemas().Validar = false;
  }

 protected:
  // The key is read from the settings for each writer created, so a key changed in the meantime
  // goes into the next note.
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override {
    auto w = std::make_unique<TNFSeW_RLZ>(*this);
    w->ChaveAcesso = Owner().Configuracoes().Geral().Emitente.WSChaveAcesso;
    return w;
  }
  std::unique_ptr<TNFSeRClass> CriarLeitorXml(TNFSe&) override { return std::make_unique<TNFSeR_RLZ>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    return std::make_unique<TRUDaNFSeXWebserviceRLZ>(Owner(), metodo, GetWebServiceURL(metodo));
  }

  // The RPS keeps the root the writer gave it, "nota".
  std::string AjustarTagRps(const std::string& xml) override { return xml; }
  // Its message is the note alone.
  void GerarMsgDadosEmitir(TNFSeEmiteResponse& r, const TNFSeParamsResponse& p) override { r.ArquivoEnvio = p.Xml; }

  // Takes the messages first, then the note's data, and stops on errors only after filling the
  // response, so the caller also sees the number, protocol and situation of a refused note.
  // Sucesso is set at the very end, once the note is loaded and saved.
  void TratarRetornoEmitir(TNFSeEmiteResponse& r) override {
    if (rtl::Trim(r.ArquivoRetorno).empty()) return Erro(r, "X201", "WebService retornou um XML vazio.");
    fiscal::TDocumentoXml doc(r.ArquivoRetorno);
    LerMensagens(doc.Raiz(), r);
    const auto* nota = xml::Filho(doc.Raiz(), "nota");
    // The note may be a child of the root or the root itself; the fields are then read the same
    // way.
    if (!nota) nota = doc.Raiz();
    r.NumeroNota = xml::Texto(nota, "numero");
    r.Protocolo = xml::Texto(nota, "guia");
    r.CodigoVerificacao = xml::Texto(nota, "codigoverificacao");
    r.Link = SemEComercialEscapado(xml::Texto(nota, "url"));
    r.Situacao = xml::Texto(nota, "situacao");
    if (r.Erros.Count() > 0) return;
    if (r.NumeroNota.empty()) return Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
    // The issued note goes into the note just sent, the only one of the list.
    auto& notas = Owner().NotasFiscais();
    TNotaFiscal* alvo = notas.FindByNFSe(r.NumeroNota);
    // The sent note may not have its NFS-e number yet, so the search by number can find nothing.
    // The fallback applies only to a list of exactly one note: with two or more, it could not be
    // known which one was issued.
    if (!alvo && notas.Count() == 1) alvo = &notas.Items(0);
    auto* n = CarregarXmlNfse(alvo, fiscal::XmlDe(nota));
    SalvarXmlNfse(*n);
    r.Sucesso = true;
  }

  // The notes of the month of DataInicial.
  void PrepararConsultaNFSeporNumero(TNFSeConsultaNFSeResponse& r) override {
    const auto& i = r.InfConsultaNFSe;
    // The date is required because the year and month come from it; the day is not sent. 15 March
    // 2024 gives "2024" and "3", without a leading zero.
    if (i.DataInicial.isNull()) return Erro(r, "X115", "Data Inicial não informada.");
    const auto& e = Owner().Configuracoes().Geral().Emitente;
    r.ArquivoEnvio = "<notas><ano>" + std::to_string(i.DataInicial.date.year) + "</ano><mes>" +
                     std::to_string(i.DataInicial.date.month) + "</mes><cpfcnpj>" + Digitos(e.CNPJ) +
                     "</cpfcnpj><inscricao>" + Digitos(e.InscMun) + "</inscricao><chave>" +
                     EscaparTags(e.WSChaveAcesso) + "</chave></notas>";
  }

  // Each listed note stored into the note of its NFS-e number (or a new one).
  void TratarRetornoConsultaNFSeporNumero(TNFSeConsultaNFSeResponse& r) override {
    if (rtl::Trim(r.ArquivoRetorno).empty()) return Erro(r, "X201", "WebService retornou um XML vazio.");
    fiscal::TDocumentoXml doc(r.ArquivoRetorno);
    const auto* lista = xml::Filho(doc.Raiz(), "notas");
    if (!lista) return Erro(r, "X202", "Lista de NFSe não encontrada! (notas)");
    LerMensagens(lista, r);
    // One message with an error code stops the whole answer: none of the listed notes is loaded,
    // even those with code 1.
    if (r.Erros.Count() > 0) return;
    if (!xml::Filho(lista, "nota")) return Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
    for (const xmlNode* nota = lista->children; nota; nota = nota->next) {
      if (nota->type != XML_ELEMENT_NODE || fiscal::NomeLocal(nota) != "nota") continue;
      const std::string numero = xml::Texto(nota, "numero");
      // A note without a number could not be matched to one in the component, so it is passed over
      // and the rest are still read.
      if (numero.empty()) continue;
      auto* n = CarregarXmlNfse(Owner().NotasFiscais().FindByNFSe(numero), fiscal::XmlDe(nota));
      SalvarXmlNfse(*n);
      auto& resumo = r.Resumos.New();
      resumo.NumeroNota = numero;
      resumo.CodigoVerificacao = xml::Texto(nota, "codigoverificacao");
    }
    r.Sucesso = true;
  }

 private:
  // Every "nota" under `no` whose "codigo" is not 1 is an error with its "mensagem".
  static void LerMensagens(const _xmlNode* no, TNFSeWebserviceResponse& r) {
    // A null node gives an empty loop.
    for (const xmlNode* c = no ? no->children : nullptr; c; c = c->next)
      if (c->type == XML_ELEMENT_NODE && fiscal::NomeLocal(c) == "nota") {
        const std::string codigo = xml::Texto(c, "codigo");
        // The comparison is by text, so an empty code or "01" also counts as an error.
        if (codigo != "1") r.Erro(codigo, xml::Texto(c, "mensagem"));
      }
    // The loop sees only children; this covers an answer whose root is the "nota" itself.
    if (fiscal::NomeLocal(no) == "nota" && xml::Texto(no, "codigo") != "1")
      r.Erro(xml::Texto(no, "codigo"), xml::Texto(no, "mensagem"));
  }
};

// ---- 2.03 ---------------------------------------------------------------------------------

// ABRASF 2.03 on the ABRASF "Request" operations without a client certificate, the answer
// escaped under "outputXML".
class TRUDaNFSeProviderRLZ203 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    ConfigGeral().UseCertificateHTTP = false;
    ConfigWebServices().VersaoDados = ConfigWebServices().VersaoAtrib = "2.03";
    // The header is asked for after the versions are set; keep that order when changing the
    // version.
    ConfigMsgDados().DadosCabecalho = GetCabecalho();
    SetSchema("XSDRLZ_INFORMATICA.xsd");
  }

 protected:
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebserviceSoap11>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesAbrasfV2Request();
    return t;
  }
};

}  // namespace

// Both layouts are registered under the same provider, and the version tells them apart. With
// "&&", the second registration runs only if the first returned true.
NFSE_PROVEDOR(RLZ) {
  return RegistrarProvider<TRUDaNFSeProviderRLZ>(proRLZ, {ve100}) &&
         RegistrarProvider<TRUDaNFSeProviderRLZ203>(proRLZ, {ve203});
}

}  // namespace nfse
