// AssessorPublico (layout 1.00): a layout of its own, each note a flat upper-case "NOTA"
// packed into an "NFSE" batch; every operation goes through one SOAP 1.1 method that names
// it by a number and carries the user, the password's MD5 digest and the message escaped.
// The notes come back as "NOTA" elements with a richer set of fields.
#include <libxml/tree.h>

#include "fiscal/dfe/RUDaDFe.h"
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
using fiscal::tcHor;
using fiscal::tcInt;
using fiscal::tcStr;

// Every occurrence of the line-break text (any letter case) as CR LF.
std::string ComQuebras(const std::string& texto, const std::string& quebra) {
  return TrocarTodasSemCaixa(texto, quebra, "\r\n");
}

// "dd/mm/yyyy" and "hh:nn:ss" joined; empty or invalid texts give no date.
rtl::DateTime DataEHora(const std::string& data, const std::string& hora) {
  // The hour is filled in only once the date proves valid, so an unreadable date comes back as an
  // invalid value, not as a lone hour. An unreadable hour costs nothing but the time: the date is
  // kept.
  rtl::DateTime d = xml::DataDiaMesAno(data);
  if (d.date.isValid())
    if (const auto h = rtl::TryStrToTime(hora)) d.time = *h;
  return d;
}

// Writer of the RPS: it turns the provider's note into one "NOTA" group. Apart from the "SERVICOS"
// list at the end, the fields are direct children of the group, told apart by tag alone. LerXmlRps
// in the reader below looks for the same tags, so a tag renamed here has to be renamed there too.
class TNFSeW_AssessorPublico : public TNFSeWClass {
 public:
  using TNFSeWClass::TNFSeWClass;
  // Fields are emitted strictly in the order of the calls, and a group opened with wGrupo("X")
  // stays open until wGrupo("/X"), so moving a line moves the element in the document. The result
  // is true even when the alert about too many services is raised; a caller that cares has to look
  // at the alerts.
  bool GerarXml() override {
    Configuracao();
    Gerador.Opcoes.QuebraLinha = provider_.ConfigGeral().QuebradeLinha;
    // Alerts and text of an earlier generation are dropped first, so that a second call on the
    // same writer does not mix two notes.
    Gerador.ListaDeAlertas.clear();
    Gerador.ArquivoFormatoXML.clear();
    const auto& n = *NFSe;
    const auto& s = n.Servico;
    const auto& v = s.Valores;
    const auto& t = n.Tomador;
    // The municipality of the service is text and that of the incidence is a number, so the number
    // is turned into text to compare them: "3550308" against 3550308 matches and gives LOCAL "D".
    // The match is exact, so an empty code against 0 compares "" with "0" and gives "F".
    const bool dentro = s.CodigoMunicipio == std::to_string(s.MunicipioIncidencia);
    Gerador.wGrupo("NOTA");
    Gerador.wCampo(tcStr, "#1", "LOTE", 1, 15, 1, n.NumeroLote);
    Gerador.wCampo(tcStr, "#1", "SEQUENCIA", 1, 15, 1, n.IdentificacaoRps.Numero);
    Gerador.wCampo(tcStr, "#1", "DATAEMISSAO", 1, 10, 1, rtl::FormatDateTime("dd/mm/yyyy", n.DataEmissao));
    Gerador.wCampo(tcHor, "#1", "HORAEMISSAO", 1, 10, 1, n.DataEmissao);
    Gerador.wCampo(tcStr, "#1", "LOCAL", 1, 1, 1, std::string(dentro ? "D" : "F"));
    // State and municipality are sent only for a service outside ("F"). The state is that of the
    // place of the service, while the municipality is the one of the incidence, the same number
    // compared above.
    if (!dentro) {
      Gerador.wCampo(tcStr, "#1", "UFFORA", 1, 2, 1, s.UFPrestacao);
      Gerador.wCampo(tcStr, "#1", "MUNICIPIOFORA", 1, 7, 1, std::to_string(s.MunicipioIncidencia));
    }
    Gerador.wCampo(tcInt, "#1", "SITUACAO", 1, 4, 1, n.Situacao);
    // Only stRetencao gives "S"; whatever other value IssRetido has goes as "N".
    Gerador.wCampo(tcStr, "#1", "RETIDO", 1, 1, 1, std::string(v.IssRetido == stRetencao ? "S" : "N"));
    Gerador.wCampo(tcStr, "#1", "ATIVIDADE", 1, 10, 1, s.CodigoCnae);
    wValor(tcDe2, "#1", "ALIQUOTAAPLICADA", 1, 5, 1, v.Aliquota);
    wValor(tcDe2, "#1", "DEDUCAO", 1, 15, 1, v.ValorDeducoes);
    wValor(tcDe2, "#1", "IMPOSTO", 1, 15, 1, v.valorOutrasRetencoes);
    wValor(tcDe2, "#1", "RETENCAO", 1, 15, 1, v.ValorIssRetido);
    Gerador.wCampo(tcStr, "#1", "OBSERVACAO", 1, 1000, 1, s.Discriminacao);
    Gerador.wCampo(tcStr, "#1", "CPFCNPJ", 1, 14, 1, t.IdentificacaoTomador.CpfCnpj);
    Gerador.wCampo(tcStr, "#1", "RGIE", 1, 14, 1, t.IdentificacaoTomador.InscricaoEstadual);
    Gerador.wCampo(tcStr, "#1", "NOMERAZAO", 1, 60, 1, t.RazaoSocial);
    Gerador.wCampo(tcStr, "#1", "NOMEFANTASIA", 1, 60, 1, t.NomeFantasia);
    Gerador.wCampo(tcStr, "#1", "MUNICIPIO", 1, 7, 1, t.Endereco.CodigoMunicipio);
    Gerador.wCampo(tcStr, "#1", "BAIRRO", 1, 60, 1, t.Endereco.Bairro);
    Gerador.wCampo(tcStr, "#1", "CEP", 1, 10, 1, t.Endereco.CEP);
    Gerador.wCampo(tcStr, "#1", "PREFIXO", 1, 10, 1, t.Endereco.TipoLogradouro);
    Gerador.wCampo(tcStr, "#1", "LOGRADOURO", 1, 60, 1, t.Endereco.Endereco);
    Gerador.wCampo(tcStr, "#1", "COMPLEMENTO", 1, 60, 1, t.Endereco.Complemento);
    Gerador.wCampo(tcStr, "#1", "NUMERO", 1, 10, 1, t.Endereco.Numero);
    Gerador.wCampo(tcStr, "#1", "EMAIL", 1, 100, 1, t.Contato.Email);
    Gerador.wCampo(tcStr, "#1", "DENTROPAIS", 1, 1, 1, std::string("S"));
    // Each federal withholding with its flag, the flag only for a positive amount.
    const std::pair<const char*, const Decimal*> federais[] = {
        {"PIS", &v.ValorPis}, {"COFINS", &v.ValorCofins}, {"INSS", &v.ValorInss}, {"IR", &v.ValorIr}, {"CSLL", &v.ValorCsll}};
    // The table pairs each tag with a pointer into the note's values, so one loop writes amount
    // and flag side by side. A PIS of 12.50 gives "PIS" followed by "RETPIS" with "S"; an amount
    // of zero or below gets no "RETPIS". A new withholding needs only a new row here, plus its
    // line in the readers.
    for (const auto& [tag, valor] : federais) {
      wValor(tcDe2, "#1", tag, 1, 15, 1, *valor);
      if (*valor > Decimal()) Gerador.wCampo(tcStr, "#1", std::string("RET") + tag, 1, 1, 1, std::string("S"));
    }
    Gerador.wGrupo("SERVICOS");
    // The item's total is not written; the reader works it out again from quantity and unit price.
    for (std::size_t i = 0; i < s.ItemServico.Count(); ++i) {
      const auto& item = s.ItemServico[i];
      Gerador.wGrupo("SERVICO");
      Gerador.wCampo(tcStr, "#1", "DESCRICAO", 1, 60, 1, item.Descricao);
      wValor(tcDe2, "#1", "VALORUNIT", 1, 15, 1, item.ValorUnitario);
      wValor(tcDe4, "#1", "QUANTIDADE", 1, 10, 1, item.Quantidade);
      wValor(tcDe2, "#1", "DESCONTO", 1, 10, 1, item.DescontoIncondicionado);
      Gerador.wGrupo("/SERVICO");
    }
    // The limit is checked after the loop and cuts nothing: with 11 items, 11 "SERVICO" groups are
    // written and a single alert is raised.
    if (s.ItemServico.Count() > 10)
      Gerador.wAlerta("#54", "SERVICO", "", "Número de ocorrências maior que o máximo permitido - Máximo 10");
    Gerador.wGrupo("/SERVICOS");
    Gerador.wGrupo("/NOTA");
    return true;
  }
};

// Reader for both directions of the layout: the note as the service returns it (LerXmlNfse) and
// the RPS as GerarXml writes it (LerXmlRps). The two use different tags for the same data, for
// instance "TOMCPFCNPJ" and "CPFCNPJ" for the taker's document, so a field added to one is not
// picked up by the other.
class TNFSeR_AssessorPublico : public TNFSeRClass {
 public:
  using TNFSeRClass::TNFSeRClass;
  bool LerXml() override {
    // The document owns its nodes, and the root handed to the two readers is a plain pointer into
    // it, so it has to live until they return.
    const auto doc = AbrirArquivo();
    // Set before either reader runs, since both use it to turn the configured line-break text back
    // into real breaks.
    quebra_ = provider_.ConfigGeral().QuebradeLinha;
    const auto* raiz = doc.Raiz();
    tpXML = Arquivo.find("NOTA") != std::string::npos ? txmlNFSe : txmlRPS;
    if (tpXML == txmlNFSe)
      LerXmlNfse(raiz);
    else
      LerXmlRps(raiz);
    return true;
  }

 private:
  void LerXmlNfse(const _xmlNode* raiz) {
    auto& n = *NFSe;
    // The note may be wrapped or be the root itself. LerNotas hands over each "NOTA" on its own,
    // in which case there is no child of that name and the root is used.
    const auto* no = xml::Filho(raiz, "NOTA") ? xml::Filho(raiz, "NOTA") : raiz;
    n.Link = xml::Texto(no, "LINK");
    // The link can arrive escaped once more than the XML needs, so parsing still leaves "&amp;"
    // between its parameters: "a=1&amp;b=2" becomes "a=1&b=2" here.
    TrocarTodas(n.Link, "&amp;", "&");
    n.NumeroLote = xml::Texto(no, "LOTE");
    n.Numero = xml::Texto(no, "COD");
    n.Situacao = xml::Inteiro(no, "SITCOD");
    n.InfID.ID = n.Numero;
    n.IdentificacaoRps.Numero = xml::Texto(no, "SEQUENCIA");
    n.CodigoVerificacao = xml::Texto(no, "RPS");
    // The competence comes as separate year and month and is stored as the first day of that
    // month: 2024 and 3 give 1 March 2024. An impossible pair, such as month 13, leaves it empty,
    // and GerarMsgDadosEmitir then falls back on the issue date.
    const rtl::Date competencia{xml::Inteiro(no, "ANOCOMP"), xml::Inteiro(no, "MESCOMP"), 1};
    n.Competencia = competencia.isValid() ? rtl::DateTime{competencia, {}} : rtl::DateTime{};
    n.DataEmissao = DataEHora(xml::Texto(no, "DATA"), xml::Texto(no, "HORA"));
    n.OptanteSimplesNacional = xml::Texto(no, "PRESTSUPERSIMP") == "S" ? snSim : snNao;
    n.OutrasInformacoes = ComQuebras(xml::Texto(no, "OBSSERVICO"), quebra_);
    auto& s = n.Servico;
    s.ItemListaServico = xml::Texto(no, "ATIVCOD");
    s.xItemListaServico = xml::Texto(no, "ATIVDESC");
    s.CodigoMunicipio = xml::Texto(no, "TOMMUNICIPIOCOD");
    s.MunicipioIncidencia = xml::Inteiro(no, "TOMMUNICIPIOCOD");
    auto& v = s.Valores;
    const std::string retido = xml::Texto(no, "RETIDO");
    // Two separate tests, so a missing or different letter leaves IssRetido as it was. LerXmlRps
    // differs: there whatever is not "S" becomes stNormal.
    if (retido == "N") v.IssRetido = stNormal;
    if (retido == "S") v.IssRetido = stRetencao;
    v.BaseCalculo = xml::Valor(no, "BASECALC");
    v.ValorServicos = xml::Valor(no, "VALORTOTALSERVICOS");
    v.ValorIss = xml::Valor(no, "IMPOSTO");
    v.ValorDeducoes = xml::Valor(no, "DEDUCAO");
    v.valorOutrasRetencoes = xml::Valor(no, "RETENCAO");
    v.ValorPis = xml::Valor(no, "PIS");
    v.ValorCofins = xml::Valor(no, "COFINS");
    v.ValorInss = xml::Valor(no, "INSS");
    v.ValorIr = xml::Valor(no, "IR");
    v.ValorCsll = xml::Valor(no, "CSLL");
    v.ValorIssRetido = xml::Valor(no, "RETENCAO");
    // The sum uses the values assigned just above, so it has to stay after them.
    v.RetencoesFederais = v.ValorPis + v.ValorCofins + v.ValorInss + v.ValorIr + v.ValorCsll;
    for (const char* outro : {"ICMS", "IOF", "CIDE", "OUTROSTRIBUTOS", "OUTRASRETENCOES", "IPI"})
      v.OutrasRetencoes = v.OutrasRetencoes + xml::Valor(no, outro);
    v.Aliquota = xml::Valor(no, "ALIQUOTA");

    auto& p = n.Prestador;
    // The answer brings a single name for the issuer, used both as legal and as trade name.
    p.RazaoSocial = p.NomeFantasia = xml::Texto(no, "PRESTNOMERAZAO");
    p.IdentificacaoPrestador.CpfCnpj = xml::Texto(no, "PRESTCPFCNPJ");
    p.IdentificacaoPrestador.InscricaoMunicipal = xml::Texto(no, "PRESTCODMOBILIARIO");
    LerEndereco(no, "PREST", p.Endereco);
    auto& t = n.Tomador;
    t.RazaoSocial = xml::Texto(no, "TOMNOMERAZAO");
    t.IdentificacaoTomador.CpfCnpj = xml::Texto(no, "TOMCPFCNPJ");
    t.IdentificacaoTomador.InscricaoMunicipal = xml::Texto(no, "TOMINSCRICAOMUN");
    LerEndereco(no, "TOM", t.Endereco);

    // The old items are cleared only when the answer has a "SERVICOS" list, so a note returned
    // without one keeps the items it had. Clearing first avoids doubling them when a note is read
    // again.
    if (const auto* servicos = xml::Filho(raiz, "SERVICOS")) {
      s.ItemServico.Clear();
      for (const xmlNode* c = servicos->children; c; c = c->next) {
        // The children of a node include the white space between elements, which the type test
        // skips; the name is compared without its namespace prefix.
        if (c->type != XML_ELEMENT_NODE || fiscal::NomeLocal(c) != "SERVICO") continue;
        auto& item = s.ItemServico.New();
        item.CodServ = xml::Texto(c, "CODIGO");
        item.Descricao = ComQuebras(xml::Texto(c, "DESCRICAO"), quebra_);
        item.Quantidade = xml::Valor(c, "QUANTIDADE");
        item.ValorUnitario = xml::Valor(c, "VALOR");
        item.DescontoIncondicionado = xml::Valor(c, "DESCONTO");
        // The total is calculated, not read, and kept to two decimals: 2.5 units at 10.20 give
        // 25.50. The item's discount is stored apart and is not taken off here.
        item.ValorTotal = item.Quantidade.times(item.ValorUnitario, 2);
        item.Tributavel = snSim;
      }
    }
    // Both results depend on amounts read above, so they come last. With services of 1000.00,
    // deductions of 100.00, ISS withheld of 20.00 and no discounts, the net value is 880.00 and
    // the note's total 1000.00. The answer's tags do not fill the two discounts of the note;
    // whatever they already hold is what counts.
    v.ValorLiquidoNfse =
        v.ValorServicos - (v.ValorDeducoes + v.DescontoCondicionado + v.DescontoIncondicionado + v.ValorIssRetido);
    v.ValorTotalNotaFiscal = v.ValorServicos - v.DescontoCondicionado - v.DescontoIncondicionado;
  }

  // The address of the issuer ("PREST") or the taker ("TOM").
  static void LerEndereco(const _xmlNode* no, const std::string& de, TEndereco& e) {
    // Street type and street name are joined with a space, and the trim removes that space when
    // either is missing: "RUA" and "DAS FLORES" give "RUA DAS FLORES", and the name alone gives
    // "DAS FLORES".
    e.Endereco = rtl::Trim(xml::Texto(no, de + "PREFIXODESC") + " " + xml::Texto(no, de + "LOGDESC"));
    e.Numero = xml::Texto(no, de + "NUMERO");
    e.Bairro = xml::Texto(no, de + "BAIRRODESC");
    e.CodigoMunicipio = xml::Texto(no, de + "MUNICIPIOCOD");
    e.xMunicipio = xml::Texto(no, de + "MUNICIPIODESC");
    e.UF = xml::Texto(no, de + "MUNICIPIOUF");
    e.CEP = xml::Texto(no, de + "CEP");
  }

  // The written layout.
  void LerXmlRps(const _xmlNode* raiz) {
    auto& n = *NFSe;
    n.NumeroLote = xml::Texto(raiz, "LOTE");
    n.IdentificacaoRps.Numero = xml::Texto(raiz, "SEQUENCIA");
    // Date and hour were written as two fields and are joined again; the date is expected as day,
    // month and year, the way GerarXml formats it.
    n.DataEmissao = DataEHora(xml::Texto(raiz, "DATAEMISSAO"), xml::Texto(raiz, "HORAEMISSAO"));
    n.Situacao = xml::Inteiro(raiz, "SITUACAO");
    auto& s = n.Servico;
    s.ItemListaServico = xml::Texto(raiz, "ATIVIDADE");
    s.Discriminacao = ComQuebras(xml::Texto(raiz, "OBSERVACAO"), quebra_);
    auto& v = s.Valores;
    v.IssRetido = xml::Texto(raiz, "RETIDO") == "S" ? stRetencao : stNormal;
    v.Aliquota = xml::Valor(raiz, "ALIQUOTAAPLICADA");
    v.ValorDeducoes = xml::Valor(raiz, "DEDUCAO");
    v.valorOutrasRetencoes = xml::Valor(raiz, "IMPOSTO");
    v.ValorIssRetido = xml::Valor(raiz, "RETENCAO");
    v.ValorPis = xml::Valor(raiz, "PIS");
    v.ValorCofins = xml::Valor(raiz, "COFINS");
    v.ValorInss = xml::Valor(raiz, "INSS");
    v.ValorIr = xml::Valor(raiz, "IR");
    v.ValorCsll = xml::Valor(raiz, "CSLL");
    auto& t = n.Tomador;
    t.IdentificacaoTomador.CpfCnpj = xml::Texto(raiz, "CPFCNPJ");
    t.IdentificacaoTomador.InscricaoEstadual = xml::Texto(raiz, "RGIE");
    t.RazaoSocial = xml::Texto(raiz, "NOMERAZAO");
    t.NomeFantasia = xml::Texto(raiz, "NOMEFANTASIA");
    t.Endereco.CodigoMunicipio = xml::Texto(raiz, "MUNICIPIO");
    t.Endereco.Bairro = xml::Texto(raiz, "BAIRRO");
    t.Endereco.CEP = xml::Texto(raiz, "CEP");
    t.Endereco.TipoLogradouro = xml::Texto(raiz, "PREFIXO");
    t.Endereco.Endereco = xml::Texto(raiz, "LOGRADOURO");
    t.Endereco.Complemento = xml::Texto(raiz, "COMPLEMENTO");
    t.Endereco.Numero = xml::Texto(raiz, "NUMERO");
    t.Contato.Email = xml::Texto(raiz, "EMAIL");
    // Same rule as for the returned note: without a list the present items stay. The unit price is
    // "VALORUNIT" here, but "VALOR" in the service's answer.
    if (const auto* servicos = xml::Filho(raiz, "SERVICOS")) {
      s.ItemServico.Clear();
      for (const xmlNode* c = servicos->children; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE || fiscal::NomeLocal(c) != "SERVICO") continue;
        auto& item = s.ItemServico.New();
        item.Descricao = ComQuebras(xml::Texto(c, "DESCRICAO"), quebra_);
        item.ValorUnitario = xml::Valor(c, "VALORUNIT");
        item.Quantidade = xml::Valor(c, "QUANTIDADE");
        item.ValorTotal = item.Quantidade.times(item.ValorUnitario, 2);
        item.DescontoIncondicionado = xml::Valor(c, "DESCONTO");
      }
    }
  }

  // Line-break text of the configuration, filled by LerXml for the two readers.
  std::string quebra_;
};

// One SOAP method for every operation: "Nfse.Execute" with the operation's number, the user,
// the password's digest and the message escaped in "Webxml"; the answer's escaped message
// taken in as markup.
class TRUDaNFSeXWebserviceAssessorPublico : public TRUDaNFSeXWebserviceSoap11 {
 public:
  TRUDaNFSeXWebserviceAssessorPublico(TRUDaNFSeX& o, TMetodo m, std::string url)
      : TRUDaNFSeXWebserviceSoap11(o, m, std::move(url), "POST", "text/xml; charset=utf-8") {}

  // Since the method and the SOAP action are the same for the four operations, the number alone
  // tells the service what to do: 1 sends a batch, 2 cancels, 3 queries a batch and 4 queries a
  // note. The header argument is ignored because the envelope has no place for it.
  std::string Recepcionar(const std::string&, const std::string& msg) override { return Chamar(1, msg); }
  std::string Cancelar(const std::string&, const std::string& msg) override { return Chamar(2, msg); }
  std::string ConsultarLote(const std::string&, const std::string& msg) override { return Chamar(3, msg); }
  std::string ConsultarNFSe(const std::string&, const std::string& msg) override { return Chamar(4, msg); }

  // The answer's payload is text inside the SOAP body. Turning it into markup here is what lets
  // the provider below find "Mensagem", "NFSE" and "INCONSISTENCIA" as elements.
  std::string TratarXmlRetornado(const std::string& xml) override {
    return MarcacaoDoTextoEscapado(ExtrairConteudoBody(xml));
  }

  // The service's own digest of the password: unsalted MD5 of its 8-bit text, lower-case
  // hexadecimal. Weak, but it is what the service checks; the password itself never goes.
  static std::string DigestoDaSenha(TRUDaNFSeX& o, const std::string& senha) {
    // The digest depends on the bytes, so the text encoding matters: "ç" is two bytes in UTF-8 and
    // one in Windows-1252, and the two give different digests. The conversion therefore has to
    // come before the hash, and the lower-casing after it.
    return rtl::LowerCase(o.SSL().CalcHash(Utf8ParaWindows1252(senha), fiscal::dgstMD5, fiscal::outHexa, false));
  }

 private:
  // Common path of the operations: credentials are demanded before anything is built from them,
  // then the digest is made, the envelope put together and the request sent.
  std::string Chamar(int operacao, const std::string& msg) {
    ExigirCredenciais();
    const auto& e = owner_.Configuracoes().Geral().Emitente;
    const std::string digesto = DigestoDaSenha(owner_, e.WSSenha);
    // The service accepts the digest in place of the password, so it is registered as a secret
    // before it enters the envelope.
    owner_.AcrescentarSegredo(digesto);
    msgOrig_ = msg;
    // The message travels as text, not as child elements: "<NFSE>" goes as "&lt;NFSE&gt;". The
    // user may hold special characters and is escaped as well; the digest is hexadecimal and needs
    // no escaping.
    const std::string corpo = "<nfse:Nfse.Execute><nfse:Operacao>" + std::to_string(operacao) +
                              "</nfse:Operacao><nfse:Usuario>" + Escapar(e.WSUser) + "</nfse:Usuario><nfse:Senha>" +
                              digesto + "</nfse:Senha><nfse:Webxml>" + Escapar(msg) +
                              "</nfse:Webxml></nfse:Nfse.Execute>";
    // The "nfse" prefix used throughout the body is declared by this last argument; without it the
    // envelope would not be well-formed for a namespace-aware parser.
    return Executar("nfseaction/ANFSE.Execute", corpo, {}, {"xmlns:nfse=\"nfse\""});
  }
};

// Provider of the layout: it builds the messages, picks writer, reader and SOAP client, and
// interprets the answers. The Preparar methods either leave a message in ArquivoEnvio or an error
// in the response; the Tratar methods read ArquivoRetorno.
class TRUDaNFSeProviderAssessorPublico : public TRUDaNFSeProviderProprio {
 public:
  using TRUDaNFSeProviderProprio::TRUDaNFSeProviderProprio;
  // The inherited settings are loaded first and then overridden; in the reverse order they could
  // undo these choices.
  void Configuracao() override {
    TRUDaNFSeProviderProprio::Configuracao();
    auto& g = ConfigGeral();
    g.UseCertificateHTTP = false;
    g.ModoEnvio = meLoteAssincrono;
    g.DetalharServico = true;
    g.Autenticacao.RequerCertificado = false;
    g.Autenticacao.RequerLogin = true;
    auto& s = g.ServicosDisponibilizados;
    // The operations switched on match the four numbers that the SOAP client knows how to send.
    s.EnviarLoteAssincrono = s.ConsultarLote = s.ConsultarNfse = s.CancelarNfse = true;
    ConfigMsgDados().UsarNumLoteConsLote = true;
    SetXmlNameSpace("");
    // Messages go out without being checked against a schema, so mistakes in the strings built
    // below show up only in the service's answer.
    ConfigSchemas().Validar = false;
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_AssessorPublico>(*this); }
  std::unique_ptr<TNFSeRClass> CriarLeitorXml(TNFSe&) override { return std::make_unique<TNFSeR_AssessorPublico>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    return std::make_unique<TRUDaNFSeXWebserviceAssessorPublico>(Owner(), metodo, GetWebServiceURL(metodo));
  }

  // Each note of the batch carries the batch's number.
  void PrepararEmitir(TNFSeEmiteResponse& r) override {
    auto& notas = Owner().NotasFiscais();
    // A number already set on a note is kept. The filling comes before the inherited preparation,
    // because the writer copies NumeroLote into each note's "LOTE".
    for (std::size_t i = 0; i < notas.Count(); ++i)
      if (notas.Items(i).NFSe.NumeroLote.empty()) notas.Items(i).NFSe.NumeroLote = r.NumeroLote;
    TRUDaNFSeProviderProprio::PrepararEmitir(r);
  }

  // The note's content under a bare "NOTA", whatever prefix or attributes it was written with.
  std::string AjustarTagRps(const std::string& xml) override {
    return "<NOTA>" + SepararConteudoTag(xml, "NOTA", false, true) + "</NOTA>";
  }

  // The batch's competence is the notes' own (the first note's, else its issue date), never
  // the day it is sent: a batch of March sent in April still declares March.
  void GerarMsgDadosEmitir(TNFSeEmiteResponse& r, const TNFSeParamsResponse& p) override {
    rtl::DateTime competencia;
    if (Owner().NotasFiscais().Count() > 0) {
      const auto& n = Owner().NotasFiscais().Items(0).NFSe;
      // With a competence of 1 March 2024 and an issue date of 2 April 2024, the batch declares
      // month 03 and year 2024; without a valid competence it would declare 04. The first note
      // speaks for the whole batch, so notes of different months should not be mixed in one.
      competencia = n.Competencia.date.isValid() ? n.Competencia : n.DataEmissao;
    }
    // The notes' XML is inserted as it stands, being markup already; the escaping of the full
    // message is left to the SOAP client.
    r.ArquivoEnvio = "<NFSE><IDENTIFICACAO><MESCOMP>" + rtl::FormatDateTime("mm", competencia) + "</MESCOMP><ANOCOMP>" +
                     rtl::FormatDateTime("yyyy", competencia) + "</ANOCOMP>" + Inscricao() +
                     "<VERSAO>1.00</VERSAO></IDENTIFICACAO><NOTAS>" + p.Xml + "</NOTAS></NFSE>";
  }

  void TratarRetornoEmitir(TNFSeEmiteResponse& r) override {
    const auto doc = Resposta(r);
    if (!doc) return;
    const auto* msg = Mensagem(doc->Raiz());
    // A refusal is recognised by its tag in the raw answer. Otherwise a "Mensagem" without an
    // "NFSE" child holds the protocol as plain text, trimmed of surrounding white space.
    if (r.ArquivoRetorno.find("<INCONSISTENCIA>") != std::string::npos) {
      LerMensagensRetorno(msg, r, "NFSE", "INCONSISTENCIA");
    } else if (msg && !xml::Filho(msg, "NFSE")) {
      r.Protocolo = rtl::Trim(fiscal::TextoDe(msg));
    }
    // An answer with neither an inconsistency nor a protocol counts as an error, since the batch
    // could not be followed up. The success flag is worked out after this check so that it takes
    // X212 into account.
    if (r.Erros.Count() == 0 && r.Protocolo.empty()) Erro(r, "X212", "Protocolo do lote não retornado.");
    r.Sucesso = r.Erros.Count() == 0;
  }

  void PrepararConsultaLoteRps(TNFSeConsultaLoteRpsResponse& r) override {
    // On a missing number the method leaves with the error and builds no message; the other
    // Preparar methods follow the same pattern.
    if (r.NumeroLote.empty()) return Erro(r, "X111", "Número do Lote não informado.");
    r.ArquivoEnvio = "<NFSE><IDENTIFICACAO>" + Inscricao() + "<LOTE>" + EscaparTags(r.NumeroLote) +
                     "</LOTE></IDENTIFICACAO></NFSE>";
  }
  void TratarRetornoConsultaLoteRps(TNFSeConsultaLoteRpsResponse& r) override { LerNotas(r); }

  // A note is looked up by its batch and its number together, so both are required. The number
  // goes in "SEQUENCIA".
  void PrepararConsultaNFSeporNumero(TNFSeConsultaNFSeResponse& r) override {
    const auto& i = r.InfConsultaNFSe;
    if (i.NumeroLote.empty()) return Erro(r, "X111", "Número do Lote não informado.");
    if (i.NumeroIniNFSe.empty()) return Erro(r, "X108", "Número da NFSe não informado.");
    r.Metodo = tmConsultarNFSe;
    r.ArquivoEnvio = "<NFSE><IDENTIFICACAO>" + Inscricao() + "<LOTE>" + EscaparTags(i.NumeroLote) + "</LOTE><SEQUENCIA>" +
                     EscaparTags(i.NumeroIniNFSe) + "</SEQUENCIA></IDENTIFICACAO></NFSE>";
  }
  void TratarRetornoConsultaNFSeporNumero(TNFSeConsultaNFSeResponse& r) override { LerNotas(r); }

  // The note to cancel is identified by its batch and RPS number, not by the NFS-e number. The
  // checks stop at the first missing item, so a request lacking several reports one error at a
  // time.
  void PrepararCancelaNFSe(TNFSeCancelaNFSeResponse& r) override {
    const auto& i = r.InfCancelamento;
    if (i.NumeroRps == 0) return Erro(r, "X102", "Número do RPS não informado.");
    if (i.NumeroLote.empty()) return Erro(r, "X111", "Número do Lote não informado.");
    if (i.MotCancelamento.empty()) return Erro(r, "X110", "Motivo do Cancelamento não informado.");
    r.ArquivoEnvio = "<NFSE><IDENTIFICACAO>" + Inscricao() + "<LOTE>" + EscaparTags(i.NumeroLote) + "</LOTE><SEQUENCIA>" +
                     std::to_string(i.NumeroRps) + "</SEQUENCIA><OBSERVACAO>" + EscaparTags(i.MotCancelamento) +
                     "</OBSERVACAO></IDENTIFICACAO></NFSE>";
  }
  // The cancellation's "NFSE" (under "Mensagem" or the root) with no inconsistency is its
  // confirmation; an answer without it confirms nothing.
  void TratarRetornoCancelaNFSe(TNFSeCancelaNFSeResponse& r) override {
    const auto doc = Resposta(r);
    if (!doc) return;
    const auto* msg = Mensagem(doc->Raiz());
    // Inconsistencies are then read from the element found here, and the cancellation succeeds
    // only if none is listed.
    const auto* nfse = xml::Filho(msg ? msg : doc->Raiz(), "NFSE");
    if (!nfse) return Erro(r, "X209", "Retorno do Cancelamento não encontrado.");
    LerMensagensRetorno(nfse, r, "", "INCONSISTENCIA");
    r.Sucesso = r.Erros.Count() == 0;
  }

 private:
  // Issuer's registration, the part of "IDENTIFICACAO" shared by sending, both queries and the
  // cancellation.
  std::string Inscricao() {
    return "<INSCRICAO>" + EscaparTags(Owner().Configuracoes().Geral().Emitente.InscMun) + "</INSCRICAO>";
  }

  // The answer parsed; an empty one is X201 and gives none.
  static std::unique_ptr<fiscal::TDocumentoXml> Resposta(TNFSeWebserviceResponse& r) {
    // An answer of nothing but white space counts as empty. Callers must test for null and keep
    // the returned document for as long as they use its nodes.
    if (rtl::Trim(r.ArquivoRetorno).empty()) {
      Erro(r, "X201", "WebService retornou um XML vazio.");
      return nullptr;
    }
    return std::make_unique<fiscal::TDocumentoXml>(r.ArquivoRetorno);
  }
  // "Mensagem" may be the root or a child of it; null means that the answer has none, and callers
  // check for that.
  static const _xmlNode* Mensagem(const _xmlNode* raiz) {
    return raiz && fiscal::NomeLocal(raiz) == "Mensagem" ? raiz : xml::Filho(raiz, "Mensagem");
  }

  // Every `elemento` of the list `lista` under `no` (of `no` itself without that list) is an
  // error with the text of its "ERRO".
  static void LerMensagensRetorno(const _xmlNode* no, TNFSeWebserviceResponse& r, const std::string& lista,
                                  const std::string& elemento) {
    if (!no) return;
    // With a list name given but no such child, the search falls back on the node itself, so
    // inconsistencies placed directly under "Mensagem" are found too.
    const auto* l = lista.empty() || !xml::Filho(no, lista) ? no : xml::Filho(no, lista);
    for (const xmlNode* c = l->children; c; c = c->next)
      if (c->type == XML_ELEMENT_NODE && fiscal::NomeLocal(c) == elemento) r.Erro("", xml::Texto(c, "ERRO"));
  }

  // The notes of a query: each "NOTA" stored into the note of its number, else of its RPS,
  // else into a new note.
  void LerNotas(TNFSeWebserviceResponse& r) {
    const auto doc = Resposta(r);
    if (!doc) return;
    const auto* msg = Mensagem(doc->Raiz());
    // Inconsistencies are collected first, and any notes in the same answer are still loaded
    // afterwards.
    LerMensagensRetorno(msg, r, "NFSE", "INCONSISTENCIA");
    r.Sucesso = r.Erros.Count() == 0;
    const auto* lista = msg ? xml::Filho(msg, "NFSE") : nullptr;
    if (!lista || !xml::Filho(lista, "NOTA")) return Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
    auto& notas = Owner().NotasFiscais();
    for (const xmlNode* nota = lista->children; nota; nota = nota->next) {
      if (nota->type != XML_ELEMENT_NODE || fiscal::NomeLocal(nota) != "NOTA") continue;
      // The note's own number wins over the RPS number. An empty "COD" skips the first search, so
      // it cannot match a local note that has no number yet: empty "COD" with "SEQUENCIA" 15 goes
      // straight to RPS 15.
      const std::string numero = xml::Texto(nota, "COD"), rps = xml::Texto(nota, "SEQUENCIA");
      TNotaFiscal* alvo = numero.empty() ? nullptr : notas.FindByNFSe(numero);
      if (!alvo && !rps.empty()) alvo = notas.FindByRps(rps);
      // Each "NOTA" is turned back into a document of its own, so the reader sees it as the root;
      // the result is then saved note by note.
      auto* n = CarregarXmlNfse(alvo, fiscal::XmlDe(nota));
      SalvarXmlNfse(*n);
      // The response has room for a single note's data, so the first one with a number fills it
      // and later ones leave it alone.
      if (r.NumeroNota.empty()) {
        r.NumeroNota = n->NFSe.Numero;
        r.CodigoVerificacao = n->NFSe.CodigoVerificacao;
      }
    }
  }
};

}  // namespace

// Ties the proAssessorPublico identifier to this provider class.
NFSE_PROVEDOR(AssessorPublico) { return RegistrarProvider<TRUDaNFSeProviderAssessorPublico>(proAssessorPublico); }

}  // namespace nfse
