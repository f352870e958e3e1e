// WebFisco, and Facundo, FGMaiss and PriMax, which speak its protocol on their own sites: one
// RPS at a time as a flat "EnvNfe" document, the NFS-e queries by RPS and by number and the
// cancellation, each message the SOAP body itself, with the web-service user and password
// and the municipality's CNPJ in plain elements; nothing signed, no client certificate. The
// four families differ only by their addresses, which the municipality table gives: the
// SOAP actions are made from the address of each operation.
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

using fiscal::tcDatVcto;
using fiscal::tcDe2;
using fiscal::tcStr;

// Put on every field of EnvNfe by Str and Val and on every field of the other messages by el in
// Mensagem. Its two prefixes have to be declared on the root, so each root that uses it also
// carries kDeclaracoes.
constexpr const char* kTipo = "xsi:type=\"xsd:string\"";
constexpr const char* kDeclaracoes =
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"";

// The identities the service's test environment asks for in place of the municipality's and
// the company's: the municipality's Params "ContaDeTeste" turns them on; each has its
// default and a Params key of its own.
struct ContaDeTeste {
  // Not enough by itself to change the identities: GerarXml also wants the test environment.
  bool usar = false;
  // In GerarXml prefeitura goes to "prf" and one of the other two to "usr", chosen by whether the
  // company is in the Simples Nacional.
  std::string prefeitura, optante, naoOptante;
};

// A value that is blank after trimming falls back to its default, so a key left empty in Params
// cannot empty the field. The switch works by the presence of "ContaDeTeste", whatever its value.
ContaDeTeste ContaDeTesteDe(const TConfigGeral& g) {
  auto valor = [&](const char* chave, const char* padrao) {
    const std::string v = rtl::Trim(g.Params.ValorParametro(chave));
    return v.empty() ? std::string(padrao) : v;
  };
  // The braces fill the struct by position: the order here has to follow the declaration of
  // ContaDeTeste. Three of the four members are strings, so swapping two of them would still
  // compile.
  return {g.Params.TemParametro("ContaDeTeste"), valor("CNPJPrefeituraTeste", "00.000.000/0000-00"),
          valor("CNPJTesteOptante", "44.232.272/0001-92"), valor("CNPJTesteNaoOptante", "57.657.017/0001-33")};
}

// ---- writer -------------------------------------------------------------------------------

class TNFSeW_WebFisco : public TNFSeWClass {
 public:
  using TNFSeWClass::TNFSeWClass;

  // Writes the fields one after the other in the order of the document, which is why numbered
  // groups are split over several loops and places. The alerts and the text are cleared first, so
  // a second call on the same writer starts empty. The result is true even when an alert was
  // raised; missing data is told by the alert alone.
  bool GerarXml() override {
    Configuracao();
    Gerador.ListaDeAlertas.clear();
    Gerador.ArquivoFormatoXML.clear();
    Gerador.Opcoes.QuebraLinha = provider_.ConfigGeral().QuebradeLinha;
    const auto& n = *NFSe;
    const auto& v = n.Servico.Valores;
    const auto& t = n.Tomador;
    const auto& itens = n.Servico.ItemServico;
    const bool optante = n.OptanteSimplesNacional == snSim;
    // The company's own identity, in the test environment as well, unless the
    // municipality's test environment asks for its test account.
    const ContaDeTeste teste = ContaDeTesteDe(provider_.ConfigGeral());
    // Both conditions are needed: with the key left in Params, production still sends the real
    // municipality and company.
    const bool contaDeTeste = Ambiente == taHomologacao && teste.usar;
    Gerador.wGrupo(std::string("EnvNfe ") + kDeclaracoes);
    Str("usuario", 6, Usuario);
    Str("pass", 6, Senha);
    // 18 is the length of a CNPJ with its punctuation: 14 digits, two dots, a slash and a hyphen.
    Str("prf", 18, contaDeTeste ? teste.prefeitura : CNPJPrefeitura);
    Str("usr", 18,
        contaDeTeste ? (optante ? teste.optante : teste.naoOptante) : n.Prestador.IdentificacaoPrestador.CpfCnpj);
    // The RPS number travels in "ctr"; Mensagem uses the same tag for the number being queried or
    // cancelled.
    Str("ctr", 8, n.IdentificacaoRps.Numero);
    Str("cnpj", 18, t.IdentificacaoTomador.CpfCnpj);
    Str("cnpjn", 60, t.RazaoSocial);
    Str("ie", 20, t.IdentificacaoTomador.InscricaoEstadual);
    Str("im", 15, t.IdentificacaoTomador.InscricaoMunicipal);
    Str("lgr", 60, t.Endereco.Endereco);
    Str("num", 6, t.Endereco.Numero);
    Str("cpl", 20, t.Endereco.Complemento);
    Str("bai", 40, t.Endereco.Bairro);
    Str("cid", 40, t.Endereco.xMunicipio);
    Str("est", 2, t.Endereco.UF);
    Str("cep", 8, t.Endereco.CEP);
    Str("fon", 12, t.Contato.Telefone);
    Str("mail", 50, t.Contato.Email);
    Gerador.wCampo(tcDatVcto, "#", "dat", 1, 10, 1, n.DataEmissao, "", true, kTipo);
    // The instalment slots come in two runs, 1 to 6 here and 7 to 12 just before the root is
    // closed. Both are written empty, whatever the note holds in its payment terms.
    Faturas(1, 6);
    // Three loops instead of one because the document groups by field: item1 to item3, then aliq1
    // to aliq3, then val1 to val3. The index is tested before the list is read, so an RPS with one
    // item fills slot 1 and leaves empty text or zero in slots 2 and 3.
    for (std::size_t i = 0; i < 3; ++i) Str("item" + std::to_string(i + 1), 5, i < itens.Count() ? itens[i].ItemListaServico : "");
    for (std::size_t i = 0; i < 3; ++i) Val("aliq" + std::to_string(i + 1), 5, i < itens.Count() ? itens[i].Aliquota : Decimal());
    for (std::size_t i = 0; i < 3; ++i)
      Val("val" + std::to_string(i + 1), 12, i < itens.Count() ? itens[i].ValorUnitario : Decimal());
    // "0000" stands for a service taxed in the provider's own municipality. The codes are compared
    // as text, the incidence code turned into decimal digits first, so a blank or a leading zero
    // in the provider's code would make equal codes look different.
    Str("loc", 4,
        n.Prestador.Endereco.CodigoMunicipio == std::to_string(n.Servico.MunicipioIncidencia) ? "0000"
                                                                                               : n.Servico.CodigoMunicipio);
    // Only stRetencao gives "SIM"; any other value becomes "NAO", and LerXmlRps brings that back
    // as stNormal.
    Str("ret", 3, v.IssRetido == stRetencao ? "SIM" : "NAO");
    // The service's text is its first item's; an RPS without items is said here, naming
    // the field, and the document is still written.
    if (itens.Count() == 0)
      Gerador.wAlerta("#", "txt", "Descrição do serviço", "Nenhum item de serviço informado (Servico.ItemServico)");
    Str("txt", 720, itens.Count() ? itens[0].Descricao : "");
    // Both "val" and "valtrib" carry the gross service value. The discounts are not taken off
    // here; they go by themselves in "desci" and "desco".
    Val("val", 12, v.ValorServicos);
    Val("valtrib", 12, v.ValorServicos);
    Val("iss", 12, v.ValorIss);
    Val("issret", 12, v.ValorIssRetido);
    Val("desci", 12, v.DescontoIncondicionado);
    Val("desco", 12, v.DescontoCondicionado);
    // The five bases come first and then the five rates, written as zero because the fields are
    // part of the document even without a value from the RPS.
    for (const char* b : {"binss", "birrf", "bcsll", "bpis", "bcofins"}) Val(b, 12, Decimal());
    for (const char* a : {"ainss", "airrf", "acsll", "apis", "acofins"}) Val(a, 6, Decimal());
    Val("inss", 12, v.ValorInss);
    Val("irrf", 12, Decimal());
    Val("csll", 12, Decimal());
    Val("pis", 12, v.ValorPis);
    Val("cofins", 12, v.ValorCofins);
    // Slots 4 to 8 carry no data. An empty item4 is also what ends the item loop of LerXmlRps, at
    // the latest, when it reads this document back.
    for (int i = 4; i <= 8; ++i) Str("item" + std::to_string(i), 5, "");
    for (int i = 4; i <= 8; ++i) Val("aliq" + std::to_string(i), 5, Decimal());
    for (int i = 4; i <= 8; ++i) Val("val" + std::to_string(i), 5, Decimal());
    // Slot 1 of the "ser" groups is filled only for a company of the Simples Nacional, from the
    // service's own list item, rate and value and not from the item list. For other companies all
    // eight slots are empty or zero, so LerXmlRps gets an empty list item and a zero rate from
    // them.
    for (int i = 1; i <= 8; ++i) Str("iteser" + std::to_string(i), 5, i == 1 && optante ? n.Servico.ItemListaServico : "");
    for (int i = 1; i <= 8; ++i) Val("alqser" + std::to_string(i), 5, i == 1 && optante ? v.Aliquota : Decimal());
    for (int i = 1; i <= 8; ++i) Val("valser" + std::to_string(i), 12, i == 1 && optante ? v.ValorServicos : Decimal());
    Str("paisest", 60, "");
    Val("ssrecbr", 12, optante ? n.Prestador.ValorReceitaBruta : Decimal());
    Str("ssanexo", 15, optante ? n.Prestador.Anexo : "");
    // The null test comes before the formatting, so a company without a start date sends empty
    // text and not a formatted null date. 5 March 2024 goes as "05/03/2024", a form that DataDe
    // reads back.
    Str("ssdtini", 10,
        optante && !n.Prestador.DataInicioAtividade.isNull() ? rtl::FormatDateTime("dd/mm/yyyy", n.Prestador.DataInicioAtividade)
                                                             : "");
    Str("percded", 6, "");
    // Grouped by number, unlike the item loops above: the four fields of 1, then the four of 2, up
    // to 5, which makes 20 empty fields.
    for (int i = 1; i <= 5; ++i)
      for (const char* f : {"itemsac", "itemsaq", "itemsav", "itemsat"}) Str(f + std::to_string(i), 60, "");
    Str("sslimite", 6, "NAO");
    // A zero or negative amount goes as empty text, not as a zero value; the tag is there in both
    // cases.
    if (v.OutrosDescontos.isPositive())
      Val("descoutros", 12, v.OutrosDescontos);
    else
      Str("descoutros", 12, "");
    Faturas(7, 12);
    Gerador.wGrupo("/EnvNfe");
    return true;
  }

 private:
  // The 1 after the maximum size is the number of occurrences: it keeps the tag in the document
  // when the value is empty. Fields that must not disappear depend on it.
  void Str(const std::string& tag, int max, const std::string& valor) {
    Gerador.wCampo(tcStr, "#", tag, 1, max, 1, valor, "", true, kTipo);
  }
  // Hands the amount over as plain decimal text and leaves its final form to tcDe2. A default
  // Decimal is zero, which is how unused amounts are written.
  void Val(const std::string& tag, int max, Decimal valor) {
    Gerador.wCampo(tcDe2, "#", tag, 1, max, 1, valor.plain(Decimal::kPlaces), "", true, kTipo);
  }
  // Both ends are included: Faturas(1, 6) writes 18 empty fields, f1n, f1d, f1v and so on to f6v.
  void Faturas(int de, int ate) {
    for (int i = de; i <= ate; ++i) {
      Str("f" + std::to_string(i) + "n", 15, "");
      Str("f" + std::to_string(i) + "d", 10, "");
      Str("f" + std::to_string(i) + "v", 12, "");
    }
  }
};

// ---- reader -------------------------------------------------------------------------------

// The children of a flat document by their lower-case names, whatever the case they are
// written in.
std::string Campo(const _xmlNode* raiz, const std::string& nome) {
  // Only the element's name is lowered, so the name asked for must already be in lower case or it
  // never matches. Only direct children are looked at, and the first match wins over later ones. A
  // null root, a missing element and a blank one all give empty text, so callers cannot tell them
  // apart.
  for (const xmlNode* c = raiz ? raiz->children : nullptr; c; c = c->next)
    if (c->type == XML_ELEMENT_NODE && rtl::LowerCase(std::string(fiscal::NomeLocal(c))) == nome)
      return rtl::Trim(fiscal::TextoDe(c));
  return "";
}

// A missing or blank field counts as zero, but text that is no number throws with the field's
// name. The readers don't catch it, so one bad amount stops the reading of the whole note instead
// of passing as zero.
Decimal ValorDe(const _xmlNode* raiz, const std::string& nome) {
  const std::string t = Campo(raiz, nome);
  if (t.empty()) return Decimal();
  const auto d = Decimal::parsePlain(t);
  if (!d) throw fiscal::ERUDaDFeException("Valor inválido em " + nome + ": " + t);
  return *d;
}

// "2024-03-05" or "05/03/2024", with the time "10:20:30" when given.
rtl::DateTime DataDe(const std::string& data, const std::string& hora = "") {
  // The time is taken only when the date was understood and the first eight characters are two
  // digits, colon, two digits, colon, two digits. That shape test is what keeps std::stoi from
  // throwing. "10:20:30" is read; "9:05:00" has seven characters and leaves the time as the date
  // parser set it.
  rtl::DateTime d = xml::DataDiaMesAno(data);
  if (!d.isNull() && hora.size() >= 8 && hora[2] == ':' && hora[5] == ':' && Digitos(hora.substr(0, 8)).size() == 6) {
    const int h = std::stoi(hora.substr(0, 2)), mi = std::stoi(hora.substr(3, 2)), s = std::stoi(hora.substr(6, 2));
    // "24:00:00" passes the shape test and is stopped here, so the date stays and the time is not
    // touched.
    if (h < 24 && mi < 60 && s < 60) d.time = {h, mi, s, 0};
  }
  return d;
}

// For links whose ampersands are still escaped in the text already taken out of the XML, which
// happens when they were escaped twice. It works on its own copy, so the caller's text stays as it
// was; TratarRetornoCancelaNFSe relies on that to keep the message and the link apart.
std::string SemEComercialEscapado(std::string t) {
  TrocarTodas(t, "&amp;", "&");
  return t;
}

// Reads two flat forms into the same note: the service's answer, with "nfe", "emitente" and
// "destinatario" names, and the RPS that TNFSeW_WebFisco writes. A tag renamed in the writer has
// to be renamed in LerXmlRps as well.
class TNFSeR_WebFisco : public TNFSeRClass {
 public:
  using TNFSeRClass::TNFSeRClass;

  bool LerXml() override {
    // The document owns the tree that raiz and Campo walk through, so it has to live until the
    // chosen reader has returned.
    const auto doc = AbrirArquivo();
    const auto* raiz = doc.Raiz();
    // The writer's document is the RPS; a returned note is told by its number.
    const bool rps = rtl::LowerCase(std::string(fiscal::NomeLocal(raiz))) == "envnfe";
    // Anything that is neither an "EnvNfe" root nor has a filled "nfenumero" is read as an RPS.
    // The note is reset before either reader runs, so fields they don't set hold no values from an
    // earlier reading.
    tpXML = !rps && !Campo(raiz, "nfenumero").empty() ? txmlNFSe : txmlRPS;
    *NFSe = TNFSe();
    return tpXML == txmlNFSe ? LerXmlNfse(raiz) : LerXmlRps(raiz);
  }

 private:
  bool LerXmlNfse(const _xmlNode* r) {
    auto& n = *NFSe;
    auto& v = n.Servico.Valores;
    n.Numero = Campo(r, "nfenumero");
    n.DataEmissao = DataDe(Campo(r, "nfedata"), Campo(r, "nfehora"));
    n.CodigoVerificacao = Campo(r, "nfeautenticacao");
    // "SIM" in the status means cancelled, in upper or lower case. Any other text, or no status at
    // all, leaves the note normal; LerNota applies the same test.
    n.SituacaoNfse = rtl::UpperCase(Campo(r, "nfestatus")) == "SIM" ? snCancelado : snNormal;
    n.Prestador.IdentificacaoPrestador.CpfCnpj = Campo(r, "emitentecnpj");
    n.IdentificacaoRps.Numero = Campo(r, "nfenumerorps");
    n.Link = SemEComercialEscapado(Campo(r, "nfelink"));
    n.MotivoCancelamento = Campo(r, "nfeobservacoes");
    auto& t = n.Tomador;
    t.RazaoSocial = Campo(r, "destinatariorsocial");
    t.IdentificacaoTomador.CpfCnpj = Campo(r, "destinatariocnpj");
    t.IdentificacaoTomador.InscricaoEstadual = Campo(r, "destinatarioinscest");
    t.IdentificacaoTomador.InscricaoMunicipal = Campo(r, "destinatarioinscmun");
    t.Endereco.Endereco = Campo(r, "destinatarioendereco");
    t.Endereco.Numero = Campo(r, "destinatarionumero");
    t.Endereco.Complemento = Campo(r, "destinatariocomplemento");
    t.Endereco.Bairro = Campo(r, "destinatariobairro");
    t.Endereco.xMunicipio = Campo(r, "destinatariocidade");
    t.Endereco.UF = Campo(r, "destinatarioestado");
    t.Endereco.CEP = Campo(r, "destinatariocep");
    // The answer gives no count, so the loop runs until the first number that is missing or blank.
    // With instalments 1 and 3 present and 2 absent, only 1 is read.
    for (int i = 1;; ++i) {
      const std::string num = Campo(r, "nfenumfatura" + std::to_string(i));
      if (num.empty()) break;
      auto& p = n.CondicaoPagamento.Parcelas.New();
      p.Parcela = num;
      p.DataVencimento = DataDe(Campo(r, "nfedatfatura" + std::to_string(i)));
      p.Valor = ValorDe(r, "nfevalfatura" + std::to_string(i));
    }
    // The same field feeds the gross and the net value; the answer's other amounts don't change
    // the net one.
    v.ValorServicos = v.ValorLiquidoNfse = ValorDe(r, "nfevalor");
    v.ValorIss = ValorDe(r, "nfevaliss");
    v.ValorIssRetido = ValorDe(r, "nfevalissretido");
    v.DescontoIncondicionado = ValorDe(r, "nfevaldescincondicional");
    v.DescontoCondicionado = ValorDe(r, "nfevaldescoutros");
    v.AliquotaPis = ValorDe(r, "nfealiqpis");
    v.ValorPis = ValorDe(r, "nfevalpis");
    v.AliquotaCofins = ValorDe(r, "nfealiqcofins");
    v.ValorCofins = ValorDe(r, "nfevalcofins");
    v.AliquotaCsll = ValorDe(r, "nfealiqcsll");
    v.ValorCsll = ValorDe(r, "nfevalcsll");
    v.AliquotaInss = ValorDe(r, "nfealiqinss");
    v.ValorInss = ValorDe(r, "nfevalinss");
    v.AliquotaIr = ValorDe(r, "nfealiqirrf");
    v.ValorIr = ValorDe(r, "nfevalirrf");
    // Calculated, not read, so it has to stay below the five amounts it adds up. With PIS 6.50,
    // COFINS 30.00, INSS 0, IR 15.00 and CSLL 10.00 it is 61.50.
    v.RetencoesFederais = v.ValorPis + v.ValorCofins + v.ValorInss + v.ValorIr + v.ValorCsll;
    // With services of 1000.00, a conditional discount of 50.00 and an unconditional one of 30.00
    // the total is 920.00. The federal retentions are not subtracted.
    v.ValorTotalNotaFiscal = v.ValorServicos - v.DescontoCondicionado - v.DescontoIncondicionado;
    // Ends like the instalments, at the first missing or blank item.
    for (int i = 1;; ++i) {
      const std::string item = Campo(r, "nfeitemserv" + std::to_string(i));
      if (item.empty()) break;
      auto& s = n.Servico.ItemServico.New();
      s.ItemListaServico = item;
      s.Aliquota = ValorDe(r, "nfealiqserv" + std::to_string(i));
      s.ValorUnitario = s.ValorTotal = ValorDe(r, "nfevalserv" + std::to_string(i));
      // No quantity is read from the answer; one unit keeps unit value times quantity equal to the
      // total set above.
      s.Quantidade = Decimal::fromInt(1);
    }
    // There is one description for the whole note and it goes to the first item. The count is
    // tested first because without items there is no element 0 to receive it.
    if (n.Servico.ItemServico.Count()) n.Servico.ItemServico[0].Descricao = ComQuebrasDeLinha(Campo(r, "nfedescricaoservicos"));
    return true;
  }

  // The counterpart of GerarXml, field by field, through the same tags. The user, the password and
  // the municipality's CNPJ are not read back, since they belong to the configuration and not to
  // the note. Absent fields come out as empty text or zero.
  bool LerXmlRps(const _xmlNode* r) {
    auto& n = *NFSe;
    auto& v = n.Servico.Valores;
    n.Prestador.IdentificacaoPrestador.CpfCnpj = Campo(r, "usr");
    n.Prestador.ValorReceitaBruta = ValorDe(r, "ssrecbr");
    n.Prestador.DataInicioAtividade = DataDe(Campo(r, "ssdtini"));
    n.IdentificacaoRps.Numero = Campo(r, "ctr");
    auto& t = n.Tomador;
    t.RazaoSocial = Campo(r, "cnpjn");
    t.IdentificacaoTomador.CpfCnpj = Campo(r, "cnpj");
    t.IdentificacaoTomador.InscricaoEstadual = Campo(r, "ie");
    t.IdentificacaoTomador.InscricaoMunicipal = Campo(r, "im");
    t.Endereco.Endereco = Campo(r, "lgr");
    t.Endereco.Numero = Campo(r, "num");
    t.Endereco.Complemento = Campo(r, "cpl");
    t.Endereco.Bairro = Campo(r, "bai");
    t.Endereco.xMunicipio = Campo(r, "cid");
    t.Endereco.UF = Campo(r, "est");
    t.Endereco.CEP = Campo(r, "cep");
    t.Contato.Telefone = Campo(r, "fon");
    t.Contato.Email = Campo(r, "mail");
    n.DataEmissao = DataDe(Campo(r, "dat"));
    n.Servico.CodigoMunicipio = Campo(r, "loc");
    n.Servico.ItemListaServico = Campo(r, "iteser1");
    v.IssRetido = Campo(r, "ret") == "SIM" ? stRetencao : stNormal;
    v.ValorServicos = ValorDe(r, "val");
    v.ValorIss = ValorDe(r, "iss");
    v.ValorIssRetido = ValorDe(r, "issret");
    v.DescontoIncondicionado = ValorDe(r, "desci");
    v.DescontoCondicionado = ValorDe(r, "desco");
    v.ValorInss = ValorDe(r, "inss");
    v.ValorPis = ValorDe(r, "pis");
    v.ValorCofins = ValorDe(r, "cofins");
    v.Aliquota = ValorDe(r, "alqser1");
    // Stops at the first blank item. In a document from GerarXml that is item4 at the latest, so
    // at most three items come back.
    for (int i = 1;; ++i) {
      const std::string item = Campo(r, "item" + std::to_string(i));
      if (item.empty()) break;
      auto& s = n.Servico.ItemServico.New();
      s.ItemListaServico = item;
      s.Aliquota = ValorDe(r, "aliq" + std::to_string(i));
      s.ValorUnitario = ValorDe(r, "val" + std::to_string(i));
    }
    if (n.Servico.ItemServico.Count()) n.Servico.ItemServico[0].Descricao = ComQuebrasDeLinha(Campo(r, "txt"));
    return true;
  }


};

// ---- transport ----------------------------------------------------------------------------

// The base of the SOAP actions: the table's SoapAction of the environment when it gives one,
// else the scheme and host of the operation's address followed by "/issqn/wservice/".
std::string BaseDasAcoes(const std::string& soapAction, const std::string& url) {
  // A base from the table is used as it is, only trimmed, so it must bring its own final slash:
  // Chamar joins the script's name directly to it.
  if (!rtl::Trim(soapAction).empty()) return rtl::Trim(soapAction);
  const auto esquema = url.find("://");
  // The search starts after the scheme's own two slashes; otherwise it would stop at them and lose
  // the host. With "https" the separator is at position 5 and the search begins at 8. An address
  // without a scheme, or without a path, is kept whole.
  const auto barra = esquema == std::string::npos ? std::string::npos : url.find('/', esquema + 3);
  return (barra == std::string::npos ? url : url.substr(0, barra)) + "/issqn/wservice/";
}

// Each operation ignores its first argument and differs from the others only in the end of its
// action, which Chamar adds to the base chosen by the provider when it creates the client.
class TRUDaNFSeXWebserviceWebFisco : public TRUDaNFSeXWebserviceSoap11 {
 public:
  TRUDaNFSeXWebserviceWebFisco(TRUDaNFSeX& o, TMetodo m, std::string url, std::string base)
      : TRUDaNFSeXWebserviceSoap11(o, m, std::move(url)), base_(std::move(base)) {}

  std::string GerarNFSe(const std::string&, const std::string& msg) override {
    // Only the sending has a script of its own for the test environment. The queries and the
    // cancellation keep the same action ending in both environments, and just the base can change.
    const bool producao = owner_.Configuracoes().WebServices().AmbienteCodigo() == 1;
    return Chamar(producao ? "wsnfeenvia.php/EnvNfe" : "wsnfe_teste_homologacao.php/EnvNfe", msg);
  }
  std::string ConsultarNFSePorRps(const std::string&, const std::string& msg) override {
    return Chamar("wsnfeconsultaxml.php/ConsultaNfe", msg);
  }
  // The same action as the query by RPS: what tells the two apart is the "tipo" field that
  // Mensagem puts in the body.
  std::string ConsultarNFSe(const std::string&, const std::string& msg) override {
    return Chamar("wsnfeconsultaxml.php/ConsultaNfe", msg);
  }
  std::string Cancelar(const std::string&, const std::string& msg) override {
    return Chamar("wsnfecancela.php/CancelaNfe", msg);
  }

 private:
  // The answer is looked for in "item" inside "return". Ler, Campo and LerMensagensErro then
  // expect okk and the note's fields as direct children of the root they are given.
  std::string Chamar(const std::string& acao, const std::string& msg) {
    return Executar(base_ + acao, msg, {"return", "item"},
                    {"xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"",
                     "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""});
  }
  // Put in front of every action without a separator, so it has to end in a slash; fixed when the
  // client is created.
  std::string base_;
};

// ---- provider -----------------------------------------------------------------------------

class TRUDaNFSeProviderWebFisco : public TRUDaNFSeProviderProprio {
 public:
  using TRUDaNFSeProviderProprio::TRUDaNFSeProviderProprio;
  // The inherited settings are loaded first, because everything after them replaces a value the
  // base may have set.
  void Configuracao() override {
    TRUDaNFSeProviderProprio::Configuracao();
    auto& g = ConfigGeral();
    g.Identificador.clear();
    // EnvNfe has room for a single RPS, so sending goes one by one; it goes together with
    // EnviarUnitario below.
    g.ModoEnvio = meUnitario;
    g.UseCertificateHTTP = false;
    g.DetalharServico = true;
    g.Autenticacao.RequerLogin = true;
    // These four match the four operations that TRUDaNFSeXWebserviceWebFisco overrides. Offering
    // another one here needs its action there and its message in this provider.
    auto& s = g.ServicosDisponibilizados;
    s.EnviarUnitario = s.ConsultarNfse = s.ConsultarRps = s.CancelarNfse = true;
    SetXmlNameSpace("");
    ConfigSchemas().Validar = false;
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_WebFisco>(*this); }
  std::unique_ptr<TNFSeRClass> CriarLeitorXml(TNFSe&) override { return std::make_unique<TNFSeR_WebFisco>(*this); }
  // The table's placeholder "*" is no address: the transport refuses the call, naming the
  // setting, before anything is sent.
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    std::string url = rtl::Trim(GetWebServiceURL(metodo));
    if (url == "*") url.clear();
    // The environment is tested by the same code 1 as in GerarNFSe, so the base and the sending
    // script belong to the same environment.
    const auto& w = Owner().Configuracoes().WebServices().AmbienteCodigo() == 1 ? ConfigWebServices().Producao
                                                                                : ConfigWebServices().Homologacao;
    return std::make_unique<TRUDaNFSeXWebserviceWebFisco>(Owner(), metodo, url, BaseDasAcoes(w.SoapAction, url));
  }

  // The writer's document is already the complete message, so the RPS text passes unchanged and
  // the next method sends it without a batch around it.
  std::string AjustarTagRps(const std::string& xml) override { return xml; }
  void GerarMsgDadosEmitir(TNFSeEmiteResponse& r, const TNFSeParamsResponse& p) override { r.ArquivoEnvio = p.Xml; }

  // "OK" in okk is the RPS taken; any other text is the service's refusal. The answer
  // gives no note.
  void TratarRetornoEmitir(TNFSeEmiteResponse& r) override {
    // A null document means that Ler has already recorded the error, so nothing is added here. The
    // comparison with "OK" is exact after trimming: "Ok" would be treated as a refusal.
    const auto doc = Ler(r);
    if (!doc) return;
    r.Situacao = Campo(doc->Raiz(), "okk");
    if (r.Situacao != "OK") LerMensagensErro(doc->Raiz(), r);
  }

  // Each check returns at once, so only the first missing value is reported and no message is
  // built. Type "2" says that the number in "ctr" is the RPS's.
  void PrepararConsultaNFSeporRps(TNFSeConsultaNFSeporRpsResponse& r) override {
    if (rtl::Trim(r.NumeroRps).empty()) return Erro(r, "X102", "Número do RPS não informado.");
    if (!Credenciais(r)) return;
    r.ArquivoEnvio = Mensagem("ConsultaNfe", r.NumeroRps, "2");
  }
  void TratarRetornoConsultaNFSeporRps(TNFSeConsultaNFSeporRpsResponse& r) override { LerNota(r); }

  // Only the initial number of the query data is used, and type "1" marks it as the NFS-e's
  // number.
  void PrepararConsultaNFSeporNumero(TNFSeConsultaNFSeResponse& r) override {
    if (rtl::Trim(r.InfConsultaNFSe.NumeroIniNFSe).empty()) return Erro(r, "X108", "Número da NFSe não informado.");
    if (!Credenciais(r)) return;
    r.Metodo = tmConsultarNFSe;
    r.ArquivoEnvio = Mensagem("ConsultaNfe", r.InfConsultaNFSe.NumeroIniNFSe, "1");
  }
  void TratarRetornoConsultaNFSeporNumero(TNFSeConsultaNFSeResponse& r) override { LerNota(r); }

  void PrepararCancelaNFSe(TNFSeCancelaNFSeResponse& r) override {
    const auto& i = r.InfCancelamento;
    if (rtl::Trim(i.NumeroNFSe).empty()) return Erro(r, "X108", "Número da NFSe não informado.");
    if (rtl::Trim(i.MotCancelamento).empty()) return Erro(r, "X110", "Motivo do Cancelamento não informado.");
    if (!Credenciais(r)) return;
    // Mensagem returns a closed document, so the text is cut at its closing CancelaNfe tag, the
    // reason is added as the last field and the root is closed again. The search runs from the
    // end, and el escapes the values, so text inside a field is not taken for that closing tag.
    const std::string m = Mensagem("CancelaNfe", i.NumeroNFSe, "1");
    r.ArquivoEnvio = m.substr(0, m.rfind("</CancelaNfe>")) + "<obs " + kTipo + ">" + EscaparTags(i.MotCancelamento) +
                     "</obs></CancelaNfe>";
  }
  // The answer's okk is the note's link when the cancellation is taken, else the refusal.
  void TratarRetornoCancelaNFSe(TNFSeCancelaNFSeResponse& r) override {
    const auto doc = Ler(r);
    if (!doc) return;
    auto& c = r.RetCancelamento;
    // MsgCanc keeps the service's text as it came, while Link gets the unescaped form used for the
    // test below.
    c.MsgCanc = Campo(doc->Raiz(), "okk");
    c.Link = SemEComercialEscapado(c.MsgCanc);
    // Each test looks only at the beginning of the text, so a refusal that mentions an address
    // further on is not taken for success. "https" needs its own test because it does not begin
    // with "http:".
    const bool link = c.Link.rfind("https", 0) == 0 || c.Link.rfind("http:", 0) == 0 || c.Link.rfind("www.", 0) == 0;
    c.Sucesso = link ? "SIM" : "NÃO";
    if (link) return;
    // Link was holding the refusal's text just for the test; without this the caller would receive
    // that text as a link.
    c.Link.clear();
    Erro(r, "X209", c.MsgCanc.empty() ? "Retorno do Cancelamento não encontrado." : c.MsgCanc);
  }

 private:
  // Checks the settings that Mensagem is about to write, so it has to run before it. The comma
  // records the error and then yields false, and the first missing setting ends the check.
  bool Credenciais(TNFSeWebserviceResponse& r) {
    const auto& g = Owner().Configuracoes().Geral();
    if (rtl::Trim(g.Emitente.CNPJ).empty()) return Erro(r, "X130", "Emitente.CNPJ não informado."), false;
    if (rtl::Trim(g.Emitente.WSUser).empty()) return Erro(r, "X119", "Emitente.WSUser não informado."), false;
    if (rtl::Trim(g.Emitente.WSSenha).empty()) return Erro(r, "X120", "Emitente.WSSenha não informada."), false;
    if (rtl::Trim(g.CNPJPrefeitura).empty()) return Erro(r, "X133", "Geral.CNPJPrefeitura não informado."), false;
    return true;
  }

  // Common to the queries and the cancellation: credentials first, then the number in "ctr" and
  // its kind in "tipo", "1" for an NFS-e and "2" for an RPS. Values are escaped but the root's
  // name is not, so raiz must be a valid element name.
  std::string Mensagem(const std::string& raiz, const std::string& numero, const std::string& tipo) {
    const auto& g = Owner().Configuracoes().Geral();
    auto el = [](const std::string& nome, const std::string& valor) {
      return "<" + nome + " " + kTipo + ">" + EscaparTags(valor) + "</" + nome + ">";
    };
    return "<" + raiz + " " + kDeclaracoes + ">" + el("usuario", rtl::Trim(g.Emitente.WSUser)) +
           el("pass", rtl::Trim(g.Emitente.WSSenha)) + el("prf", g.CNPJPrefeitura) + el("usr", rtl::Trim(g.Emitente.CNPJ)) +
           el("ctr", numero) + el("tipo", tipo) + "</" + raiz + ">";
  }

  // An empty answer is X201, and one that is not the service's (no okk) is no success.
  std::unique_ptr<fiscal::TDocumentoXml> Ler(TNFSeWebserviceResponse& r) {
    // Tested before parsing, so that a blank answer gets its own error instead of reaching the XML
    // parser.
    if (rtl::Trim(r.ArquivoRetorno).empty()) {
      Erro(r, "X201", "WebService retornou um XML vazio.");
      return nullptr;
    }
    auto doc = std::make_unique<fiscal::TDocumentoXml>(r.ArquivoRetorno);
    bool temOkk = false;
    // The name is compared exactly as written, unlike in Campo. An okk with no text still counts
    // as found; its callers decide what an empty one means.
    for (const xmlNode* c = doc->Raiz()->children; c && !temOkk; c = c->next)
      temOkk = c->type == XML_ELEMENT_NODE && fiscal::NomeLocal(c) == "okk";
    if (!temOkk) {
      Erro(r, "X202", "Resposta do serviço sem a situação (okk).");
      return nullptr;
    }
    // The caller receives ownership and must hold the document while it uses nodes taken from it.
    return doc;
  }

  // Every okk of the answer that is not "OK", its Codigo and Descricao or its own text.
  void LerMensagensErro(const _xmlNode* raiz, TNFSeWebserviceResponse& r) {
    // Both callers come here only after finding a situation other than "OK"; the loop itself adds
    // one error for each okk it meets, without looking at its text first.
    for (const xmlNode* c = raiz->children; c; c = c->next) {
      if (c->type != XML_ELEMENT_NODE || fiscal::NomeLocal(c) != "okk") continue;
      auto& e = r.Erros.New();
      e.Codigo = xml::Texto(c, "Codigo");
      e.Descricao = xml::Texto(c, "Descricao");
      // An okk with plain text has no Descricao child, so its own text becomes the description and
      // the code stays empty.
      if (e.Descricao.empty()) e.Descricao = rtl::Trim(fiscal::TextoDe(c));
    }
  }

  // The queries' answer: the note goes into the note of its RPS number, else of its
  // number, else a new one; an answer without a note stores nothing.
  void LerNota(TNFSeWebserviceResponse& r) {
    // The response is filled before the situation is tested, so a refusal still hands back
    // whatever number, date or link came with it. The store is touched only after "OK" and a
    // filled number.
    const auto doc = Ler(r);
    if (!doc) return;
    const auto* raiz = doc->Raiz();
    r.Situacao = Campo(raiz, "okk");
    r.NumeroRps = Campo(raiz, "nfenumerorps");
    r.NumeroNota = Campo(raiz, "nfenumero");
    r.Data = DataDe(Campo(raiz, "nfedata"), Campo(raiz, "nfehora"));
    r.CodigoVerificacao = Campo(raiz, "nfeautenticacao");
    r.Link = SemEComercialEscapado(Campo(raiz, "nfelink"));
    if (rtl::UpperCase(Campo(raiz, "nfestatus")) == "SIM") r.DescSituacao = "NFSe Cancelada";
    if (r.Situacao != "OK") return LerMensagensErro(raiz, r);
    if (r.NumeroNota.empty()) return Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
    auto& notas = Owner().NotasFiscais();
    // An empty RPS number is never searched for, so it cannot match a stored note that has no
    // number either.
    TNotaFiscal* nota = r.NumeroRps.empty() ? nullptr : notas.FindByRps(r.NumeroRps);
    if (!nota) nota = notas.FindByNFSe(r.NumeroNota);
    // The whole answer is stored as the note's XML. LerXml recognises it as a note by "nfenumero",
    // which the check above has ensured is filled.
    SalvarXmlNfse(*CarregarXmlNfse(nota, fiscal::XmlDe(raiz)));
  }
};

}  // namespace

// Facundo, FGMaiss and PriMax are this provider on their own sites, which their
// municipalities' addresses give.
NFSE_PROVEDOR(WebFisco) {
  // One class serves the four identifiers. The chain stops at the first registration that returns
  // false, leaving the following ones unregistered and the result false.
  return RegistrarProvider<TRUDaNFSeProviderWebFisco>(proWebFisco) &&
         RegistrarProvider<TRUDaNFSeProviderWebFisco>(proFacundo) &&
         RegistrarProvider<TRUDaNFSeProviderWebFisco>(proFGMaiss) &&
         RegistrarProvider<TRUDaNFSeProviderWebFisco>(proPriMax);
}

}  // namespace nfse
